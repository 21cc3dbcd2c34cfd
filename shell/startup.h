// Start-up and shut-down: one running copy per settings folder, the
// start-up notice, and the sequence that builds and fills the main window.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "main_window.h"

class QLockFile;
class QLocalServer;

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

// The settings folder at start. Its lock file VARNOK.lock names the copy
// that uses it. A lock that names no running process (left by a copy that
// crashed, empty, garbage, or an empty folder of that name) is stale and
// taken over. Where no lock can be made, a test write says whether the
// folder can be written at all (a read-only or missing folder, a full disk).
struct SettingsFolder {
    std::unique_ptr<QLockFile> lock;  // held while this copy runs
    bool otherCopy = false;           // a running copy holds the folder
    bool writable = true;             // the settings can be kept
    std::string problem;              // why they cannot (in Japanese where it is a known reason)
    // When the running copy is on another computer (its lock names another
    // host): that computer, its process and the lock file.
    QString lockHost;
    qint64 lockPid = 0;
    std::string lockPath;
};
SettingsFolder OpenSettingsFolder(const std::string& settingsDir);
// Takes over a lock that names another computer, once the user has said no
// copy runs there: the lock is removed if it still names that copy, and the
// folder opened again. Whether this copy now holds the lock.
bool TakeOverLock(const std::string& settingsDir, SettingsFolder& folder);
// Says that the copy that holds the settings folder runs on another
// computer, with a button that takes the lock over after the user confirms;
// whether this copy now holds the lock (false: the program ends).
bool OfferLockTakeOver(const std::string& settingsDir, SettingsFolder& folder, QWidget* parent = nullptr);
// The lock alone; nothing when another copy holds it or none can be made.
std::unique_ptr<QLockFile> LockSettingsDir(const std::string& settingsDir);

// A second start with the same settings folder brings the running copy to
// the front, through a local socket named after the folder, in a folder
// only this user can make things in (SingleCopySocketFolder); empty when
// there is no such folder (then there is no socket).
QString SingleCopyName(const std::string& settingsDir);
// Asks the copy that runs with this settings folder to show itself; false
// when none answers, or when what answers is not this user's.
bool AskRunningCopyToShow(const std::string& settingsDir);
// The same through a socket's name or path.
bool AskCopyToShow(const QString& socketName);
// Listens for later starts and calls show for each.
class SingleCopyServer : public QObject {
    Q_OBJECT
public:
    SingleCopyServer(const std::string& settingsDir, std::function<void()> show, QObject* parent = nullptr);
    // Listens; a socket of a copy that is gone is replaced. False when it cannot.
    bool Listen();
    QString Name() const { return name_; }

private:
    QString name_;
    std::function<void()> show_;
    QLocalServer* server_;
};
// Shows a window in front: restored when minimised, raised and activated.
void BringToFront(QWidget* w);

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
// Temporary files of interrupted saves in the settings folder are removed
// first. settingsNotKept, when not empty, says why the settings folder
// cannot be written: the window then saves nothing. What start-up has to
// say about the user's files is said once, after the first view.
std::unique_ptr<MainWindow> StartMainWindow(TideState& st, const ShellPaths& paths, ShellServices services,
                                            const QString& settingsNotKept = {});

// The program: returns its exit status.
int RunProgram(int argc, char** argv);

}  // namespace varnokel
