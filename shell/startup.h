// Start-up and shut-down: one running copy per settings folder, the
// start-up notice, and the sequence that builds and fills the main window.
#pragma once

#include <QDialog>
#include <QString>
#include <memory>
#include <string>
#include <utility>

#include "main_window.h"

class QLockFile;

namespace varnokel {

// The folder for VARNOK.INI and shortcut.dat: the program's own folder for a
// portable copy (SettingsBesideProgram), else the user's configuration folder
// (~/.config/Varnokel), which an installed program always uses, root included.
// The data (DT) and help come from ProgramDataHome.
std::string ChooseSettingsDir(const std::string& programDir);
ShellPaths PathsFor(const std::string& programDir);

// The two source lines of the notice: the first two lines of DT/SOURCE.txt,
// or a built-in text naming the constants' source when the file lacks them.
std::pair<QString, QString> NoticeSourceLines(const std::string& dataDir);

// Takes the lock of a settings folder; nothing when another copy holds it.
// A lock left by a copy that no longer runs is taken over.
std::unique_ptr<QLockFile> LockSettingsDir(const std::string& settingsDir);

// The start-up notice: no title bar, above other windows, centred.
class Notice : public QDialog {
    Q_OBJECT
public:
    explicit Notice(const std::pair<QString, QString>& sourceLines, QWidget* parent = nullptr);
    // Centres the notice on the primary screen.
    void Centre();
    const QImage& DecorativeGraph() const { return graph_; }

private:
    QImage graph_;
};
// The decorative graph of the notice, drawn once (twips, 15 a pixel).
QImage DrawDecorativeGraph(int widthTwips, int heightTwips);

// Everything from the notice's OK to the first drawn view: the window,
// its port menus, the settings, today's date, the layout, the lists, the
// first refresh and the focus on the graph.
std::unique_ptr<MainWindow> StartMainWindow(TideState& st, const ShellPaths& paths, ShellServices services);

// The program: returns its exit status.
int RunProgram(int argc, char** argv);

}  // namespace varnokel
