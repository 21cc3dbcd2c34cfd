// The user's files and the program's outputs under faults: files the
// program could not read, mixed encodings, links, devices, FIFOs, kept
// permissions, a full disk and the temporary files of interrupted writers.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "child_process_posix.h"
#include "text_files.h"

namespace varnokel {
namespace {

namespace fs = std::filesystem;

using test::InChild;
using test::NoGroup;
using test::Nobody;

// Reads the whole file as bytes. A file that cannot be opened gives an empty string, because the
// iterators over a stream that failed to open meet at once. On a FIFO, the open waits until a
// writer opens the other end, and the read ends when that writer closes it.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The unnamed stream creates or truncates the file, then flushes and closes it at the end of the
// statement. A failure is not reported, so a check that follows must read the file back.
void Write(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// A folder of the test's own that the user nobody can use too.
struct TempDir {
    // The folder's name comes from mkdtemp, which replaces the six X's in place and creates the
    // folder with room only for its owner.
    fs::path path;
    TempDir() {
        char tmpl[] = "/tmp/varnokel-userfiles-XXXXXX";
        path = mkdtemp(tmpl);
        // Opening the folder to everyone lets a child working as nobody create, read and rename
        // files in it; the cases that need a private or non-shared folder chmod it again.
        chmod(path.c_str(), 0777);
    }
    // Removes the folder and everything left in it when the test or case ends, so each case starts
    // from an empty folder.
    ~TempDir() { fs::remove_all(path); }
};

// lstat looks at a symbolic link itself rather than at its target, which is what the S_ISLNK
// checks need. If the call fails, the zeroed mode matches no file type.
mode_t ModeOf(const fs::path& p) {
    struct stat sb{};
    lstat(p.c_str(), &sb);
    return sb.st_mode;
}

// A process that has ended: its PID names no running process.
long DeadPid() {
    // The child exits at once and waitpid reaps it, so the PID names neither a running process nor
    // one left waiting to be reaped.
    const pid_t pid = fork();
    if (pid == 0) _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

// ---------------------------------------------------------------- reading

TEST(UserFileReadTest, SaysWhyAFileWasNotRead) {
    // Each case makes one kind of path and reads it with a limit of 1024 bytes. The "big" and
    // "fits" cases show that the limit is inclusive: 1025 bytes are refused and 1024 are read.
    TempDir d;
    struct Case {
        std::string name;
        std::function<void(const fs::path&)> make;
        std::string reason;  // a part of the reason
        bool missing = false;
    };
    // Only the absent file sets missing; a folder, a FIFO or a loop is an error of another kind.
    const std::vector<Case> cases{
        {"none", [](const fs::path&) {}, "No such file", true},
        {"big", [](const fs::path& p) { Write(p, std::string(1025, 'x')); }, "is 1025 bytes, larger than 1024 bytes"},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, "is a directory"},
        {"fifo", [](const fs::path& p) { mkfifo(p.c_str(), 0644); }, "is a FIFO (named pipe)"},
        {"loop",
         [](const fs::path& p) {
             // Two relative links that point at each other: "loop" points to "loop2" and "loop2"
             // points back to "loop", so resolving either never ends.
             fs::create_symlink(p.filename().string() + "2", p);
             fs::create_symlink(p.filename(), p.string() + "2");
         },
         "is a symbolic link loop"},
        {"fits", [](const fs::path& p) { Write(p, std::string(1024, 'x')); }, ""},
    };
    for (const Case& c : cases) {
        const fs::path p = d.path / c.name;
        c.make(p);
        std::string bytes, error;
        bool missing = false;
        // missing is set to false before each call, so a true result can only come from this read.
        const bool ok = ReadSmallFile(p.string(), 1024, bytes, error, &missing);
        // A case with an empty reason is expected to be read; every other case must fail, and its
        // message must contain the reason.
        EXPECT_EQ(ok, c.reason.empty()) << c.name;
        if (!c.reason.empty()) {
            EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        }
        EXPECT_EQ(missing, c.missing) << c.name;
    }
    // A file the user may not read, as that user: no one but root may read
    // it, and root's child reads as the user nobody.
    Write(d.path / "private", "x");
    // With mode 0000, root can still read the file; only a process working as another user is
    // refused.
    chmod((d.path / "private").c_str(), 0000);
    // The lambda returns 0 only when the read fails and the message is exactly the system's text,
    // with no path in front of it. InChild's result is then compared with that 0.
    EXPECT_EQ(InChild(
                  [&] {
                      std::string bytes, error;
                      return !ReadSmallFile((d.path / "private").string(), 10, bytes, error) &&
                                     error == "Permission denied"
                                 ? 0
                                 : 1;
                  },
                  true),
              0);
}

// MoveAside first tries the name plus the suffix, then adds -2, -3 and so on. For example, with
// the first two names taken, the file ends up under "-3", and the files already there keep their
// contents.
TEST(UserFileReadTest, UnreadFileIsMovedAsideUnderAFreeName) {
    TempDir d;
    const fs::path ini = d.path / "VARNOK.INI";
    const std::string big(2 * 1024 * 1024, 'x');
    struct Case {
        std::vector<std::string> taken;  // names already there
        std::string expect;
    };
    const std::vector<Case> cases{
        {{}, "VARNOK.INI.unread-20261213"},
        {{"VARNOK.INI.unread-20261213"}, "VARNOK.INI.unread-20261213-2"},
        {{"VARNOK.INI.unread-20261213", "VARNOK.INI.unread-20261213-2"}, "VARNOK.INI.unread-20261213-3"},
    };
    for (const Case& c : cases) {
        // Everything left by the previous case is cleared, so only that case's taken names exist
        // when the move is made.
        for (const auto& e : fs::directory_iterator(d.path)) fs::remove_all(e.path());
        Write(ini, big);
        for (const std::string& t : c.taken) Write(d.path / t, "earlier");
        std::string moved, error;
        ASSERT_TRUE(MoveAside(ini.string(), ".unread-20261213", moved, error)) << error;
        EXPECT_EQ(moved, (d.path / c.expect).string());
        EXPECT_EQ(ReadAll(moved), big);
        EXPECT_FALSE(fs::exists(ini));
        for (const std::string& t : c.taken) EXPECT_EQ(ReadAll(d.path / t), "earlier");
    }
    // A folder that cannot be written: the file stays where it was.
    Write(ini, big);
    // With mode 0555, nobody cannot create or remove entries in the folder, so the rename is
    // refused.
    chmod(d.path.c_str(), 0555);
    EXPECT_EQ(InChild(
                  [&] {
                      std::string moved, error;
                      return !MoveAside(ini.string(), ".unread-x", moved, error) &&
                                     error.find("Permission denied") != std::string::npos
                                 ? 0
                                 : 1;
                  },
                  true),
              0);
    // Write permission is given back so that the folder can be emptied when the test ends.
    chmod(d.path.c_str(), 0777);
    EXPECT_EQ(ReadAll(ini), big);
}

// UserFileEncoding looks at the whole file, and DecodeUserLine then decodes each line in its own
// encoding. In the first case, a CP932 line is followed by a UTF-8 line, and both come out as the
// same text. The last case shows that FF FE is not removed as a mark: it stays a line of its own,
// and each of its two bytes becomes U+FFFD.
TEST(UserFileDecodeTest, EachLineIsReadInItsOwnEncoding) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    // 大阪 in UTF-8 is E5 A4 A7 E9 98 AA, which is valid CP932 too (螟ｧ髦ｪ).
    const std::vector<Case> cases{
        {"13\x93\x8C\x8B\x9E.TD2\r\n27\xE5\xA4\xA7\xE9\x98\xAA.td2\r\n", {"13東京.TD2", "27大阪.td2"}},
        {"27\xE5\xA4\xA7\xE9\x98\xAA.td2\r\n13\x93\x8C\x8B\x9E.TD2\r\n", {"27大阪.td2", "13東京.TD2"}},
        {"13\x93\x8C\x8B\x9E.TD2\n01\x94\x9F\x8A\xD9.TD2\n", {"13東京.TD2", "01函館.TD2"}},
        {"27\xE5\xA4\xA7\xE9\x98\xAA.td2\n13\xE6\x9D\xB1\xE4\xBA\xAC.td2\n", {"27大阪.td2", "13東京.td2"}},
        {"\xEF\xBB\xBF" "27\xE5\xA4\xA7\xE9\x98\xAA.td2\n", {"27大阪.td2"}},
        {"\xFF\xFE\r\n13\x93\x8C\x8B\x9E.TD2\r\n", {"\xEF\xBF\xBD\xEF\xBF\xBD", "13東京.TD2"}},
    };
    for (const Case& c : cases) {
        const UserTextEncoding enc = UserFileEncoding(c.bytes);
        const std::string_view text = WithoutBom(c.bytes);
        std::vector<std::string> got;
        size_t start = 0;
        // Lines end at CR or LF, and the end of the text counts as one more break. Empty pieces
        // are skipped. For example, with "a\r\nb", "a" is taken at the CR, the LF gives an empty
        // piece, and "b" is taken at the end.
        for (size_t i = 0; i <= text.size(); ++i) {
            if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
                if (i > start) got.push_back(DecodeUserLine(text.substr(start, i - start), enc));
                start = i + 1;
            }
        }
        EXPECT_EQ(got, c.lines) << c.bytes;
    }
}

// ---------------------------------------------------------------- writing

struct WriteCase {
    std::string name;
    // Cases that need root are skipped when the test runs as another user.
    bool needsRoot = false;
    // Makes the file to be written; returns the path given to the writer.
    std::function<fs::path(const fs::path& dir)> make;
    bool succeeds = true;
    std::string message;  // a part of the message when it fails
    // Checks afterwards (the data written is "new data").
    std::function<void(const fs::path& dir, const fs::path& path)> check;
};

// Each case makes a target in a fresh folder, writes "new data" to it and checks the outcome. A
// case whose check is null only tests the result and the message.
TEST(AtomicWriteRuleTest, EachKindOfFileGetsItsRule) {
    const std::string data = "new data";
    const std::vector<WriteCase> cases{
        {"new file gets the usual permissions", false, [](const fs::path& d) { return d / "a.csv"; }, true, "",
         [&](const fs::path&, const fs::path& p) {
             // umask can only be read by setting it, so it is set to 0 and then put back. With a
             // mask of 022, for example, the new file is expected to be 0644.
             const mode_t mask = umask(0);
             umask(mask);
             EXPECT_EQ(ModeOf(p) & 0777, 0666 & ~mask);
             EXPECT_EQ(ReadAll(p), data);
         }},
        {"regular file keeps its permissions", false,
         [](const fs::path& d) {
             Write(d / "a.csv", "old");
             chmod((d / "a.csv").c_str(), 0600);
             return d / "a.csv";
         },
         true, "",
         [&](const fs::path&, const fs::path& p) {
             EXPECT_TRUE(S_ISREG(ModeOf(p)));
             // The 07777 mask also covers the setuid, setgid and sticky bits, so any of these
             // turning up in the replacement would fail the check.
             EXPECT_EQ(ModeOf(p) & 07777, 0600u);
             EXPECT_EQ(ReadAll(p), data);
         }},
        {"regular file keeps its owner", true,
         [](const fs::path& d) {
             Write(d / "a.csv", "old");
             chmod((d / "a.csv").c_str(), 0640);
             // Giving the file to nobody needs root. The rewritten file must keep its owner, group
             // and mode, and not become root's.
             EXPECT_EQ(chown((d / "a.csv").c_str(), Nobody, NoGroup), 0);
             return d / "a.csv";
         },
         true, "",
         [&](const fs::path&, const fs::path& p) {
             struct stat sb{};
             stat(p.c_str(), &sb);
             EXPECT_EQ(sb.st_uid, Nobody);
             EXPECT_EQ(sb.st_gid, NoGroup);
             EXPECT_EQ(sb.st_mode & 07777, 0640u);
         }},
        {"symbolic link stays a link and its target is written", false,
         [](const fs::path& d) {
             fs::create_directory(d / "real");
             Write(d / "real" / "VARNOK.INI", "old");
             chmod((d / "real" / "VARNOK.INI").c_str(), 0604);
             // The link's target is relative, so it resolves inside the folder the link is in.
             // After the write the link must still hold the same text.
             fs::create_symlink("real/VARNOK.INI", d / "VARNOK.INI");
             return d / "VARNOK.INI";
         },
         true, "",
         [&](const fs::path& d, const fs::path& p) {
             EXPECT_TRUE(S_ISLNK(ModeOf(p)));
             EXPECT_EQ(fs::read_symlink(p), "real/VARNOK.INI");
             EXPECT_EQ(ReadAll(d / "real" / "VARNOK.INI"), data);
             EXPECT_EQ(ModeOf(d / "real" / "VARNOK.INI") & 07777, 0604u);
             // A single entry in "real" shows that no temporary file was left next to the target.
             EXPECT_EQ(std::distance(fs::directory_iterator(d / "real"), fs::directory_iterator()), 1);
         }},
        {"chain of links to a file not there yet", false,
         [](const fs::path& d) {
             fs::create_directory(d / "sub");
             fs::create_symlink("sub/b", d / "a");
             // The chain a → sub/b → the absolute path sub/c ends at a file that does not exist
             // yet. The writer creates c at the end of the chain and leaves both links as they
             // were.
             fs::create_symlink((d / "sub" / "c").string(), d / "sub" / "b");
             return d / "a";
         },
         true, "",
         [&](const fs::path& d, const fs::path& p) {
             EXPECT_TRUE(S_ISLNK(ModeOf(p)));
             EXPECT_TRUE(S_ISLNK(ModeOf(d / "sub" / "b")));
             EXPECT_EQ(ReadAll(d / "sub" / "c"), data);
         }},
        {"symbolic link loop is refused", false,
         [](const fs::path& d) {
             fs::create_symlink("y", d / "x");
             fs::create_symlink("x", d / "y");
             return d / "x";
         },
         false, "is a symbolic link loop",
         [&](const fs::path& d, const fs::path&) {
             // Only the two links remain: the refusal creates nothing, not even a temporary file.
             EXPECT_EQ(std::distance(fs::directory_iterator(d), fs::directory_iterator()), 2);
         }},
        {"folder is refused", false,
         [](const fs::path& d) {
             fs::create_directory(d / "out.csv");
             return d / "out.csv";
         },
         false, "is a directory", nullptr},
        {"device stays a device", true,
         [](const fs::path& d) {
             // Making a character device needs root, hence needsRoot. After the write, the path
             // must still be that device, with no other file beside it, so the data went to the
             // device itself.
             EXPECT_EQ(mknod((d / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
             return d / "null";
         },
         true, "",
         [&](const fs::path& d, const fs::path& p) {
             EXPECT_TRUE(S_ISCHR(ModeOf(p)));
             EXPECT_EQ(std::distance(fs::directory_iterator(d), fs::directory_iterator()), 1);
         }},
        {"full device names the system's reason", true,
         [](const fs::path& d) {
             EXPECT_EQ(mknod((d / "full").c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
             return d / "full";
         },
         false, "(write): No space left on device",
         [&](const fs::path&, const fs::path& p) { EXPECT_TRUE(S_ISCHR(ModeOf(p))); }},
    };
    for (const WriteCase& c : cases) {
        if (c.needsRoot && getuid() != 0) continue;
        TempDir d;
        // TempDir opens its folder to everyone, but a folder others can write changes how links
        // are treated, so each case gets back an ordinary folder of its owner.
        chmod(d.path.c_str(), 0755);  // the user's own folder
        const fs::path p = c.make(d.path);
        std::string error;
        EXPECT_EQ(WriteFileAtomically(p.string(), data, error), c.succeeds) << c.name << ": " << error;
        if (!c.succeeds) {
            EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
        }
        if (c.check) c.check(d.path, p);
    }
}

// Opening a FIFO for writing waits until a reader opens it, so the reader thread must be started
// before the write. The join then returns once the writer closes the FIFO.
TEST(AtomicWriteRuleTest, FifoReaderGetsTheData) {
    TempDir d;
    const fs::path fifo = d.path / "out.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    std::string got;
    std::thread reader([&] { got = ReadAll(fifo); });
    std::string error;
    EXPECT_TRUE(WriteFileAtomically(fifo.string(), "through the pipe", error)) << error;
    reader.join();
    EXPECT_EQ(got, "through the pipe");
    EXPECT_TRUE(S_ISFIFO(ModeOf(fifo)));
}

// The child writes 100000 bytes under a file size limit given as 4096, so the write fails part way
// with "File too large". The old contents and the lone entry must survive, whether the child works
// as nobody or, when not root, as the test's own user.
TEST(AtomicWriteRuleTest, FullDiskLeavesTheOldFileWholeAndNoTemporaryFile) {
    TempDir d;
    const fs::path p = d.path / "shortcut.dat";
    Write(p, "old");
    // A file size limit stands in for a full disk: the write fails part way.
    for (const bool asNobody : {false, true}) {
        // The file is given to nobody where we may (as root); otherwise it
        // stays ours and the child writes as us.
        if (asNobody && getuid() == 0) {
            // On the first pass the file stays root's. This second pass gives it to nobody, so the
            // child writes a file of its own.
            ASSERT_EQ(chown(p.c_str(), Nobody, NoGroup), 0);
        }
        EXPECT_EQ(InChild(
                      [&] {
                          std::string error;
                          const bool ok = WriteFileAtomically(p.string(), std::string(100000, 'x'), error);
                          return !ok && error.find("(write): File too large") != std::string::npos ? 0 : 1;
                      },
                      asNobody, 4096),
                  0)
            << asNobody;
        EXPECT_EQ(ReadAll(p), "old");
        EXPECT_EQ(std::distance(fs::directory_iterator(d.path), fs::directory_iterator()), 1);
    }
}

// nobody owns a.csv, but the folder belongs to root with mode 0755. The replacement cannot be
// created next to the file, so the write is refused even though nobody owns the file.
TEST(AtomicWriteRuleTest, AsAUserTheFolderDecides) {
    if (getuid() != 0) GTEST_SKIP() << "needs root to become another user";
    TempDir d;
    // nobody's own file in a folder nobody may not write: refused with the
    // system's reason, the file as it was.
    const fs::path locked = d.path / "locked";
    fs::create_directory(locked);
    Write(locked / "a.csv", "old");
    ASSERT_EQ(chown((locked / "a.csv").c_str(), Nobody, NoGroup), 0);
    chmod(locked.c_str(), 0755);
    EXPECT_EQ(InChild(
                  [&] {
                      std::string error;
                      return !WriteFileAtomically((locked / "a.csv").string(), "new", error) &&
                                     error.find("Permission denied") != std::string::npos
                                 ? 0
                                 : 1;
                  },
                  true),
              0);
    EXPECT_EQ(ReadAll(locked / "a.csv"), "old");
    // In nobody's own folder, a 0600 file of nobody stays 0600 and nobody's.
    const fs::path own = d.path / "own";
    fs::create_directory(own);
    // In a folder that nobody owns, nobody can create the replacement, and the second write must
    // carry over the mode 0600 set between the two writes.
    ASSERT_EQ(chown(own.c_str(), Nobody, NoGroup), 0);
    EXPECT_EQ(InChild(
                  [&] {
                      std::string error;
                      if (!WriteFileAtomically((own / "a.csv").string(), "one", error)) return 1;
                      chmod((own / "a.csv").c_str(), 0600);
                      return WriteFileAtomically((own / "a.csv").string(), "two", error) ? 0 : 2;
                  },
                  true),
              0);
    struct stat sb{};
    stat((own / "a.csv").c_str(), &sb);
    EXPECT_EQ(sb.st_mode & 07777, 0600u);
    EXPECT_EQ(sb.st_uid, Nobody);
    EXPECT_EQ(ReadAll(own / "a.csv"), "two");
}

// In a folder others can write, a link another user made would send the
// write wherever it points: the user's links are written through only where
// no other user can have put them.
TEST(AtomicWriteRuleTest, ALinkAnotherUserCouldHaveMadeIsNotWrittenThrough) {
    // Read case by case: a link owned by another user is refused in every folder mode, even when
    // it is the second link of a chain. The user's own link is written through only in a sticky or
    // a private folder, and refused in a shared folder without the sticky bit.
    struct Case {
        std::string name;
        mode_t folderMode;
        bool linkOfNobody;     // the link is another user's (needs root)
        bool secondHopOnly;    // the link another user made is the second of two
        bool written;
    };
    const std::vector<Case> cases{
        {"another user's link in a shared folder", 0777, true, false, false},
        {"another user's link in a sticky shared folder", 01777, true, false, false},
        {"another user's link behind the user's own", 0755, true, true, false},
        {"the user's own link in a folder others can write", 0777, false, false, false},
        {"the user's own link in a sticky shared folder", 01777, false, false, true},
        {"the user's own link in the user's folder", 0755, false, false, true},
    };
    for (const Case& c : cases) {
        if (c.linkOfNobody && getuid() != 0) continue;
        TempDir d;
        const fs::path home = d.path / "home";
        fs::create_directory(home);
        chmod(home.c_str(), 0700);
        Write(home / "notes.txt", "the user's notes");
        const fs::path shared = d.path / "portable";
        fs::create_directory(shared);
        chmod(shared.c_str(), c.folderMode);
        const fs::path link = shared / "shortcut.dat";
        // Without secondHopOnly, the link in the shared folder is the one that points at the
        // notes. With it, that link points to a second link in a private folder, and the second
        // link points at the notes.
        fs::path last = link;  // the link whose owner the case sets
        if (c.secondHopOnly) {
            fs::create_directory(d.path / "mine");
            chmod((d.path / "mine").c_str(), 0755);
            last = d.path / "mine" / "hop";
            fs::create_symlink(last, link);
        }
        fs::create_symlink(home / "notes.txt", last);
        if (c.linkOfNobody) {
            // lchown changes the owner of the link itself, not of the file it points to; this
            // needs root.
            ASSERT_EQ(lchown(last.c_str(), Nobody, NoGroup), 0);
        }
        std::string error;
        EXPECT_EQ(WriteFileAtomically(link.string(), "shortcuts", error), c.written) << c.name << ": " << error;
        EXPECT_TRUE(S_ISLNK(ModeOf(link))) << c.name;
        EXPECT_EQ(ReadAll(home / "notes.txt"), c.written ? "shortcuts" : "the user's notes") << c.name;
        // The user's folder must hold only the notes, with no temporary file left from a write
        // through the link.
        EXPECT_EQ(std::distance(fs::directory_iterator(home), fs::directory_iterator()), 1) << c.name;
        if (!c.written) {
            // rfind with position 0 matches only at the start, so the message must begin with
            // "cannot write", the path of the first link and a colon.
            EXPECT_EQ(error.rfind("cannot write " + link.string() + ": ", 0), 0u) << c.name << ": " << error;
            EXPECT_NE(error.find(c.linkOfNobody ? "another user owns" : "other users can write"), std::string::npos)
                << c.name << ": " << error;
        }
    }
}

TEST(AtomicWriteRuleTest, AsAUserALinkOfAnotherIsRefused) {
    if (getuid() != 0) GTEST_SKIP() << "needs root to become another user";
    // nobody saves in a sticky shared folder where root made nobody's
    // shortcut file a link to a file nobody may write: refused, before the
    // system is even asked; the link and the file as they were.
    TempDir d;
    // A sticky folder that everyone can write. The link is made by root, so in the child the link
    // belongs to a user other than nobody.
    chmod(d.path.c_str(), 01777);
    Write(d.path / "VARNOK.INI.real", "root's");
    // Mode 0666 would let nobody write the real file, so the refusal can only come from who owns
    // the link, which is what the expected message names.
    chmod((d.path / "VARNOK.INI.real").c_str(), 0666);
    fs::create_symlink(d.path / "VARNOK.INI.real", d.path / "VARNOK.INI");
    EXPECT_EQ(InChild(
                  [&] {
                      std::string error;
                      return !WriteFileAtomically((d.path / "VARNOK.INI").string(), "nobody's", error) &&
                                     error.find("VARNOK.INI: is a symbolic link that another user owns") !=
                                         std::string::npos
                                 ? 0
                                 : 1;
                  },
                  true),
              0);
    EXPECT_EQ(ReadAll(d.path / "VARNOK.INI.real"), "root's");
    EXPECT_TRUE(S_ISLNK(ModeOf(d.path / "VARNOK.INI")));
}

// ---------------------------------------------------------------- temporary files

TEST(TempFileTest, OnlyThoseWhoseWriterIsGoneAreRemoved) {
    TempDir d;
    const long dead = DeadPid();
    const long self = getpid();
    // The sleeper waits in pause until it is killed, so its PID names a live writer until the kill
    // below.
    const pid_t sleeper = fork();
    if (sleeper == 0) {
        pause();
        _exit(0);
    }
    struct Case {
        std::string name;
        bool folder;
        bool removed;
    };
    // Only the first three names are removed: their writer has ended and their six-letter tags
    // fit. This process and the sleeper are still alive, a five-letter or non-letter tag is not a
    // name the cleaner takes, and neither is a hand-made name whose PID is not a number. A folder
    // or a plain target file is never removed.
    const std::vector<Case> cases{
        {TempFileNameFor("VARNOK.INI", dead, "abcDEF"), false, true},
        {TempFileNameFor("shortcut.dat", dead, "x1y2z3"), false, true},
        {TempFileNameFor("tokyo.csv", dead, "QWERTY"), false, true},
        {TempFileNameFor("VARNOK.INI", self, "abcdef"), false, false},
        {TempFileNameFor("VARNOK.INI", sleeper, "abcdef"), false, false},
        {TempFileNameFor("VARNOK.INI", dead, "abcde"), false, false},   // five letters: not ours
        {TempFileNameFor("VARNOK.INI", dead, "abc-ef"), false, false},  // not letters
        {".VARNOK.INI.tmp-12x-abcdef", false, false},
        {TempFileNameFor("keep", dead, "abcdef"), true, false},  // a folder is never removed
        {"VARNOK.INI", false, false},
        {"shortcut.dat", false, false},
    };
    for (const Case& c : cases) {
        if (c.folder)
            fs::create_directory(d.path / c.name);
        else
            Write(d.path / c.name, "x");
    }
    // The count returned is the number of files removed: the three of the dead writer.
    EXPECT_EQ(RemoveStaleTempFiles(d.path.string()), 3);
    for (const Case& c : cases) EXPECT_EQ(fs::exists(d.path / c.name), !c.removed) << c.name;
    kill(sleeper, SIGKILL);
    waitpid(sleeper, nullptr, 0);
    // Now that writer is gone too; only its file name is asked for.
    EXPECT_EQ(RemoveStaleTempFiles(d.path.string(), "shortcut.dat"), 0);
    // Only the sleeper's file is new to remove. The dead writer's odd names were refused by their
    // shape, and this process's own file stays because its writer is alive.
    EXPECT_EQ(RemoveStaleTempFiles(d.path.string(), "VARNOK.INI"), 1);
    EXPECT_FALSE(fs::exists(d.path / TempFileNameFor("VARNOK.INI", sleeper, "abcdef")));
}

// Before writing out.csv, the writer removes the stale temporary files of out.csv only; those of
// other.csv are left as they are.
TEST(TempFileTest, WriterTakesAwayItsOwnStaleTemporaryFiles) {
    TempDir d;
    const long dead = DeadPid();
    Write(d.path / TempFileNameFor("out.csv", dead, "abcdef"), std::string(1000, 'x'));
    Write(d.path / TempFileNameFor("other.csv", dead, "abcdef"), "x");
    std::string error;
    ASSERT_TRUE(WriteFileAtomically((d.path / "out.csv").string(), "data", error)) << error;
    EXPECT_FALSE(fs::exists(d.path / TempFileNameFor("out.csv", dead, "abcdef")));
    EXPECT_TRUE(fs::exists(d.path / TempFileNameFor("other.csv", dead, "abcdef")));
}

}  // namespace
}  // namespace varnokel
