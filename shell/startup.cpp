#include "startup.h"

#include <algorithm>

#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QSysInfo>
#include <QFile>
#include <QDir>
#include <cmath>

#include <filesystem>

#include "about_box.h"
#include "commands.h"
#include "format.h"
#include "messages.h"
#include "help_window.h"
#include "print_dialog.h"
#include "constituents.h"
#include "platform.h"
#include "program_files.h"
#include "settings.h"
#include "single_copy_platform.h"
#include "text_files.h"
#include "ui_language.h"
#include "user_files.h"

namespace varnokel {

namespace {
int Px(double twips) { return static_cast<int>(std::lround(twips / TwipsPerPixel)); }
}  // namespace

std::string ChooseSettingsDir(const std::string& programDir) {
    const bool writable = FolderWritable(programDir);
    if (SettingsBesideProgram(programDir, ProgramDataHome(programDir), writable)) {
        // A portable copy leaves nothing outside its folder: what Qt keeps
        // for the user (the file chooser's history) goes beside the
        // program's own settings too, in a file of its own.
        for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, QString::fromStdString(programDir));
        return programDir;
    }
    const std::string system = SystemSettingsDir();
    const QString dir = system.empty() ? QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
                                       : QString::fromStdString(system);
    QDir().mkpath(dir);
    return dir.toStdString();
}

ShellPaths PathsFor(const std::string& programDir) {
    return {programDir, ProgramDataHome(programDir) + "/DT", ChooseSettingsDir(programDir)};
}

std::pair<QString, QString> NoticeSourceLines(const std::string& dataDir) {
    std::string bytes, why;
    if (ReadSmallFile(dataDir + "/SOURCE.txt", 1024 * 1024, bytes, why)) {
        const QStringList lines = QString::fromStdString(DecodeUserText(bytes)).split('\n');
        if (lines.size() >= 2) {
            const QString a = lines[0].trimmed(), b = lines[1].trimmed();
            if (!a.isEmpty() && !b.isEmpty()) return {a, b};
        }
    }
    return {"TICON-4 (Hart-Davis, Dettmering, Seitz, 2025)", "の調和定数より作成　ライセンス CC BY 4.0"};
}

SettingsFolder OpenSettingsFolder(const std::string& settingsDir) {
    SettingsFolder f;
    const QString path = QString::fromStdString(settingsDir) + "/VARNOK.lock";
    for (int attempt = 0; attempt < 4; ++attempt) {
        auto lock = std::make_unique<QLockFile>(path);
        lock->setStaleLockTime(0);  // only a lock whose owner is gone is stale
        // (a lock naming a process that no longer runs is taken over here)
        if (lock->tryLock(0)) {
            f.lock = std::move(lock);
            return f;
        }
        if (lock->error() != QLockFile::LockFailedError) break;  // cannot be made at all
        qint64 pid = 0;
        QString host, app;
        // A copy that runs (here, or on another computer, where it cannot be told).
        auto held = [&] {
            f.otherCopy = true;
            if (!host.isEmpty() && host != QSysInfo::machineHostName()) {
                f.lockHost = host;
                f.lockPid = pid;
                f.lockPath = path.toStdString();
            }
            return std::move(f);
        };
        if (lock->getLockInfo(&pid, &host, &app)) return held();
        // It names no process: empty, garbage or a folder.
        if (KindOfFile(path.toStdString(), false) == FileKind::Directory) {
            if (!QDir().rmdir(path)) break;  // a folder with things in it stays
            continue;
        }
        // A copy starting this very moment may not have written its name yet.
        QThread::msleep(200);
        if (lock->getLockInfo(&pid, &host, &app)) return held();
        lock->removeStaleLockFile();
    }
    // No lock: whether the folder takes a file at all says whether the
    // settings can be kept.
    const std::string probe = settingsDir + "/.VARNOK.probe";
    std::string why;
    WriteFailure failure;
    if (WriteFileAtomically(probe, "Varnokel\n", why, &failure)) {
        std::error_code ec;
        std::filesystem::remove(PathFromUtf8(probe), ec);
        return f;
    }
    f.writable = false;
    const size_t colon = why.rfind("): ");
    f.problem = WriteFailureReason(failure);
    if (f.problem.empty()) f.problem = colon == std::string::npos ? why : why.substr(colon + 3);
    return f;
}

bool TakeOverLock(const std::string& settingsDir, SettingsFolder& folder) {
    if (folder.lockHost.isEmpty()) return false;
    const QString path = QString::fromStdString(folder.lockPath);
    qint64 pid = 0;
    QString host, app;
    // Only the lock the user was told about: not one another copy took since.
    if (QLockFile(path).getLockInfo(&pid, &host, &app) && (host != folder.lockHost || pid != folder.lockPid))
        return false;
    QFile::remove(path);
    folder = OpenSettingsFolder(settingsDir);
    return folder.lock != nullptr;
}

bool OfferLockTakeOver(const std::string& settingsDir, SettingsFolder& folder, QWidget* parent) {
    const std::string host = folder.lockHost.toStdString();
    QMessageBox box(QMessageBox::Warning, "Varnokel",
                    QString::fromStdString(OtherComputerLockMessage(host, folder.lockPid, folder.lockPath)),
                    QMessageBox::NoButton, parent);
    QPushButton* takeOver = box.addButton(TakeOverLockButton, QMessageBox::AcceptRole);
    QPushButton* quit = box.addButton(QuitButton, QMessageBox::RejectRole);
    box.setDefaultButton(quit);
    box.setEscapeButton(quit);
    box.exec();
    if (box.clickedButton() != takeOver) return false;
    if (QMessageBox::question(parent, "Varnokel", QString::fromStdString(TakeOverLockQuestion(host)),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return false;
    if (TakeOverLock(settingsDir, folder)) return true;
    QMessageBox::warning(parent, "Varnokel",
                         "ロックを引き継げませんでした。\nロックファイル：" +
                             QString::fromStdString(EscapedPath(folder.lockPath.empty() ? settingsDir + "/VARNOK.lock"
                                                                                        : folder.lockPath)));
    return false;
}

std::unique_ptr<QLockFile> LockSettingsDir(const std::string& settingsDir) {
    return OpenSettingsFolder(settingsDir).lock;
}

QString SingleCopyName(const std::string& settingsDir) {
    const QString folder = SingleCopySocketFolder();
    if (folder.isEmpty()) return {};
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::weakly_canonical(PathFromUtf8(settingsDir), ec);
    if (ec) dir = PathFromUtf8(settingsDir);
    const QByteArray hash =
        QCryptographicHash::hash(QByteArray::fromStdString(Utf8FromPath(dir)), QCryptographicHash::Sha1).toHex().left(16);
    const QString name =
        QStringLiteral("varnokel-%1-%2").arg(QString::fromStdString(CurrentUserKey())).arg(QString::fromLatin1(hash));
    return folder == "." ? name : folder + "/" + name;
}

bool AskCopyToShow(const QString& socketName) {
    if (socketName.isEmpty()) return false;
    QLocalSocket socket;
    socket.connectToServer(socketName);
    if (!socket.waitForConnected(1000)) return false;
    // Only a copy of this user's is asked, and believed.
    if (!PeerIsThisUser(socket.socketDescriptor())) {
        socket.abort();
        return false;
    }
    socket.write("show\n");
    const bool sent = socket.waitForBytesWritten(1000);
    // The running copy answers once it has been shown.
    const bool answered = sent && socket.waitForReadyRead(2000) && socket.readAll().contains("shown");
    socket.disconnectFromServer();
    return answered;
}

bool AskRunningCopyToShow(const std::string& settingsDir) { return AskCopyToShow(SingleCopyName(settingsDir)); }

SingleCopyServer::SingleCopyServer(const std::string& settingsDir, std::function<void()> show, QObject* parent)
    : QObject(parent), name_(SingleCopyName(settingsDir)), show_(std::move(show)), server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = server_->nextPendingConnection()) {
            // Another user's program is not listened to.
            if (!PeerIsThisUser(s->socketDescriptor())) {
                s->abort();
                s->deleteLater();
                continue;
            }
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                if (!s->readAll().contains("show")) return;
                if (show_) show_();
                s->write("shown\n");
                s->flush();
            });
        }
    });
}

bool SingleCopyServer::Listen() {
    if (name_.isEmpty()) return false;  // no place to trust for it
    if (server_->listen(name_)) return true;
    // A socket left by a copy that is gone.
    QLocalServer::removeServer(name_);
    return server_->listen(name_);
}

void BringToFront(QWidget* w) {
    if (!w) return;
    if (w->isMinimized()) w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    w->show();
    w->raise();
    w->activateWindow();
}

QImage DrawDecorativeGraph(int widthTwips, int heightTwips) {
    ImageSurface s(widthTwips, heightTwips, 0xFFFFFF);
    s.Clear();
    for (int i = 0; i <= 19; ++i) {
        s.Line(270.0 * i, 0, 270.0 * i, heightTwips, 0xCFCFFF);
        s.Line(0, 180.0 * i, widthTwips, 180.0 * i, 0xCFCFFF);
    }
    // The bars swing 600 twips about the red line, each whole below the
    // top edge.
    for (int i = 0; i <= 87; ++i) {
        const double y = std::cos(i / 10.0) * 600 + 720;
        s.FilledBox(60.0 * i, y, 60.0 * i + 60, heightTwips, 0xD1EFE6);
        s.Box(60.0 * i, y, 60.0 * i + 60, heightTwips, 0x000000);
    }
    s.Line(0, 720, widthTwips, 720, 0xFF9999);
    s.Box(0, 0, widthTwips - 15, heightTwips - 15, 0x000000);
    return s.Image().copy();
}

Notice::Notice(const std::pair<QString, QString>& sourceLines, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool) {
    setObjectName("frmAUTHO");
    setFixedSize(Px(5535), Px(3855));
    auto* title = new QLabel("Varnokel", this);
    title->setObjectName("Label2");
    QFont tf = ScreenFont(PGothicFace, 14.25, false);
    tf.setUnderline(true);
    title->setFont(tf);
    title->setAlignment(Qt::AlignCenter);
    // As tall as the face needs, centred where it was: the underline below
    // the baseline shows at every scale.
    const int titleHeight = std::max(Px(285), QFontMetrics(tf).height() + 2);
    title->setGeometry(Px(2070), Px(210) + Px(285) / 2 - titleHeight / 2, Px(1425), titleHeight);
    auto* version = new QLabel(VersionText(), this);
    version->setObjectName("lblVER");
    version->setFont(ScreenFont(PGothicFace, 9, false));
    version->adjustSize();
    version->move(Px(4770) - version->width(), Px(405));

    graph_ = DrawDecorativeGraph(5295, 1410);
    auto* graph = new QLabel(this);
    graph->setObjectName("picDAMMYGRAPH");
    graph->setPixmap(QPixmap::fromImage(graph_));
    graph->setGeometry(Px(120), Px(600), Px(5295), Px(1410));

    auto* frame = new QGroupBox(this);
    frame->setObjectName("Frame1");
    frame->setGeometry(Px(105), Px(2040), Px(5325), Px(1320));
    // The four lines start at one left edge.
    const std::pair<int, int> at[] = {{105, 210}, {105, 525}, {105, 765}, {105, 1020}};
    const QString texts[] = {sourceLines.first, sourceLines.second,
                             "本機に表示される情報は、航海の用に供するものではありません。",
                             "航海には必ず海上保安庁水路部発行の潮汐表を使用してください。"};
    for (int i = 0; i < 4; ++i) {
        auto* l = new QLabel(texts[i], frame);
        l->setObjectName(QStringLiteral("Label1_%1").arg(i));
        l->setFont(ScreenFont(PGothicFace, 9, false));
        l->adjustSize();
        l->move(Px(at[i].first), Px(at[i].second) - 2);
    }
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("cmdOK");
    ok->setGeometry(Px(1890), Px(3480), Px(1740), Px(345));
    ok->setDefault(true);
    ok->setAutoDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void Notice::Centre() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect g = screen->geometry();
    move(g.x() + (g.width() - width()) / 2, g.y() + (g.height() - height()) / 2);
}

std::unique_ptr<MainWindow> StartMainWindow(TideState& st, const ShellPaths& paths, ShellServices services,
                                            const QString& settingsNotKept) {
    // What interrupted saves left behind (their writers are gone).
    RemoveStaleTempFiles(paths.settingsDir);
    auto w = std::make_unique<MainWindow>(st, paths, std::move(services));
    if (!settingsNotKept.isEmpty()) w->KeepNoSettings(settingsNotKept);
    w->BuildPortMenus();
    // Each step of preparing the window is protected: a failure skips it.
    try {
        std::string bytes, why;
        bool missing = false;
        Profile profile;
        if (ReadSmallFile(w->SettingsPath().toStdString(), SettingsReadLimit, bytes, why, &missing))
            profile = Profile::FromBytes(bytes, [exists = PortExistsIn(paths.dataDir)](const std::string& line) {
                return LineNamesPort(line, exists);
            });
        else if (!missing)
            w->MarkSettingsUnread(why);  // kept as it is; moved aside at the close
        w->LoadSettings(profile);
    } catch (...) {
        w->show();
    }
    try {
        w->SetFields(TodayFields());
    } catch (...) {
    }
    try {
        w->InitialLayout();
    } catch (...) {
    }
    try {
        w->LoadShortcuts();
    } catch (...) {
    }
    // The constants and name tables come with the state itself.
    SetSpecies(st);
    SetSpeeds(st);
    w->Refresh();
    if (QWidget* graph = w->findChild<QWidget*>("picGRAPH")) graph->setFocus(Qt::OtherFocusReason);
    // Said once: files that were not read, settings that will not be kept.
    w->ShowStartNotice();
    return w;
}

int RunProgram(int argc, char** argv) {
    QApplication app(argc, argv);
    // Qt's own dialogs and buttons in the user's language, else Japanese.
    SetUpUiLanguage(app);
    QApplication::setApplicationName("Varnokel");
    QApplication::setWindowIcon(ProgramIcon());
    std::string error;
    if (!SetUpViewFonts(&error)) {
        QMessageBox::critical(nullptr, "Varnokel",
                              "日本語のフォント IPAゴシック（IPAGothic）と IPAPゴシック（IPAPGothic）が必要です。"
                              "パッケージ fonts-ipafont-gothic を入れてください。\n\n" +
                                  QString::fromStdString(error));
        return 1;
    }
    const std::string programDir = QCoreApplication::applicationDirPath().toStdString();
    const ShellPaths paths = PathsFor(programDir);
    SettingsFolder folder = OpenSettingsFolder(paths.settingsDir);
    // Another copy runs with these files: it comes to the front instead.
    // (Without a lock, the socket alone tells.)
    if (folder.otherCopy || !folder.lock) {
        if (AskRunningCopyToShow(paths.settingsDir)) return 0;
        if (folder.otherCopy && !folder.lockHost.isEmpty()) {
            // On another computer (or under this one's earlier name): the
            // user may know that it no longer runs there.
            if (!OfferLockTakeOver(paths.settingsDir, folder)) return 0;
        } else if (folder.otherCopy) {  // one here that does not answer
            QMessageBox::information(nullptr, "Varnokel", "Varnokel はすでに起動しています。");
            return 0;
        }
    }
    QString settingsNotKept;
    if (!folder.writable)
        settingsNotKept = QString::fromStdString(SettingsNotKeptNotice(paths.settingsDir, folder.problem));

    std::unique_ptr<MainWindow> window;
    std::unique_ptr<Notice> notice;
    SingleCopyServer server(paths.settingsDir, [&] {
        if (window) BringToFront(window.get());
        else if (notice) BringToFront(notice.get());
    });
    server.Listen();

    notice = std::make_unique<Notice>(NoticeSourceLines(paths.dataDir));
    notice->Centre();
    notice->show();
    notice->raise();
    if (notice->exec() != QDialog::Accepted) return 0;  // closed otherwise: no main window, the program ends
    notice->hide();

    TideState st;
    PrinterSet printers;  // the current printer lives for the run
    ShellServices services;
    services.print = [&printers](MainWindow& w) { RunPrintCommand(w, printers); };
    services.help = [help = QString::fromStdString(ProgramDataHome(programDir)) + "/help"](MainWindow& w) { RunHelpCommand(&w, help); };
    services.about = [](MainWindow& w) { RunAboutCommand(&w); };
    services.printMonth = [&printers](MainWindow& w) { RunPrintMonthCommand(w, printers); };
    window = StartMainWindow(st, paths, services, settingsNotKept);
    // 用紙に合わせる as the settings keep it; the print dialog changes it.
    printers.SetFitToPage(window->PrintFitToPage());
    notice.reset();
    const int status = app.exec();
    window.reset();
    return status;
}

}  // namespace varnokel
