#include "text_files.h"

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <filesystem>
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
    return Convert("CP932", "UTF-8", utf8, out, "?") && valid;
}

bool Cp932ToUtf8(std::string_view cp932, std::string& out) {
    return Convert("UTF-8", "CP932", cp932, out, "\xEF\xBF\xBD");
}

std::string DecodeUserText(std::string_view bytes) {
    std::string out;
    if (Cp932ToUtf8(bytes, out)) return out;
    if (IsValidUtf8(bytes)) return std::string(bytes);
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
    if (cp932 && utf8) {
        // Half-width katakana are U+FF61 … U+FF9F: EF BD A1 … EF BE 9F.
        for (size_t i = 0; i + 2 < asCp932.size(); ++i) {
            const auto a = static_cast<unsigned char>(asCp932[i]), b = static_cast<unsigned char>(asCp932[i + 1]),
                       c = static_cast<unsigned char>(asCp932[i + 2]);
            if (a == 0xEF && ((b == 0xBD && c >= 0xA1) || (b == 0xBE && c <= 0x9F))) return UserTextEncoding::Utf8;
        }
        return UserTextEncoding::Cp932;
    }
    if (cp932) return UserTextEncoding::Cp932;
    if (utf8) return UserTextEncoding::Utf8;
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

bool ReadSmallFile(const std::string& path, size_t maxBytes, std::string& bytes, std::string& error,
                   bool* missing) {
    bytes.clear();
    if (missing) *missing = false;
    struct stat sb{};
    if (stat(path.c_str(), &sb) != 0) {
        if (missing) *missing = errno == ENOENT;
        error = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(sb.st_mode)) {
        error = "not a regular file";
        return false;
    }
    if (static_cast<unsigned long long>(sb.st_size) > maxBytes) {
        error = "larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = std::strerror(errno);
        return false;
    }
    std::vector<char> buf(maxBytes + 1);
    in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
    const auto got = static_cast<size_t>(in.gcount());
    if (in.bad()) {
        error = "read error";
        return false;
    }
    if (got > maxBytes) {
        error = "larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    bytes.assign(buf.data(), got);
    return true;
}

bool WriteFileAtomically(const std::string& path, std::string_view data, std::string& error) {
    namespace fs = std::filesystem;
    if (path.empty()) {
        error = "no file name";
        return false;
    }
    const fs::path target(path);
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string tmpl = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    const std::string tmp(name.data());
    auto fail = [&](const char* what, int err) {
        error = "cannot write " + path + " (" + what + "): " + std::strerror(err);
        ::unlink(tmp.c_str());
        return false;
    };
    // The permissions a new file gets (the temporary one is private).
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(fd, 0666 & ~mask) != 0) {
        const int err = errno;
        ::close(fd);
        return fail("permissions", err);
    }
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int err = n < 0 ? errno : EIO;
            ::close(fd);
            return fail("write", err);
        }
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        return fail("flush", err);
    }
    if (::close(fd) != 0) return fail("close", errno);
    if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("rename", errno);
    return true;
}

}  // namespace varnokel
