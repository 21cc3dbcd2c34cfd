#include "text_files.h"

#include <fcntl.h>
#include <signal.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

namespace varnokel {

namespace {

// Converts through iconv; false on the first byte sequence that cannot be
// converted (with a replacement, that character becomes it and it goes on).
bool Convert(const char* to, const char* from, std::string_view in, std::string& out, const char* replacement) {
    out.clear();
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    bool ok = true;
    std::vector<char> buf(in.size() * 4 + 16);
    char* src = const_cast<char*>(in.data());
    size_t left = in.size();
    while (left > 0) {
        char* dst = buf.data();
        size_t room = buf.size();
        const size_t r = iconv(cd, &src, &left, &dst, &room);
        out.append(buf.data(), static_cast<size_t>(dst - buf.data()));
        if (r != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) continue;
        ok = false;
        if (!replacement) break;
        // A byte (or character) that has no conversion: replace it and go on.
        out += replacement;
        if (std::strcmp(from, "UTF-8") == 0) {
            // Skip one whole UTF-8 character.
            size_t n = 1;
            while (n < left && (static_cast<unsigned char>(src[n]) & 0xC0) == 0x80) ++n;
            src += n;
            left -= n;
        } else {
            ++src;
            --left;
        }
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return ok;
}

}  // namespace

bool Utf8ToCp932(std::string_view utf8, std::string& out) {
    const bool valid = IsValidUtf8(utf8);
    if (!Convert("CP932", "UTF-8", utf8, out, "?") || !valid) return false;
    // Some characters have a CP932 form that reads back as another one
    // (¬ U+00AC is written as 81 CA, which reads as ￢ U+FFE2): such a text
    // has no CP932 form that keeps it.
    std::string back;
    return Cp932ToUtf8(out, back) && back == utf8;
}

bool Cp932ToUtf8(std::string_view cp932, std::string& out) {
    return Convert("UTF-8", "CP932", cp932, out, "\xEF\xBF\xBD");
}

namespace {

// Half-width katakana are U+FF61 … U+FF9F: EF BD A1 … EF BE 9F.
bool HasHalfWidthKatakana(std::string_view utf8) {
    for (size_t i = 0; i + 2 < utf8.size(); ++i) {
        const auto a = static_cast<unsigned char>(utf8[i]), b = static_cast<unsigned char>(utf8[i + 1]),
                   c = static_cast<unsigned char>(utf8[i + 2]);
        if (a == 0xEF && ((b == 0xBD && c >= 0xA1) || (b == 0xBE && c <= 0x9F))) return true;
    }
    return false;
}

bool IsAscii(std::string_view bytes) {
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Whether a line by itself reads as UTF-8 (see DecodeUserText).
bool LineLeansUtf8(std::string_view bytes, std::string* asCp932 = nullptr) {
    if (IsAscii(bytes) || !IsValidUtf8(bytes)) return false;
    std::string cp;
    const bool cp932 = Cp932ToUtf8(bytes, cp);
    if (asCp932) *asCp932 = cp;
    return !cp932 || HasHalfWidthKatakana(cp);
}

}  // namespace

std::string DecodeUserText(std::string_view bytes) {
    if (IsAscii(bytes)) return std::string(bytes);
    if (LineLeansUtf8(bytes)) return std::string(bytes);
    std::string out;
    Cp932ToUtf8(bytes, out);
    return out;
}

std::string_view WithoutBom(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    return bytes;
}

UserTextEncoding UserFileEncoding(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return UserTextEncoding::Utf8;
    std::string asCp932;
    const bool cp932 = Cp932ToUtf8(bytes, asCp932);
    const bool utf8 = IsValidUtf8(bytes);
    if (utf8 && (!cp932 || HasHalfWidthKatakana(asCp932))) return UserTextEncoding::Utf8;
    if (cp932) {
        // A CP932 file may have had a line (or a comma-separated field)
        // added in UTF-8 that happens to be valid CP932 too: such a line is
        // read by itself.
        size_t start = 0;
        for (size_t i = 0; i <= bytes.size(); ++i) {
            if (i == bytes.size() || bytes[i] == '\n' || bytes[i] == '\r' || bytes[i] == ',') {
                if (LineLeansUtf8(bytes.substr(start, i - start))) return UserTextEncoding::ByLine;
                start = i + 1;
            }
        }
        return UserTextEncoding::Cp932;
    }
    return UserTextEncoding::ByLine;
}

std::string DecodeUserLine(std::string_view bytes, UserTextEncoding encoding) {
    switch (encoding) {
        case UserTextEncoding::Utf8: return std::string(bytes);
        case UserTextEncoding::Cp932: {
            std::string out;
            Cp932ToUtf8(bytes, out);
            return out;
        }
        case UserTextEncoding::ByLine: break;
    }
    return DecodeUserText(bytes);
}

std::string FileKindText(unsigned mode) {
    switch (mode & S_IFMT) {
        case S_IFREG: return {};
        case S_IFDIR: return "is a directory";
        case S_IFIFO: return "is a FIFO (named pipe)";
        case S_IFCHR: return "is a character device";
        case S_IFBLK: return "is a block device";
        case S_IFSOCK: return "is a socket";
        case S_IFLNK: return "is a symbolic link";
        default: return "is not a regular file";
    }
}

bool ReadSmallFile(const std::string& path, size_t maxBytes, std::string& bytes, std::string& error,
                   bool* missing) {
    bytes.clear();
    if (missing) *missing = false;
    struct stat sb{};
    if (::stat(path.c_str(), &sb) != 0) {
        if (missing) *missing = errno == ENOENT;
        error = errno == ELOOP ? "is a symbolic link loop" : std::strerror(errno);
        return false;
    }
    if (!S_ISREG(sb.st_mode)) {
        error = FileKindText(sb.st_mode);
        return false;
    }
    auto tooLarge = [&](unsigned long long size) {
        error = "is " + std::to_string(size) + " bytes, larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    };
    if (static_cast<unsigned long long>(sb.st_size) > maxBytes) return tooLarge(static_cast<unsigned long long>(sb.st_size));
    // Opened without blocking and checked again on the open file, in case
    // the path was replaced by a FIFO in between.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::fstat(fd, &sb) != 0 || !S_ISREG(sb.st_mode)) {
        error = FileKindText(sb.st_mode);
        return false;
    }
    std::string buf;
    // On the heap: only the part a read fills is touched (a buffer this size
    // on the stack costs a page fault for each of its pages).
    constexpr size_t pieceSize = 65536;
    const std::unique_ptr<char[]> piece(new char[pieceSize]);
    for (;;) {
        const ssize_t n = ::read(fd, piece.get(), pieceSize);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            error = std::strerror(errno);
            return false;
        }
        buf.append(piece.get(), static_cast<size_t>(n));
        if (buf.size() > maxBytes) return tooLarge(buf.size());
    }
    bytes = std::move(buf);
    return true;
}

namespace {

constexpr const char* TempMarker = ".tmp-";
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

// Follows symbolic links to the file that is finally meant (which need not
// exist yet). False for a loop.
bool FollowLinks(const std::string& path, std::string& target) {
    namespace fs = std::filesystem;
    fs::path p(path);
    for (int hops = 0; hops < 40; ++hops) {
        struct stat sb{};
        if (::lstat(p.c_str(), &sb) != 0 || !S_ISLNK(sb.st_mode)) {
            target = p.string();
            return true;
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
    return false;
}

bool ProcessRuns(long pid) {
    if (pid <= 0) return true;  // not ours to judge
    if (pid == static_cast<long>(::getpid())) return true;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

std::string TempFileNameFor(const std::string& fileName, long pid, const std::string& letters) {
    return "." + fileName + TempMarker + std::to_string(pid) + "-" + letters;
}

int RemoveStaleTempFiles(const std::string& dir, const std::string& fileName) {
    namespace fs = std::filesystem;
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // "." + file name + ".tmp-" + PID + "-" + six letters
        if (name.size() < 1 + 1 + 5 + 1 + 1 + 6 || name[0] != '.') continue;
        const size_t dash = name.size() - 7;
        if (name[dash] != '-') continue;
        if (name.find_first_not_of(TempLetters, dash + 1) != std::string::npos) continue;
        const size_t marker = name.rfind(TempMarker, dash);
        if (marker == std::string::npos || marker < 2) continue;
        const std::string pidText = name.substr(marker + 5, dash - marker - 5);
        if (pidText.empty() || pidText.size() > 10 || pidText.find_first_not_of("0123456789") != std::string::npos)
            continue;
        if (!fileName.empty() && name.compare(1, marker - 1, fileName) != 0) continue;
        if (ProcessRuns(std::stol(pidText))) continue;
        struct stat sb{};
        if (::lstat(it->path().c_str(), &sb) != 0 || !S_ISREG(sb.st_mode)) continue;
        if (::unlink(it->path().c_str()) == 0) ++removed;
    }
    return removed;
}

bool MoveAside(const std::string& path, const std::string& suffix, std::string& newPath, std::string& error) {
    for (int n = 1; n < 1000; ++n) {
        newPath = path;
        newPath += suffix;
        if (n > 1) {
            newPath += '-';
            newPath += std::to_string(n);
        }
        struct stat sb{};
        if (::lstat(newPath.c_str(), &sb) == 0) continue;
        if (::rename(path.c_str(), newPath.c_str()) == 0) return true;
        error = "cannot move " + EscapedPath(path) + " aside: " + std::strerror(errno);
        return false;
    }
    error = "cannot move " + EscapedPath(path) + " aside: every name is taken";
    return false;
}

bool WriteFileAtomically(const std::string& path, std::string_view data, std::string& error) {
    namespace fs = std::filesystem;
    if (path.empty()) {
        error = "no file name";
        return false;
    }
    const std::string shown = EscapedPath(path);
    auto fail = [&](const char* what, int err) {
        error = "cannot write " + shown + " (" + what + "): " + std::strerror(err);
        return false;
    };
    // What the path finally names (following links, as open does).
    struct stat old{};
    bool exists = ::stat(path.c_str(), &old) == 0;
    if (exists && (S_ISDIR(old.st_mode) || S_ISSOCK(old.st_mode))) {
        error = "cannot write " + shown + ": " + FileKindText(old.st_mode);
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
    std::string target;
    if (!FollowLinks(path, target)) {
        error = "cannot write " + shown + ": is a symbolic link loop";
        return false;
    }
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
    const long pid = static_cast<long>(::getpid());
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
        if (exists && (old.st_uid != ::geteuid() || old.st_gid != ::getegid()))
            if (::fchown(fd, old.st_uid, old.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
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
