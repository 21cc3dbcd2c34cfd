// A temporary program folder with a few port files, and a main window built
// over it, for the widget tests.
#pragma once

#include <QApplication>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "main_window.h"
#include "startup.h"

namespace varnokel::test {

namespace fs = std::filesystem;

inline std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// Program folder with DT holding the fixture port under several names.
struct ProgramFolder {
    fs::path dir;
    explicit ProgramFolder(const std::vector<std::string>& ports = {"01函館.td2", "01室蘭.td2", "13東京.td2",
                                                                    "09宇都宮.td2", "01石狩湾新港.td2"}) {
        char tmpl[] = "/tmp/varnokel-prog-XXXXXX";
        dir = mkdtemp(tmpl);
        fs::create_directory(dir / "DT");
        for (const std::string& p : ports)
            fs::copy_file(fs::path(VARNOKEL_VIEWS_TEST_DATA) / "13東京.td2", dir / "DT" / p);
    }
    ~ProgramFolder() { fs::remove_all(dir); }
    ShellPaths Paths() const { return {dir.string(), (dir / "DT").string(), dir.string()}; }
    fs::path Settings() const { return dir / "VARNOK.INI"; }
    fs::path ShortcutFile() const { return dir / "shortcut.dat"; }
};

// A window built as the program builds it, with the message boxes recorded
// and questions answered "yes" (or put to the window's own question box).
struct Program {
    TideState st;
    std::vector<QString> messages;
    std::vector<QString> warnings;  // the failures among them (the warning icon)
    std::vector<QString> questions;
    std::unique_ptr<MainWindow> window;

    // more: further services of the test's own.
    explicit Program(const ProgramFolder& folder, bool realQuestions = false,
                     const std::function<void(ShellServices&)>& more = {}) {
        ShellServices s;
        s.message = [this](QWidget*, const QString& text) { messages.push_back(text); };
        s.error = [this](QWidget*, const QString& text) {
            messages.push_back(text);
            warnings.push_back(text);
        };
        if (!realQuestions)
            s.confirm = [this](QWidget*, const QString& text) {
                questions.push_back(text);
                return true;
            };
        if (more) more(s);
        window = StartMainWindow(st, folder.Paths(), s);
        window->show();
        window->activateWindow();
        (void)QTest::qWaitForWindowExposed(window.get());
    }
    MainWindow& w() { return *window; }
    template <typename T>
    T* Find(const char* name) {
        return window->findChild<T*>(name);
    }
    void Key(Qt::Key key) { QTest::keyClick(window->windowHandle(), key); }
    void Close() {
        window->close();
        window.reset();
    }
};

}  // namespace varnokel::test
