// The window and its start with the user's files under faults: files that
// could not be read, a settings folder that cannot be written, the lock,
// a second start, a window stored larger than the screen, deleting a group,
// and port files that are not files.
#include <QAction>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDate>
#include <QDir>
#include <QFrame>
#include <QLockFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSysInfo>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <grp.h>
#include <signal.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>

#include "settings.h"
#include "table_dialog.h"
#include "messages.h"
#include "../../engine/tests/child_process_posix.h"
#include "shortcuts.h"
#include "text_files.h"
#include "user_files.h"
#include "window_fixture.h"

namespace varnokel {
namespace {

using namespace test;

std::string TodaySuffix() {
    const QDate d = QDate::currentDate();
    return UnreadSuffix(d.year(), d.month(), d.day());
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

// Whatever the program saves, its next start reads: files just under the
// limit, with line ends of every kind, come back with the settings kept and
// nothing moved aside, save after save.
TEST(UnreadFileTest, WhatTheProgramSavesIsReadAgain) {
    auto filled = [](const std::string& head, const std::string& line, size_t size) {
        std::string bytes = head;
        while (bytes.size() + line.size() <= size) bytes += line;
        return bytes + std::string(size - bytes.size(), ';');
    };
    const std::vector<std::pair<std::string, std::string>> cases{
        {"LF alone, 999,021 bytes", filled("[GraphStyle]\nStyle=2\n", ";x\n", 999021)},
        {"CR alone, 1 MB", filled("[GraphStyle]\rStyle=2\r", ";\r", SettingsFileLimit)},
        {"CR LF, 1 MB, no entry of the program's but one",
         filled("[GraphStyle]\r\nStyle=2\r\n[Mine]\r\n", "; note\r\n", SettingsFileLimit)},
    };
    for (const auto& [name, bytes] : cases) {
        ProgramFolder f;
        WriteBytes(f.Settings(), bytes);
        for (int start = 0; start < 3; ++start) {
            Program p(f);
            EXPECT_TRUE(p.messages.empty()) << name << ", start " << start << ": " << p.messages.front().toStdString();
            EXPECT_EQ(p.st.PeriodKind, 2) << name << ", start " << start;
            p.Close();
            EXPECT_TRUE(p.messages.empty()) << name;
            EXPECT_LE(fs::file_size(f.Settings()), SettingsReadLimit) << name;
            EXPECT_FALSE(fs::exists(f.Settings().string() + TodaySuffix())) << name << ", start " << start;
        }
        // The user's lines are as they were, line ends and all.
        const std::string saved = ReadBytes(f.Settings());
        EXPECT_NE(saved.find(bytes.substr(bytes.size() - 1000)), std::string::npos) << name;
        EXPECT_NE(saved.find(bytes.substr(200, 1000)), std::string::npos) << name;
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
                // A known reason in Japanese; another one as the system says it.
                const std::string problem = lc.problem == ENOENT   ? "保存先のフォルダがありません"
                                            : lc.problem == EACCES ? "アクセスが拒否されました"
                                            : lc.problem           ? SystemErrorText(lc.problem)
                                                                   : "";
                if (folder.problem != problem) bad |= 8;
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

// Answers the message boxes that open, one after another: the button with
// each caption in turn; what each box said.
struct BoxAnswers {
    std::vector<QString> captions;
    std::vector<QString> texts;
    QTimer timer;
    explicit BoxAnswers(std::vector<QString> c) : captions(std::move(c)) {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || (!texts.empty() && texts.back() == box->text() && box == last)) return;
            last = box;
            texts.push_back(box->text());
            const QString want = texts.size() <= captions.size() ? captions[texts.size() - 1] : QString();
            for (QAbstractButton* b : box->buttons())
                if (b->text().remove('&') == want) {
                    QTimer::singleShot(0, b, &QAbstractButton::click);
                    return;
                }
            box->reject();
        });
        timer.start(20);
    }
    QMessageBox* last = nullptr;
};

struct ForeignLockCase {
    std::string name;
    std::vector<QString> answers;
    bool takenOver;
};

TEST(SettingsFolderTest, LockOfAnotherComputerNamesItAndCanBeTakenOver) {
    const std::string lockText = "4242\nvarnokel\nold-name.example\n";
    const std::vector<ForeignLockCase> cases{
        {"quit", {QuitButton}, false},
        {"take over, then no", {TakeOverLockButton, "No"}, false},
        {"take over, then yes", {TakeOverLockButton, "Yes"}, true},
    };
    for (const ForeignLockCase& c : cases) {
        ProgramFolder f;
        const fs::path lock = f.dir / "VARNOK.lock";
        WriteBytes(lock, lockText);
        SettingsFolder folder = OpenSettingsFolder(f.dir.string());
        ASSERT_TRUE(folder.otherCopy) << c.name;
        ASSERT_FALSE(folder.lock) << c.name;
        EXPECT_EQ(folder.lockHost, "old-name.example");
        EXPECT_EQ(folder.lockPid, 4242);
        // The message names the computer, the process and the lock file.
        const std::string text = OtherComputerLockMessage("old-name.example", 4242, lock.string());
        EXPECT_NE(text.find("old-name.example"), std::string::npos);
        EXPECT_NE(text.find("4242"), std::string::npos);
        EXPECT_NE(text.find(lock.string()), std::string::npos);
        // A right-to-left override in the host name is shown, not obeyed.
        const std::string turned = OtherComputerLockMessage("evil\u202Ehost", 4242, lock.string());
        EXPECT_EQ(turned.find("\u202E"), std::string::npos);
        EXPECT_NE(turned.find("「evil\\u202Ehost」"), std::string::npos) << turned;
        // The buttons' captions as Qt's own translation gives Yes and No.
        std::vector<QString> answers;
        for (const QString& a : c.answers) {
            if (a == "Yes" || a == "No") {
                QMessageBox probe(QMessageBox::Question, "", "", QMessageBox::Yes | QMessageBox::No);
                answers.push_back(probe.button(a == "Yes" ? QMessageBox::Yes : QMessageBox::No)->text().remove('&'));
            } else {
                answers.push_back(a);
            }
        }
        BoxAnswers boxes(answers);
        const bool took = OfferLockTakeOver(f.dir.string(), folder);
        EXPECT_EQ(took, c.takenOver) << c.name;
        ASSERT_GE(boxes.texts.size(), 1u) << c.name;
        EXPECT_EQ(boxes.texts[0].toStdString(), text) << c.name;
        if (c.answers.size() > 1) {
            ASSERT_EQ(boxes.texts.size(), 2u) << c.name;
            EXPECT_TRUE(boxes.texts[1].contains("old-name.example")) << c.name;
        }
        if (c.takenOver) {
            EXPECT_TRUE(folder.lock) << c.name;
            qint64 pid = 0;
            QString host, app;
            ASSERT_TRUE(QLockFile(QString::fromStdString(lock.string())).getLockInfo(&pid, &host, &app));
            EXPECT_EQ(pid, QCoreApplication::applicationPid()) << c.name;
            EXPECT_EQ(host, QSysInfo::machineHostName()) << c.name;
        } else {
            EXPECT_EQ(ReadBytes(lock), lockText) << c.name;  // left as it was
        }
    }
    // A lock another copy took meanwhile is not taken over.
    ProgramFolder f;
    WriteBytes(f.dir / "VARNOK.lock", lockText);
    SettingsFolder folder = OpenSettingsFolder(f.dir.string());
    WriteBytes(f.dir / "VARNOK.lock", "5151\nvarnokel\nthird.example\n");
    EXPECT_FALSE(TakeOverLock(f.dir.string(), folder));
    EXPECT_EQ(ReadBytes(f.dir / "VARNOK.lock"), "5151\nvarnokel\nthird.example\n");
}

// ---------------------------------------------------------------- a second start

// Sets an environment variable for a scope.
struct ScopedEnv {
    std::string name;
    std::optional<std::string> old;
    ScopedEnv(const char* n, const std::optional<std::string>& value) : name(n) {
        if (const char* v = std::getenv(n)) old = v;
        if (value)
            setenv(n, value->c_str(), 1);
        else
            unsetenv(n);
    }
    ~ScopedEnv() {
        if (old)
            setenv(name.c_str(), old->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};

struct SocketPlaceCase {
    std::string name;
    // Makes the runtime folder to name (empty: none) and the temporary
    // folder's state; returns the runtime folder.
    std::function<std::string(const fs::path& base)> make;
    enum { Runtime, OwnFolder, None } where;
    bool asRootOnly = false;
};

TEST(SecondStartTest, SocketLiesWhereOnlyThisUserCanMakeIt) {
    const std::string uid = std::to_string(getuid());
    auto folder = [](const fs::path& p, fs::perms mode) {
        fs::create_directories(p);
        fs::permissions(p, mode);
        return p.string();
    };
    const std::vector<SocketPlaceCase> cases{
        {"a private runtime folder", [&](const fs::path& b) { return folder(b / "run", fs::perms(0700)); },
         SocketPlaceCase::Runtime},
        {"no runtime folder", [](const fs::path&) { return std::string(); }, SocketPlaceCase::OwnFolder},
        {"a runtime folder others may enter", [&](const fs::path& b) { return folder(b / "run", fs::perms(0755)); },
         SocketPlaceCase::OwnFolder},
        {"a runtime folder anyone may write", [&](const fs::path& b) { return folder(b / "run", fs::perms(0777)); },
         SocketPlaceCase::OwnFolder},
        {"a relative runtime folder", [](const fs::path&) { return std::string("run"); }, SocketPlaceCase::OwnFolder},
        {"a link to a private folder",
         [&](const fs::path& b) {
             folder(b / "real", fs::perms(0700));
             fs::create_directory_symlink(b / "real", b / "run");
             return (b / "run").string();
         },
         SocketPlaceCase::OwnFolder},
        {"another user's private runtime folder",
         [&](const fs::path& b) {
             const std::string d = folder(b / "run", fs::perms(0700));
             (void)!chown(d.c_str(), Nobody, NoGroup);
             return d;
         },
         SocketPlaceCase::OwnFolder, true},
        {"our own folder made by someone else, open to all",
         [&](const fs::path& b) {
             folder(b / "tmp" / ("varnokel-" + uid), fs::perms(0777));
             return std::string();
         },
         SocketPlaceCase::None},
        {"our own folder's name taken by a link",
         [&](const fs::path& b) {
             folder(b / "elsewhere", fs::perms(0700));
             fs::create_directory_symlink(b / "elsewhere", b / "tmp" / ("varnokel-" + uid));
             return std::string();
         },
         SocketPlaceCase::None},
        {"our own folder's name taken by another user's folder",
         [&](const fs::path& b) {
             const std::string d = folder(b / "tmp" / ("varnokel-" + uid), fs::perms(0700));
             (void)!chown(d.c_str(), Nobody, NoGroup);
             return std::string();
         },
         SocketPlaceCase::None, true},
    };
    ProgramFolder settings;
    for (const SocketPlaceCase& c : cases) {
        if (c.asRootOnly && getuid() != 0) continue;
        ProgramFolder base;
        fs::create_directory(base.dir / "tmp");
        const std::string runtime = c.make(base.dir);
        const ScopedEnv tmp("TMPDIR", (base.dir / "tmp").string());
        const ScopedEnv run("XDG_RUNTIME_DIR",
                            runtime.empty() ? std::nullopt : std::optional<std::string>(runtime));
        const QString name = SingleCopyName(settings.dir.string());
        const fs::path own = base.dir / "tmp" / ("varnokel-" + uid);
        switch (c.where) {
            case SocketPlaceCase::Runtime:
                EXPECT_EQ(fs::path(name.toStdString()).parent_path(), fs::path(runtime)) << c.name;
                break;
            case SocketPlaceCase::OwnFolder: {
                EXPECT_EQ(fs::path(name.toStdString()).parent_path(), own) << c.name << ": " << name.toStdString();
                struct stat sb{};
                ASSERT_EQ(lstat(own.c_str(), &sb), 0) << c.name;
                EXPECT_TRUE(S_ISDIR(sb.st_mode)) << c.name;
                EXPECT_EQ(sb.st_mode & 0777, 0700u) << c.name;
                EXPECT_EQ(sb.st_uid, getuid()) << c.name;
                break;
            }
            case SocketPlaceCase::None:
                EXPECT_TRUE(name.isEmpty()) << c.name << ": " << name.toStdString();
                // No socket, and no second start talks to one.
                SingleCopyServer server(settings.dir.string(), [] {});
                EXPECT_FALSE(server.Listen()) << c.name;
                EXPECT_FALSE(AskRunningCopyToShow(settings.dir.string())) << c.name;
                break;
        }
    }
}

// Another user's program listening at a path: accepts one connection,
// reports through report how many bytes it was sent, answers "shown".
pid_t ForeignListener(const std::string& path, int report, int ready) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    if (!BecomeNobody()) _exit(99);
    const int s = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    umask(0);
    const char bound = bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && listen(s, 4) == 0 ? 'y' : 'n';
    (void)!write(ready, &bound, 1);
    if (bound != 'y') _exit(0);
    const int c = accept(s, nullptr, nullptr);
    pollfd p{c, POLLIN, 0};
    long got = 0;
    if (poll(&p, 1, 3000) > 0) {
        char buf[64];
        got = read(c, buf, sizeof buf);
    }
    // Reported first: the answer goes to a peer that may have hung up.
    (void)!write(report, &got, sizeof got);
    signal(SIGPIPE, SIG_IGN);
    (void)!write(c, "shown\n", 6);
    _exit(0);
}

TEST(SecondStartTest, AnotherUsersSocketIsNeverAnswered) {
    if (getuid() != 0) GTEST_SKIP() << "needs another user to listen (run as root)";
    ProgramFolder settings, shared;
    fs::permissions(shared.dir, fs::perms(0777));
    const std::string base = SingleCopyName(settings.dir.string()).section('/', -1).toStdString();
    // Where another user can listen first: a folder open to all (as /tmp
    // is), and the place of the socket itself if they could reach it.
    const std::vector<std::string> places{(shared.dir / base).string(),
                                          (QDir::tempPath() + "/" + QString::fromStdString(base)).toStdString(),
                                          SingleCopyName(settings.dir.string()).toStdString()};
    for (const std::string& place : places) {
        int report[2], ready[2];
        ASSERT_EQ(pipe(report), 0);
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = ForeignListener(place, report[1], ready[1]);
        // Only the listener writes: its end gives end-of-file, not a wait.
        close(report[1]);
        close(ready[1]);
        char bound = 0;
        ASSERT_EQ(read(ready[0], &bound, 1), 1);
        bool asked;
        if (place == places[0])
            asked = AskCopyToShow(QString::fromStdString(place));  // the peer's user checked
        else
            asked = AskRunningCopyToShow(settings.dir.string());  // the socket's place
        EXPECT_FALSE(asked) << place << (bound == 'y' ? " (another user listens there)" : "");
        if (place == places.back()) {
            EXPECT_EQ(bound, 'n') << "another user could listen at our socket's place";
        }
        if (bound == 'y') {
            // Whoever answered was told nothing.
            if (!asked) {
                // Wake the listener if nothing connected to it.
                const int s = socket(AF_UNIX, SOCK_STREAM, 0);
                sockaddr_un addr{};
                addr.sun_family = AF_UNIX;
                std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", place.c_str());
                (void)!connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
                close(s);
            }
            long got = -1;
            ASSERT_EQ(read(report[0], &got, sizeof got), static_cast<ssize_t>(sizeof got));
            EXPECT_LE(got, 0) << place << ": another user's program was sent " << got << " bytes";
        }
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        for (int fd : {report[0], ready[0]}) close(fd);
        fs::remove(place);
    }
}

TEST(SecondStartTest, BringsTheRunningWindowToTheFront) {
    ProgramFolder f, elsewhere;
    Program p(f);
    int shown = 0;
    SingleCopyServer server(f.dir.string(), [&] {
        BringToFront(&p.w());
        ++shown;
    });
    // A socket file left by a copy that crashed does not stand in the way.
    WriteBytes(server.Name().toStdString(), "");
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

// The window at scales 1, 1.5 and 2 on screens of 1280 x 800, 1920 x 1080
// and 2560 x 1600. Each scale is a process of its own (Qt takes the scale
// once, at start): this test runs the WindowAtScale tests below in this
// program, on an offscreen screen of that size with window frames.
TEST(WindowPlaceTest, FitsItsScreenAtEveryScale) {
    if (qEnvironmentVariableIsSet("VARNOKEL_PLACE_SCALE")) GTEST_SKIP() << "the scale's own process";
    struct Case {
        const char* scale;
        int width, height;
    };
    for (const Case& c : {Case{"1", 1280, 800}, Case{"1.5", 1920, 1080}, Case{"2", 2560, 1600}}) {
        SCOPED_TRACE(c.scale);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString config = dir.filePath("screen.json");
        WriteBytes(config.toStdString(), "{\"windowFrameMargins\": true, \"screens\": [{\"name\": \"S\", \"x\": 0, "
                                         "\"y\": 0, \"width\": " + std::to_string(c.width) + ", \"height\": " +
                                         std::to_string(c.height) + ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96}]}");
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config);
        env.insert("QT_SCALE_FACTOR", c.scale);
        env.insert("VARNOKEL_PLACE_SCALE", c.scale);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=WindowAtScale.*"});
        ASSERT_TRUE(child.waitForFinished(120000));
        const QString out = QString::fromUtf8(child.readAll());
        EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(out.contains("[  PASSED  ] 3 tests")) << out.toStdString();
    }
}

// Run by the test above at each scale: a window saved at 1100 x 720 pixels
// (and lower down, and larger than the screen) comes back wholly on the
// screen: frame, title bar, the shortcut pane's buttons and the window's
// bottom within the available area.
TEST(WindowAtScale, RestoredWindowIsWhollyOnTheScreen) {
    if (!qEnvironmentVariableIsSet("VARNOKEL_PLACE_SCALE")) GTEST_SKIP() << "run at each scale by FitsItsScreenAtEveryScale";
    QScreen* screen = QGuiApplication::primaryScreen();
    const double scale = qEnvironmentVariable("VARNOKEL_PLACE_SCALE").toDouble();
    ASSERT_EQ(screen->devicePixelRatio(), scale);
    const QRect a = screen->availableGeometry();
    auto twips = [](int px) { return Format7(px * 15); };
    const std::pair<const char*, QRect> stored[] = {
        {"1100 x 720", {0, 0, 1100, 720}},
        {"1100 x 720 lower down", {100, 200, 1100, 720}},
        {"larger than the screen", {0, 0, a.width() + 200, a.height() + 150}},
    };
    for (const auto& [name, r] : stored) {
        SCOPED_TRACE(name);
        ProgramFolder f;
        WriteBytes(f.Settings(), "[TideFormSize]\r\nTop=" + twips(r.y()) + "\r\nLeft=" + twips(r.x()) +
                                     "\r\nWidth=" + twips(r.width()) + "\r\nHeight=" + twips(r.height()) +
                                     "\r\nShortcut=2\r\n");
        Program p(f);
        MainWindow& w = p.w();
        QApplication::processEvents();
        const QRect frame = w.frameGeometry();
        ASSERT_GT(frame.height(), w.height());  // the frame is there to count
        EXPECT_TRUE(a.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                       << frame.height() << " in " << a.width() << "x" << a.height();
        // The bottom of the window and the shortcut pane's buttons are seen.
        EXPECT_TRUE(a.contains(QRect(w.mapToGlobal(QPoint(0, 0)), w.size())));
        auto* tools = p.Find<QToolBar>("tolSHORTCUT");
        ASSERT_TRUE(tools && tools->isVisible());
        EXPECT_TRUE(a.contains(QRect(tools->mapToGlobal(QPoint(0, 0)), tools->size())));
        // In device pixels too: nothing of the frame rounds past the screen.
        EXPECT_GE(std::floor(frame.x() * scale), 0);
        EXPECT_GE(std::floor(frame.y() * scale), 0);
        EXPECT_LE(std::ceil((frame.right() + 1) * scale), a.width() * scale);
        EXPECT_LE(std::ceil((frame.bottom() + 1) * scale), a.height() * scale);
    }
}

// Run at each scale: the graph area's border is as wide along the picture
// as beyond it, on its top and its left edge, wherever the area's edge falls
// (at 1.5, on a whole device pixel or inside one).
TEST(WindowAtScale, TheGraphAreasBorderIsEven) {
    if (!qEnvironmentVariableIsSet("VARNOKEL_PLACE_SCALE")) GTEST_SKIP() << "run at each scale by FitsItsScreenAtEveryScale";
    const double scale = qEnvironmentVariable("VARNOKEL_PLACE_SCALE").toDouble();
    ProgramFolder f;
    Program p(f);
    MainWindow& w = p.w();
    w.resize(1000, 640);
    w.SetFields({"2024", "06", "21"});
    w.findChild<QAction*>("port_13東京.td2")->trigger();
    auto* area = p.Find<QFrame>("picMAIN");
    const QWidget* graph = p.Find<QWidget>("picGRAPH");
    const QColor border = area->palette().color(QPalette::WindowText);
    for (int step : {0, 1}) {
        SCOPED_TRACE(step);
        w.DragSplitterTo(15.0 * step);  // the area one pixel further right
        QApplication::processEvents();
        ASSERT_GT(area->width(), graph->width() + 40);
        ASSERT_GT(area->height(), graph->height() + 40);
        const QImage shot = w.grab().toImage();
        const QPoint at = area->mapTo(&w, QPoint(0, 0));
        auto device = [scale](int logical) { return static_cast<int>(std::floor(logical * scale)); };
        // Border pixels met going in from just outside the area's edge.
        auto across = [&](int x, int y, int dx, int dy) {
            for (int i = 0; i < 4 && QColor(shot.pixel(x, y)) != border; ++i) x += dx, y += dy;
            int n = 0;
            for (; QColor(shot.pixel(x, y)) == border; x += dx, y += dy) ++n;
            return n;
        };
        const int top = across(device(at.x() + 100), device(at.y()) - 1, 0, 1);
        EXPECT_GE(top, 1);
        EXPECT_EQ(across(device(at.x() + graph->width() + 20), device(at.y()) - 1, 0, 1), top);
        const int left = across(device(at.x()) - 1, device(at.y() + 100), 1, 0);
        EXPECT_GE(left, 1);
        EXPECT_EQ(across(device(at.x()) - 1, device(at.y() + graph->height() + 20), 1, 0), left);
    }
}

// Run at each scale: the date pop-up of 潮汐表の保存 (which takes the
// calendar's size hint), on months of six weeks, shows every week: each
// row of days at least as tall as its text.
TEST(WindowAtScale, TheDatePopUpShowsTheWholeMonth) {
    if (!qEnvironmentVariableIsSet("VARNOKEL_PLACE_SCALE")) GTEST_SKIP() << "run at each scale by FitsItsScreenAtEveryScale";
    for (const QDate month : {QDate(2026, 12, 13), QDate(2027, 1, 23)}) {
        SCOPED_TRACE(month.toString(Qt::ISODate).toStdString());
        TableDialog dialog({2026, 12, 13}, {2027, 1, 23}, nullptr);
        dialog.show();
        QDateEdit* edit = dialog.FirstDay();
        edit->setDate(month);
        QCalendarWidget* calendar = edit->calendarWidget();
        calendar->setCurrentPage(month.year(), month.month());
        QWidget* popup = calendar->window();
        popup->resize(popup->sizeHint());
        popup->show();
        QApplication::processEvents();
        ASSERT_TRUE(calendar->isVisible());
        auto* days = calendar->findChild<QTableView*>("qt_calendar_calendarview");
        ASSERT_NE(days, nullptr);
        const int rows = days->model()->rowCount();
        ASSERT_EQ(rows, 7);  // the weekday names and six weeks
        const int text = days->fontMetrics().height();
        for (int r = 0; r < rows; ++r) EXPECT_GE(days->rowHeight(r), text) << "row " << r;
        EXPECT_LE(days->rowViewportPosition(rows - 1) + days->rowHeight(rows - 1), days->viewport()->height());
        popup->hide();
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
