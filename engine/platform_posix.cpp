// The platform layer on Linux and the other POSIX systems.
#include "platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>

#include "format.h"
#include "text_files.h"

namespace varnokel {

namespace fs = std::filesystem;

fs::path PathFromUtf8(std::string_view utf8) { return fs::path(std::string(utf8)); }
std::string Utf8FromPath(const fs::path& path) { return path.native(); }
fs::path JoinPath(const fs::path& dir, std::string_view utf8Name) { return dir / std::string(utf8Name); }

// The C library's text for an error number, in English whatever the locale
// (the messages around it are English).
std::string SystemErrorText(int error) {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 32)
    if (const char* text = strerrordesc_np(error)) return text;
    return "error " + std::to_string(error);
#else
    return std::strerror(error);
#endif
}

namespace {

FileKind KindOfMode(mode_t mode) {
    switch (mode & S_IFMT) {
        case S_IFREG: return FileKind::Regular;
        case S_IFDIR: return FileKind::Directory;
        case S_IFIFO: return FileKind::Fifo;
        case S_IFCHR: return FileKind::CharDevice;
        case S_IFBLK: return FileKind::BlockDevice;
        case S_IFSOCK: return FileKind::Socket;
        case S_IFLNK: return FileKind::Symlink;
        default: return FileKind::Other;
    }
}

}  // namespace

FileKind KindOfFile(const std::string& path, bool followLinks, std::string* error) {
    struct stat sb{};
    if ((followLinks ? ::stat(path.c_str(), &sb) : ::lstat(path.c_str(), &sb)) == 0) return KindOfMode(sb.st_mode);
    if (error) *error = errno == ELOOP ? "is a symbolic link loop" : SystemErrorText(errno);
    return errno == ENOENT ? FileKind::Missing : FileKind::Unknown;
}

InputFile::~InputFile() {
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

bool InputFile::Open(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error_ = SystemErrorText(errno);
        return false;
    }
    handle_ = fd;
    struct stat sb{};
    if (::fstat(fd, &sb) != 0) {
        error_ = SystemErrorText(errno);
        return false;
    }
    regular_ = S_ISREG(sb.st_mode);
    size_ = regular_ ? static_cast<uint64_t>(sb.st_size) : 0;
    if (!regular_) error_ = FileKindText(KindOfMode(sb.st_mode));
    return true;
}

long long InputFile::Read(char* buffer, size_t size) {
    for (;;) {
        const ssize_t n = ::read(static_cast<int>(handle_), buffer, size);
        if (n >= 0) return n;
        if (errno == EINTR) continue;
        error_ = SystemErrorText(errno);
        return -1;
    }
}

bool ListFolder(const std::string& dir, std::vector<FolderEntry>& entries) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return false;
    for (;;) {
        const dirent* e = ::readdir(d);
        if (!e) break;  // the end, or an entry that could not be read
        const std::string_view name = e->d_name;
        if (name == "." || name == "..") continue;
        FileKind kind = FileKind::Unknown;
        switch (e->d_type) {
            case DT_REG: kind = FileKind::Regular; break;
            case DT_DIR: kind = FileKind::Directory; break;
            case DT_FIFO: kind = FileKind::Fifo; break;
            case DT_CHR: kind = FileKind::CharDevice; break;
            case DT_BLK: kind = FileKind::BlockDevice; break;
            case DT_SOCK: kind = FileKind::Socket; break;
            case DT_LNK: kind = FileKind::Symlink; break;
            default: break;
        }
        entries.push_back({std::string(name), kind});
    }
    ::closedir(d);
    return true;
}

bool RenameToNewName(const std::string& from, const std::string& to, std::string& error) {
    struct stat sb{};
    if (::lstat(to.c_str(), &sb) == 0) {
        error = SystemErrorText(EEXIST);
        return false;
    }
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    error = SystemErrorText(errno);
    return false;
}

void LocalDateToday(int& year, int& month, int& day) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    year = local.tm_year + 1900;
    month = local.tm_mon + 1;
    day = local.tm_mday;
}

long CurrentProcessId() { return static_cast<long>(::getpid()); }

bool ProcessRuns(long pid) {
    if (pid <= 0) return true;  // not ours to judge
    if (pid == CurrentProcessId()) return true;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

std::string CurrentUserKey() { return std::to_string(::getuid()); }

std::string RunningProgramDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe.parent_path().string();
}

bool FolderWritable(const std::string& dir) { return ::access(dir.c_str(), W_OK) == 0; }

bool IsSystemProgramFolder(const fs::path& dir) {
    auto under = [&](const fs::path& top) {
        auto pi = dir.begin();
        for (auto ti = top.begin(); ti != top.end(); ++ti, ++pi)
            if (pi == dir.end() || *pi != *ti) return false;
        return true;
    };
    return under("/usr") || under("/opt");
}

bool Utf8Arguments(int argc, char** argv, std::vector<std::string>& args, size_t& /*bad*/) {
    // Bytes that are not UTF-8 are kept as they are: the commands show them
    // escaped.
    if (argc > 1) args.assign(argv + 1, argv + argc);
    return true;
}

void PrepareStandardStreams() {}

void PrepareDrawingWithoutWindow() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if ((!platform || !*platform) && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        // Qt wants a private runtime directory; make the one it would pick.
        const std::string dir = "/tmp/runtime-" + std::to_string(::getuid());
        ::mkdir(dir.c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 0);
    }
}

int RunProgramInstead(const std::string& program, const std::vector<std::string>& args, std::string& error) {
    std::vector<std::string> all = args;
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);
    ::execv(program.c_str(), argv.data());
    error = SystemErrorText(errno);
    return -1;
}

std::string SystemSettingsDir() { return {}; }

// ---------------------------------------------------------------------------
// Replacing a file whole.

namespace {

constexpr const char* TempLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

std::string RandomLetters() {
    static std::mt19937_64 gen(std::random_device{}() ^ (static_cast<uint64_t>(::getpid()) << 32));
    std::string s(6, 'a');
    for (char& c : s) c = TempLetters[gen() % 62];
    return s;
}

bool WriteAll(int fd, std::string_view data, int& err) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            err = n < 0 ? errno : EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Whether a symbolic link may be followed to write: one that the user made,
// in a folder where no other user can put a link of his own in its place (a
// folder others cannot write, or a shared one with the sticky bit), or one
// of the system's own (root's, in a folder only root writes: /dev/stdout). A
// link another user made could point anywhere the user may write. Empty when
// it may; else the reason.
std::string UntrustedLinkReason(const fs::path& link, const struct stat& sb) {
    const fs::path parent = link.has_parent_path() ? link.parent_path() : fs::path(".");
    struct stat dir{};
    const bool dirKnown = ::stat(parent.c_str(), &dir) == 0;
    const bool othersWrite = dirKnown && ((dir.st_mode & S_IWOTH) != 0 ||
                                          ((dir.st_mode & S_IWGRP) != 0 && dir.st_gid != ::getegid()));
    const bool systems = sb.st_uid == 0 && dirKnown && dir.st_uid == 0 && !othersWrite;
    if (sb.st_uid != ::geteuid() && !systems) return "is a symbolic link that another user owns";
    if (othersWrite && (dir.st_mode & S_ISVTX) == 0) return "is a symbolic link in a folder that other users can write";
    return {};
}

// Follows symbolic links to the file that is finally meant (which need not
// exist yet). False with the reason for a loop or a link that may not be
// followed (see UntrustedLinkReason).
bool FollowLinks(const std::string& path, std::string& target, std::string& why) {
    fs::path p(path);
    for (int hops = 0; hops < 40; ++hops) {
        struct stat sb{};
        if (::lstat(p.c_str(), &sb) != 0 || !S_ISLNK(sb.st_mode)) {
            target = p.string();
            return true;
        }
        if (std::string reason = UntrustedLinkReason(p, sb); !reason.empty()) {
            why = hops == 0 ? reason : "its link " + EscapedPath(p.string()) + " " + reason;
            return false;
        }
        std::vector<char> buf(static_cast<size_t>(sb.st_size > 0 ? sb.st_size : 255) + 2);
        const ssize_t n = ::readlink(p.c_str(), buf.data(), buf.size() - 1);
        if (n < 0) {
            target = p.string();
            return true;
        }
        const fs::path next(std::string(buf.data(), static_cast<size_t>(n)));
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
    why = "is a symbolic link loop";
    return false;
}

}  // namespace

namespace {

WriteFailure FailureOfErrno(int err) {
    switch (err) {
        case EACCES: case EPERM: case EROFS: return WriteFailure::AccessDenied;
        case ETXTBSY: return WriteFailure::HeldOpen;
        case EISDIR: return WriteFailure::IsFolder;
        case ENOENT: case ENOTDIR: return WriteFailure::FolderMissing;
        case ENOSPC: case EDQUOT: return WriteFailure::DiskFull;
        default: return WriteFailure::Other;
    }
}

}  // namespace

std::string NativePathText(std::string_view utf8) { return std::string(utf8); }

bool SystemFileDialogPreferred() { return false; }

bool ReplaceFileContents(const std::string& path, std::string_view data, std::string& error, WriteFailure* failure) {
    const std::string shown = EscapedPath(path);
    WriteFailure ignored;
    WriteFailure& why = failure ? *failure : ignored;
    why = WriteFailure::None;
    auto fail = [&](const char* what, int err) {
        error = "cannot write " + shown + " (" + what + "): " + SystemErrorText(err);
        why = FailureOfErrno(err);
        return false;
    };
    // A link is followed only where the user may trust it; the file it
    // names is the one written.
    std::string target, linkProblem;
    if (!FollowLinks(path, target, linkProblem)) {
        error = "cannot write " + shown + ": " + linkProblem;
        why = WriteFailure::UntrustedLink;
        return false;
    }
    // What the path finally names (following links, as open does).
    struct stat old{};
    bool exists = ::stat(path.c_str(), &old) == 0;
    if (exists && (S_ISDIR(old.st_mode) || S_ISSOCK(old.st_mode))) {
        error = "cannot write " + shown + ": " + FileKindText(KindOfMode(old.st_mode));
        why = S_ISDIR(old.st_mode) ? WriteFailure::IsFolder : WriteFailure::Other;
        return false;
    }
    if (exists && !S_ISREG(old.st_mode)) {
        // A device or FIFO (also /dev/stdout, whatever it is): written into,
        // as it is.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) return fail("open", errno);
        int err = 0;
        if (!WriteAll(fd, data, err)) {
            ::close(fd);
            return fail("write", err);
        }
        if (::close(fd) != 0) return fail("close", errno);
        return true;
    }
    // A regular file or none yet: replaced in the folder of the file a
    // link finally names, so that the link stays.
    exists = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);

    const fs::path file(target);
    const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const std::string name = file.filename().string();
    RemoveStaleTempFiles(dir.string(), name);
    // The permissions the file is to have: the old file's, or those a new
    // file gets.
    mode_t mode;
    if (exists) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    const long pid = CurrentProcessId();
    std::string tmp;
    bool named = false;  // whether the temporary file has a name yet
    int fd = -1;
    auto abandon = [&](const char* what, int err) {
        if (fd >= 0) ::close(fd);
        if (named) ::unlink(tmp.c_str());
        return fail(what, err);
    };
    // A named temporary file, for file systems without unnamed ones.
    auto createNamed = [&]() {
        std::string tmpl = (dir / TempFileNameFor(name, pid, "XXXXXX")).string();
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        fd = ::mkstemp(buf.data());
        if (fd < 0) return false;
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        tmp = buf.data();
        named = true;
        return true;
    };
    // The data, the owner where that is allowed (it may clear set-id bits,
    // so first), the permissions, and the flush. The name of the failed step.
    auto fill = [&](int& err) -> const char* {
        if (!WriteAll(fd, data, err)) return "write";
        if (exists && (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
            ::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
            // Neither the owner nor the group may be kept (a user who is not
            // root and not in the file's group): the new file is the writer's,
            // with the old file's permissions. The data matters more than who
            // owns it, so the write goes on.
        }
        if (::fchmod(fd, mode) != 0) {
            err = errno;
            return "permissions";
        }
        if (::fsync(fd) != 0) {
            err = errno;
            return "flush";
        }
        return nullptr;
    };
#ifdef O_TMPFILE
    fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
#endif
    if (fd < 0 && !createNamed()) return fail("create", errno);
    int err = 0;
    if (const char* step = fill(err)) return abandon(step, err);
    if (!named) {
        // The complete file gets its name only now.
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        for (int attempt = 0; attempt < 100 && !named; ++attempt) {
            tmp = (dir / TempFileNameFor(name, pid, RandomLetters())).string();
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, tmp.c_str(), AT_SYMLINK_FOLLOW) == 0)
                named = true;
            else if (errno != EEXIST)
                break;
        }
        if (!named) {
            // No /proc, or a file system that will not link it: the named way.
            ::close(fd);
            fd = -1;
            if (!createNamed()) return fail("create", errno);
            if (const char* step = fill(err)) return abandon(step, err);
        }
    }
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return abandon("close", errno);
    if (::rename(tmp.c_str(), target.c_str()) != 0) return abandon("rename", errno);
    return true;
}

}  // namespace varnokel
