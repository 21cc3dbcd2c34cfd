#include "text_files.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform.h"

namespace varnokel {

namespace {

// The conversion tables, the same on every system (taken once from the C
// library's CP932 converter by tools/cp932): a file written by the Linux or
// the Windows program reads the same on the other.
#include "cp932_table.inc"

bool IsLeadByte(unsigned b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// The code point of a lead and a trail byte, 0 when the pair is not valid.
unsigned DoubleByte(unsigned lead, unsigned trail) {
    if (trail < 0x40 || trail > 0xFC) return 0;
    const unsigned row = lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31;
    return kCp932Double[row][trail - 0x40];
}

// For each code point of the Basic Multilingual Plane, its CP932 bytes (one
// byte in the low half, or lead << 8 | trail); 0 where it has none. Made
// once from the reading tables: where several sequences read as the same
// character the first is written, but for those the converter writes
// otherwise.
const std::array<uint16_t, 65536>& EncodeTable() {
    static const std::unique_ptr<std::array<uint16_t, 65536>> table = [] {
        auto t = std::make_unique<std::array<uint16_t, 65536>>();
        t->fill(0);
        for (unsigned b = 1; b < 256; ++b)
            if (const unsigned cp = kCp932Single[b]; cp && !(*t)[cp]) (*t)[cp] = static_cast<uint16_t>(b);
        for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
            if (!IsLeadByte(lead)) continue;
            for (unsigned trail = 0x40; trail <= 0xFC; ++trail)
                if (const unsigned cp = DoubleByte(lead, trail); cp && !(*t)[cp])
                    (*t)[cp] = static_cast<uint16_t>(lead << 8 | trail);
        }
        for (const auto& p : kCp932Preferred) (*t)[p[0]] = p[1];
        return t;
    }();
    return *table;
}

// The next UTF-8 character at text[i] (moving i past it); false, with i
// past the bad byte and its continuation bytes, when it is not valid.
bool NextUtf8(std::string_view text, size_t& i, uint32_t& cp) {
    const auto b = static_cast<unsigned char>(text[i]);
    size_t n = 0;
    if (b < 0x80) {
        cp = b;
        ++i;
        return true;
    }
    if (b >= 0xC2 && b <= 0xDF) { n = 1; cp = b & 0x1Fu; }
    else if (b >= 0xE0 && b <= 0xEF) { n = 2; cp = b & 0x0Fu; }
    else if (b >= 0xF0 && b <= 0xF4) { n = 3; cp = b & 0x07u; }
    bool ok = n > 0 && i + n < text.size() + 1;
    for (size_t k = 1; ok && k <= n; ++k) {
        if (i + k >= text.size()) { ok = false; break; }
        const auto c = static_cast<unsigned char>(text[i + k]);
        if ((c & 0xC0) != 0x80) { ok = false; break; }
        cp = cp << 6 | (c & 0x3Fu);
    }
    if (ok && ((n == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF))))
        ok = false;
    if (ok) {
        i += n + 1;
        return true;
    }
    // Skip one whole (bad) character.
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    return false;
}

void AppendUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

bool Utf8ToCp932(std::string_view utf8, std::string& out) {
    out.clear();
    out.reserve(utf8.size());
    const auto& table = EncodeTable();
    bool ok = true;
    for (size_t i = 0; i < utf8.size();) {
        uint32_t cp = 0;
        const unsigned bytes = NextUtf8(utf8, i, cp) && cp < 0x10000 ? (cp == 0 ? 0x100u : table[cp]) : 0;
        if (cp == 0 && bytes == 0x100) {
            out += '\0';
        } else if (bytes == 0) {
            // No CP932 form (or not UTF-8): a question mark in its place.
            out += '?';
            ok = false;
        } else if (bytes < 0x100) {
            out += static_cast<char>(bytes);
        } else {
            out += static_cast<char>(bytes >> 8);
            out += static_cast<char>(bytes & 0xFF);
        }
    }
    return ok;
}

bool Cp932ToUtf8(std::string_view cp932, std::string& out) {
    out.clear();
    out.reserve(cp932.size() * 3 / 2);
    bool ok = true;
    for (size_t i = 0; i < cp932.size(); ++i) {
        const auto b = static_cast<unsigned char>(cp932[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            continue;
        }
        unsigned cp = 0;
        if (IsLeadByte(b)) {
            if (i + 1 < cp932.size()) cp = DoubleByte(b, static_cast<unsigned char>(cp932[i + 1]));
            if (cp) ++i;
        } else {
            cp = kCp932Single[b];
        }
        if (!cp) {
            // A byte that starts no character: a replacement character, and
            // the next byte read by itself.
            out += "\xEF\xBF\xBD";
            ok = false;
            continue;
        }
        AppendUtf8(out, cp);
    }
    return ok;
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

std::string TrimFieldBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    static const std::string_view Wide = "\xE3\x80\x80";  // a full-width blank
    while (s.substr(0, 3) == Wide) s.remove_prefix(3);
    while (s.size() >= 3 && s.substr(s.size() - 3) == Wide) s.remove_suffix(3);
    return std::string(s);
}

std::vector<std::string> CsvLineFields(std::string_view line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    for (std::string& f : fields) f = TrimFieldBlanks(f);
    return fields;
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

UserTextEncoding UserFileEncoding(std::string_view bytes, const std::vector<std::string_view>& fields,
                                  const KnownName& known) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return UserTextEncoding::Utf8;
    std::string asCp932;
    const bool cp932 = Cp932ToUtf8(bytes, asCp932);
    const bool utf8 = IsValidUtf8(bytes);
    if (utf8 && !cp932) return UserTextEncoding::Utf8;
    if (!cp932 || !utf8) return UserTextEncoding::ByLine;
    if (IsAscii(bytes)) return UserTextEncoding::Cp932;
    // Both readings: the one that names more things that exist.
    int namedCp932 = 0, namedUtf8 = 0;
    std::string text;
    for (const std::string_view field : fields) {
        if (IsAscii(field)) continue;
        Cp932ToUtf8(field, text);
        if (known && known(text)) ++namedCp932;
        if (known && known(std::string(field))) ++namedUtf8;
    }
    return namedUtf8 > namedCp932 ? UserTextEncoding::Utf8 : UserTextEncoding::Cp932;
}

std::string DecodeUserField(std::string_view bytes, UserTextEncoding encoding, const KnownName& known) {
    if (encoding != UserTextEncoding::ByLine || IsAscii(bytes)) return DecodeUserLine(bytes, encoding);
    std::string asCp932;
    const bool cp932 = Cp932ToUtf8(bytes, asCp932);
    if (!IsValidUtf8(bytes)) return asCp932;  // replacement characters where it is neither
    std::string asUtf8(bytes);
    if (!cp932 || (known && known(asUtf8) && !known(asCp932))) return asUtf8;
    return asCp932;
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

std::string FileKindText(FileKind kind) {
    switch (kind) {
        case FileKind::Regular: return {};
        case FileKind::Directory: return "is a directory";
        case FileKind::Fifo: return "is a FIFO (named pipe)";
        case FileKind::CharDevice: return "is a character device";
        case FileKind::BlockDevice: return "is a block device";
        case FileKind::Socket: return "is a socket";
        case FileKind::Symlink: return "is a symbolic link";
        case FileKind::Missing: return "does not exist";
        default: return "is not a regular file";
    }
}

bool ReadSmallFile(const std::string& path, size_t maxBytes, std::string& bytes, std::string& error,
                   bool* missing) {
    bytes.clear();
    if (missing) *missing = false;
    const FileKind kind = KindOfFile(path, true, &error);
    if (kind == FileKind::Missing || kind == FileKind::Unknown) {
        if (missing) *missing = kind == FileKind::Missing;
        return false;
    }
    if (kind != FileKind::Regular) {
        error = FileKindText(kind);
        return false;
    }
    auto tooLarge = [&](unsigned long long size) {
        error = "is " + std::to_string(size) + " bytes, larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    };
    // Opened without blocking and checked again on the open file, in case
    // the path was replaced by a FIFO in between.
    InputFile file;
    if (!file.Open(path) || !file.IsRegular()) {
        error = file.Error();
        return false;
    }
    if (file.Size() > maxBytes) return tooLarge(file.Size());
    std::string buf;
    // On the heap: only the part a read fills is touched (a buffer this size
    // on the stack costs a page fault for each of its pages).
    constexpr size_t pieceSize = 65536;
    const std::unique_ptr<char[]> piece(new char[pieceSize]);
    for (;;) {
        const long long n = file.Read(piece.get(), pieceSize);
        if (n == 0) break;
        if (n < 0) {
            error = file.Error();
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

}  // namespace

std::string TempFileNameFor(const std::string& fileName, long pid, const std::string& letters) {
    return "." + fileName + TempMarker + std::to_string(pid) + "-" + letters;
}

int RemoveStaleTempFiles(const std::string& dir, const std::string& fileName) {
    namespace fs = std::filesystem;
    int removed = 0;
    std::vector<FolderEntry> entries;
    ListFolder(dir, entries);
    for (const FolderEntry& e : entries) {
        const std::string& name = e.name;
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
        const fs::path p = JoinPath(PathFromUtf8(dir), name);
        std::error_code ec;
        if (!fs::is_regular_file(fs::symlink_status(p, ec))) continue;
        if (fs::remove(p, ec)) ++removed;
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
        if (KindOfFile(newPath, false) != FileKind::Missing) continue;
        std::string why;
        if (RenameToNewName(path, newPath, why)) return true;
        error = "cannot move " + EscapedPath(path) + " aside: " + why;
        return false;
    }
    error = "cannot move " + EscapedPath(path) + " aside: every name is taken";
    return false;
}

bool WriteFileAtomically(const std::string& path, std::string_view data, std::string& error, WriteFailure* failure) {
    if (path.empty()) {
        error = "no file name";
        if (failure) *failure = WriteFailure::Other;
        return false;
    }
    return ReplaceFileContents(path, data, error, failure);
}

}  // namespace varnokel
