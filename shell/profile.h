// Settings files in the private-profile format: "[section]" lines and
// "key=value" lines, in CP932, lines ending in CR LF (or as the file read
// ends them: LF or CR alone). Section and key names compare
// without regard to case; values are trimmed of surrounding blanks and
// quotes; lines starting with ";" are comments. Setting a value keeps every
// other line of the file as it was, byte for byte (a line that is not text
// in any encoding is written back exactly as read, never re-encoded, so a
// file cannot grow by being saved again).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnokel {

class Profile {
public:
    // Reads the bytes of a file: CP932, or UTF-8 as an editor may have saved
    // it. Where the bytes read both ways, the reading whose lines name more
    // things that exist wins (known is given each line as UTF-8; see
    // UserFileEncoding in text_files.h), CP932 when neither does.
    static Profile FromBytes(std::string_view bytes, const std::function<bool(const std::string&)>& known = {});

    // The value of a key (UTF-8), or nothing when the section or key is missing.
    std::optional<std::string> Get(std::string_view section, std::string_view key) const;
    // Replaces the key's value, or adds the key at the end of its section,
    // or the section at the end of the file.
    void Set(std::string_view section, std::string_view key, std::string_view value);
    // The file's bytes: each line read from the file and not set since as
    // it was read, and every line with the line end it was read with (new
    // lines, and a last line that had none, with the file's first kind of
    // line end, CR LF in a file without one); a line set by the program in CP932
    // (UTF-8 for a line with no CP932 form). A file that began with a UTF-8
    // byte order mark keeps it, and its set lines are written in UTF-8.
    std::string ToBytes() const;

private:
    struct Line {
        std::string text;                // UTF-8, without line end
        std::optional<std::string> raw;  // the bytes as read; nothing once set
        std::string end;                 // the line end as read ("\r\n", "\n", "\r"); empty for a new line
    };
    void Add(size_t at, std::string text);
    std::vector<Line> lines_;
    bool utf8Mark_ = false;  // the file began with a byte order mark
    std::string lineEnd_ = "\r\n";  // the file's first line end: for new lines
};

// The value as the program reads it: the default when missing, and at most
// width bytes of its CP932 form (0 = the whole value), never cutting a
// character in two.
std::string ProfileString(const Profile& p, std::string_view section, std::string_view key,
                          std::string_view defaultValue, size_t width);

}  // namespace varnokel
