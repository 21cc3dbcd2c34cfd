// The window and its start with the user's files under faults: files that
// could not be read, a settings folder that cannot be written, the lock,
// a second start, a window stored larger than the screen, deleting a group,
// and port files that are not files.
#include <QAction>
#include <QDate>
#include <QDir>
#include <QLockFile>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <thread>

#include "settings.h"
#include "shortcuts.h"
#include "text_files.h"
#include "user_files.h"
#include "window_fixture.h"

namespace varnokel {
namespace {

using namespace test;

constexpr uid_t Nobody = 65534;
constexpr gid_t NoGroup = 65534;

std::string TodaySuffix() {
    const QDate d = QDate::currentDate();
    return UnreadSuffix(d.year(), d.month(), d.day());
}

// Runs f in a child process, as nobody when asked (and possible) and with
// a file size limit when one is given; its exit status. The child uses
// only file operations.
int InChild(const std::function<int()>& f, bool asNobody = false, long fileSizeLimit = -1) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (fileSizeLimit >= 0) {
            signal(SIGXFSZ, SIG_IGN);
            rlimit lim{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &lim);
        }
        if (asNobody && getuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setresgid(NoGroup, NoGroup, NoGroup) != 0 ||
             setresuid(Nobody, Nobody, Nobody) != 0))
            _exit(99);
        _exit(f());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// ---------------------------------------------------------------- files not read

struct UnreadCase {
    std::string name;
    std::function<fs::path(const ProgramFolder&)> make;  // the file not to be read
};

TEST(UnreadFileTest, KeptSaidOnceAndMovedAsideAtTheClose) {
    const std::string bigIni = "[GraphStyle]\r\nStyle=2\r\n" + std::string(1200 * 1024, ';');
    const std::string bigShortcuts = std::string(4 * 1024 * 1024 + 1, ' ');
    const std::vector<UnreadCase> cases{
        {"settings over 1 MB",
         [&](const ProgramFolder& f) {
             WriteBytes(f.Settings(), bigIni);
             return f.Settings();
         }},
        {"shortcut file over 4 MB",
         [&](const ProgramFolder& f) {
             WriteBytes(f.ShortcutFile(), bigShortcuts);
             return f.ShortcutFile();
         }},
        {"settings file that is a folder",
         [](const ProgramFolder& f) {
             fs::create_directory(f.Settings());
             WriteBytes(f.Settings() / "mine", "kept");
             return f.Settings();
         }},
    };
    for (const UnreadCase& c : cases) {
        ProgramFolder f;
        const fs::path unread = c.make(f);
        const std::string before = fs::is_directory(unread) ? ReadBytes(unread / "mine") : ReadBytes(unread);
        {
            Program p(f);
            ASSERT_EQ(p.messages.size(), 1u) << c.name;
            const std::string text = p.messages[0].toStdString();
            EXPECT_NE(text.find(unread.filename().string() + ": "), std::string::npos) << text;
            EXPECT_NE(text.find(unread.filename().string() + TodaySuffix()), std::string::npos) << text;
            EXPECT_EQ(p.st.PeriodKind, 1) << c.name;  // defaults
            // Nothing is written while the program runs.
            EXPECT_EQ(fs::is_directory(unread) ? ReadBytes(unread / "mine") : ReadBytes(unread), before);
            p.Close();
            EXPECT_EQ(p.messages.size(), 1u) << c.name;
        }
        const fs::path aside = unread.string() + TodaySuffix();
        EXPECT_EQ(fs::is_directory(aside) ? ReadBytes(aside / "mine") : ReadBytes(aside), before) << c.name;
        EXPECT_TRUE(fs::is_regular_file(unread)) << c.name;
        EXPECT_LT(fs::file_size(unread), 1000u) << c.name;
        // The next start reads the new file and says nothing.
        Program again(f);
        EXPECT_TRUE(again.messages.empty()) << c.name;
        again.Close();
        EXPECT_FALSE(fs::exists(aside.string() + "-2")) << c.name;
    }
}

TEST(UnreadFileTest, TemporaryFilesOfInterruptedSavesAreRemovedAtStart) {
    ProgramFolder f;
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    const fs::path stale = f.dir / TempFileNameFor("VARNOK.INI", gone, "abcdef");
    const fs::path live = f.dir / TempFileNameFor("shortcut.dat", getpid(), "abcdef");
    WriteBytes(stale, std::string(100000, 'x'));
    WriteBytes(live, "being written");
    Program p(f);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(live));
}

// ---------------------------------------------------------------- a folder that cannot be written

TEST(SettingsFolderTest, SettingsNotKeptIsSaidOnceAndNothingIsWritten) {
    ProgramFolder f;
    TideState st;
    std::vector<QString> messages;
    ShellServices s;
    s.message = [&](QWidget*, const QString& text) { messages.push_back(text); };
    const QString why = QString::fromStdString(SettingsNotKeptNotice(f.dir.string(), "Read-only file system"));
    auto w = StartMainWindow(st, f.Paths(), s, why);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], why);
    w->SetPeriod(2);
    w->close();
    w.reset();
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_FALSE(fs::exists(f.Settings()));
    EXPECT_FALSE(fs::exists(f.ShortcutFile()));
}

struct LockCase {
    std::string name;
    std::function<void(const fs::path& dir)> make;
    bool locked, otherCopy, writable;
    int problem;  // the system's reason (errno), 0 for none
    bool asNobody = false;
    long fileSizeLimit = -1;
};

TEST(SettingsFolderTest, LockIsTakenOverWhenItNamesNoRunningCopy) {
    // A copy that runs holds its lock in a process of its own.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    ProgramFolder held;
    const pid_t holder = fork();
    if (holder == 0) {
        QLockFile lock(QString::fromStdString((held.dir / "VARNOK.lock").string()));
        const char c = lock.tryLock(0) ? 'y' : 'n';
        (void)!write(ready[1], &c, 1);  // unwritten, the parent reads no answer and fails
        pause();
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');

    const std::vector<LockCase> cases{
        {"no lock yet", [](const fs::path&) {}, true, false, true, 0},
        {"empty lock", [](const fs::path& d) { WriteBytes(d / "VARNOK.lock", ""); }, true, false, true, 0},
        {"garbage lock", [](const fs::path& d) { WriteBytes(d / "VARNOK.lock", "\xFF\xFEgarbage\n\n\n"); }, true, false,
         true, 0},
        {"lock that is an empty folder", [](const fs::path& d) { fs::create_directory(d / "VARNOK.lock"); }, true,
         false, true, 0},
        {"lock that is a folder with files: no lock, still kept",
         [](const fs::path& d) {
             fs::create_directory(d / "VARNOK.lock");
             WriteBytes(d / "VARNOK.lock" / "x", "x");
         },
         false, false, true, 0},
        {"folder that is not there", [](const fs::path& d) { fs::remove_all(d); }, false, false, false, ENOENT},
        {"full disk", [](const fs::path&) {}, false, false, false, EFBIG, false, 0},
        {"read-only folder, as a user", [](const fs::path& d) { fs::permissions(d, fs::perms(0755)); }, false, false,
         false, EACCES, true},
        {"own folder, as a user",
         [](const fs::path& d) {
             fs::permissions(d, fs::perms(0755));
             EXPECT_EQ(chown(d.c_str(), Nobody, NoGroup), 0);
         },
         true, false, true, 0, true},
    };
    for (const LockCase& lc : cases) {
        if (lc.asNobody && getuid() != 0) continue;
        ProgramFolder f;
        fs::permissions(f.dir.parent_path() / f.dir.filename(), fs::perms(0777));
        lc.make(f.dir);
        const int status = InChild(
            [&] {
                const SettingsFolder folder = OpenSettingsFolder(f.dir.string());
                int bad = 0;
                if ((folder.lock != nullptr) != lc.locked) bad |= 1;
                if (folder.otherCopy != lc.otherCopy) bad |= 2;
                if (folder.writable != lc.writable) bad |= 4;
                if (folder.problem != (lc.problem ? std::strerror(lc.problem) : "")) bad |= 8;
                return bad;
            },
            lc.asNobody, lc.fileSizeLimit);
        EXPECT_EQ(status, 0) << lc.name;
        // Nothing of the test write is left.
        EXPECT_FALSE(fs::exists(f.dir / ".VARNOK.probe")) << lc.name;
    }
    // The running copy's lock is left alone.
    const SettingsFolder other = OpenSettingsFolder(held.dir.string());
    EXPECT_TRUE(other.otherCopy);
    EXPECT_FALSE(other.lock);
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    // Its copy is gone now: the lock is stale and taken over.
    EXPECT_TRUE(OpenSettingsFolder(held.dir.string()).lock);
}

// ---------------------------------------------------------------- a second start

TEST(SecondStartTest, BringsTheRunningWindowToTheFront) {
    ProgramFolder f, elsewhere;
    Program p(f);
    int shown = 0;
    SingleCopyServer server(f.dir.string(), [&] {
        BringToFront(&p.w());
        ++shown;
    });
    // A socket file left by a copy that crashed does not stand in the way.
    WriteBytes((QDir::tempPath() + "/" + server.Name()).toStdString(), "");
    ASSERT_TRUE(server.Listen());
    p.w().showMinimized();
    QApplication::processEvents();
    std::atomic<int> answered{-1};
    std::thread second([&] { answered = AskRunningCopyToShow(f.dir.string()) ? 1 : 0; });
    for (int i = 0; i < 500 && answered < 0; ++i) QTest::qWait(10);
    second.join();
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(p.w().isVisible());
    EXPECT_FALSE(p.w().windowState() & Qt::WindowMinimized);
    // Another settings folder has no running copy.
    EXPECT_FALSE(AskRunningCopyToShow(elsewhere.dir.string()));
    EXPECT_NE(SingleCopyName(f.dir.string()), SingleCopyName(elsewhere.dir.string()));
}

// ---------------------------------------------------------------- the window's place

TEST(WindowPlaceTest, RestoredWindowIsWhollyOnTheScreen) {
    const QRect a = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        std::string name;
        std::string ini;
        // The frame expected, given the frame's margins (width, height).
        std::function<QRect(int mw, int mh)> frame;
    };
    auto twips = [](int px) { return std::to_string(px * 15); };
    const std::vector<Case> cases{
        {"1 500 000 twips", "Top=0\r\nLeft=0\r\nWidth=1500000\r\nHeight=1500000\r\n", [&](int, int) { return a; }},
        {"larger than the screen by 100 pixels",
         "Top=" + twips(a.y() + 50) + "\r\nLeft=" + twips(a.x() + 50) + "\r\nWidth=" + twips(a.width() + 100) +
             "\r\nHeight=" + twips(a.height() + 100) + "\r\n",
         [&](int, int) { return a; }},
        {"partly below the bottom edge",
         "Top=" + twips(a.bottom() - 200) + "\r\nLeft=" + twips(a.x() + 10) + "\r\nWidth=" + twips(700) +
             "\r\nHeight=" + twips(450) + "\r\n",
         [&](int mw, int mh) { return QRect(a.x() + 10, a.y() + a.height() - 450 - mh, 700 + mw, 450 + mh); }},
        {"maximised past the edges by its border",
         "Top=-0000060\r\nLeft=-0000060\r\nWidth=0012000\r\nHeight=0007500\r\n",
         [&](int mw, int mh) { return QRect(a.x() - 4, a.y() - 4, std::min(800 + mw, a.width()), 500 + mh); }},
    };
    for (const Case& c : cases) {
        ProgramFolder f;
        WriteBytes(f.Settings(), "[TideFormSize]\r\n" + c.ini + "[GraphStyle]\r\nStyle=2\r\n[TideFormSize]\r\nShortcut=2\r\n");
        Program p(f);
        MainWindow& w = p.w();
        const QRect frame = w.frameGeometry();
        const int mw = frame.width() - w.width(), mh = frame.height() - w.height();
        EXPECT_EQ(frame, c.frame(mw, mh)) << c.name;
        // The values after the window's were still read.
        EXPECT_EQ(p.st.PeriodKind, 2) << c.name;
        // The shortcut pane's sort and group buttons are on the screen.
        auto* tools = p.Find<QToolBar>("tolSHORTCUT");
        ASSERT_TRUE(tools && tools->isVisible()) << c.name;
        const QRect buttons(tools->mapToGlobal(QPoint(0, 0)), tools->size());
        EXPECT_TRUE(a.contains(buttons)) << c.name;
        // What is saved is where it is.
        const int width = w.width();
        p.Close();
        const std::string ini = ReadBytes(f.Settings());
        EXPECT_NE(ini.find("Width=" + Format7(width * 15)), std::string::npos) << c.name;
    }
}

// ---------------------------------------------------------------- deleting a group

TEST(DeleteGroupTest, AsksFirstWithNoAsTheDefault) {
    ProgramFolder f;
    WriteBytes(f.ShortcutFile(), "C2024062113\x93\x8C\x8B\x9E.TD21\r\nC2024062101\x94\x9F\x8A\xD9.TD22\r\n"
                                 "C2024062113\x93\x8C\x8B\x9E.TD23\r\nC2024050113\x93\x8C\x8B\x9E.TD21\r\n");
    Program p(f, true);
    p.w().SelectSideTab(2);
    auto* tree = p.Find<QTreeWidget>("picLIST");
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    auto clickGroup = [&](int i) {
        QTreeWidgetItem* g = tree->topLevelItem(i);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(g).center());
    };
    // Answers the question box (when one comes) by a key or a button; what it said.
    struct Answer {
        QString text;
        bool noIsDefault = false;
        int boxes = 0;
    };
    auto answerWith = [](Answer& seen, std::function<void(QMessageBox*)> act) {
        QTimer::singleShot(0, [&seen, act] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            ++seen.boxes;
            seen.text = box->text();
            seen.noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
            act(box);
        });
    };
    // Enter takes the default: No, nothing is deleted.
    clickGroup(1);
    Answer first;
    answerWith(first, [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });
    p.Find<QPushButton>("cmdSHORTCUTDEL")->click();
    EXPECT_EQ(first.boxes, 1);
    EXPECT_EQ(first.text, "グループ「2024/06/21」の 3 件のショートカットを削除しますか？");
    EXPECT_TRUE(first.noIsDefault);
    EXPECT_EQ(p.w().Shortcuts().Records().size(), 4u);
    // Yes deletes the group with its three shortcuts.
    clickGroup(1);
    Answer second;
    answerWith(second, [](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
    p.Find<QPushButton>("cmdSHORTCUTDEL")->click();
    EXPECT_EQ(second.boxes, 1);
    EXPECT_EQ(p.w().Shortcuts().Records().size(), 1u);
    // A single shortcut goes without a question.
    QTreeWidgetItem* one = tree->topLevelItem(0)->child(0);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(one).center());
    Answer third;
    answerWith(third, [](QMessageBox* box) { box->button(QMessageBox::No)->click(); });
    p.Find<QPushButton>("cmdSHORTCUTDEL")->click();
    QApplication::processEvents();
    EXPECT_EQ(third.boxes, 0);
    EXPECT_TRUE(p.w().Shortcuts().Records().empty());
}

// ---------------------------------------------------------------- port files that are no files

// The bands of rows of the picture that hold text (dark pixels), from row
// top down, and whether any dark pixel reaches the last columns.
std::pair<int, bool> TextBands(const QImage& image, int top) {
    int bands = 0;
    bool inBand = false, atRightEdge = false;
    for (int y = top; y < image.height(); ++y) {
        bool dark = false;
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                dark = true;
                if (x >= image.width() - 6) atRightEdge = true;
            }
        }
        if (dark && !inBand) ++bands;
        inBand = dark;
    }
    return {bands, atRightEdge};
}

TEST(PortProblemTest, NotAFileSaysWhatItIsAndLongReasonsWrap) {
    ProgramFolder f;
    const fs::path dt = f.dir / "DT";
    fs::create_directory(dt / "13folder.TD2");
    ASSERT_EQ(mkfifo((dt / "13fifo.TD2").c_str(), 0644), 0);
    fs::create_symlink("13loop2.TD2", dt / "13loop.TD2");
    fs::create_symlink("13loop.TD2", dt / "13loop2.TD2");
    const std::string longName = "13" + std::string(30, 'x') + "とても長い名前の港のデータファイルのフォルダ.TD2";
    fs::create_directory(dt / longName);
    struct Case {
        std::string port, what;
    };
    const std::vector<Case> cases{
        {"13folder.TD2", "13folder.TD2 is a directory, not a port file"},
        {"13fifo.TD2", "13fifo.TD2 is a FIFO (named pipe), not a port file"},
        {"13loop.TD2", "13loop.TD2 is a symbolic link loop, not a port file"},
        {"13none.TD2", "港のデータファイル「13none.TD2」が見つかりません。"},
        {longName, longName + " is a directory, not a port file"},
    };
    Program p(f);
    p.w().SetFields({"2024", "06", "21"});
    for (const Case& c : cases) {
        p.st.PortFile = c.port;
        p.Key(Qt::Key_F5);
        EXPECT_NE(p.w().PortProblem().toStdString().find(c.what), std::string::npos)
            << c.port << ": " << p.w().PortProblem().toStdString();
        const auto [bands, atRightEdge] = TextBands(p.w().GraphPicture(), 10);
        EXPECT_FALSE(atRightEdge) << c.port;
        if (c.port == longName) {
            EXPECT_GE(bands, 3) << "the title and a reason of two lines or more";
        }
    }
    EXPECT_TRUE(p.messages.empty());
}

}  // namespace
}  // namespace varnokel
