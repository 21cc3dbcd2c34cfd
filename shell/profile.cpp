/*
 * Parses settings-file bytes into a list of lines, each keeping its decoded UTF-8 text, its bytes
 * as read and its own line end, and writes them back. FromBytes must come first: it picks one
 * encoding for the whole file and records the byte order mark and the first line end, which Add
 * and ToBytes reuse later. Get and Set both walk the lines top to bottom, tracking the current
 * section with SectionOf and matching names with SameName. Set replaces one line's text, which
 * drops its read bytes, or inserts new lines through Add. ProfileString builds on Get to cut a
 * value to a CP932 byte width.
 */
#include "profile.h"

#include <cctype>

#include "text_files.h"

namespace varnokel {

namespace {

// Only spaces and tabs count as blanks; no CR can remain, because FromBytes splits lines at every
// CR and LF.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Both names are trimmed and compared byte by byte through std::tolower, so "  port " matches
// "Port"; the bytes of multi-byte characters must be equal after the same mapping.
bool SameName(std::string_view a, std::string_view b) {
    a = Trim(a);
    b = Trim(b);
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The section named by a "[name]" line.
std::optional<std::string_view> SectionOf(std::string_view line) {
    line = Trim(line);
    if (line.size() < 2 || line.front() != '[') return std::nullopt;
    const size_t close = line.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    // Text after the first "]" is ignored, so "[GraphStyle] ; note" gives "GraphStyle"; the name
    // is left untrimmed here because SameName trims it.
    return line.substr(1, close - 1);
}

bool IsComment(std::string_view line) {
    line = Trim(line);
    return !line.empty() && line.front() == ';';
}

}  // namespace

Profile Profile::FromBytes(std::string_view bytes, const std::function<bool(const std::string&)>& known) {
    Profile p;
    const std::string_view whole = bytes;
    // The mark is detected by whether WithoutBom shortened the bytes; the untouched bytes are kept
    // in whole for UserFileEncoding.
    p.utf8Mark_ = WithoutBom(bytes).size() != bytes.size();
    bytes = WithoutBom(bytes);
    std::vector<std::string_view> lines;
    // This first pass only gathers the non-empty lines, split at every CR or LF, so that the
    // encoding can be judged from their content before any line is decoded.
    for (size_t i = 0, start = 0; i <= bytes.size(); ++i) {
        if (i == bytes.size() || bytes[i] == '\n' || bytes[i] == '\r') {
            if (i > start) lines.push_back(bytes.substr(start, i - start));
            start = i + 1;
        }
    }
    const UserTextEncoding encoding = UserFileEncoding(whole, lines, known);
    size_t start = 0;
    bool styleSeen = false;
    for (size_t i = 0; i <= bytes.size(); ++i) {
        if (i == bytes.size() || bytes[i] == '\n' || bytes[i] == '\r') {
            // Worked: for "a\r\nb" the first end is CR LF, of length 2, and "b" at the end of the
            // data gets length 0; testing i + 1 < size first keeps bytes[i + 1] in range.
            const size_t endLength = i + 1 < bytes.size() && bytes[i] == '\r' && bytes[i + 1] == '\n' ? 2
                                     : i < bytes.size()                                               ? 1
                                                                                                      : 0;
            // Every terminated line is kept, even an empty one, so blank lines survive a save; an
            // empty tail after the last line end adds no line, so "a\r\n" holds one line, not two.
            if (i < bytes.size() || i > start) {
                const std::string_view raw = bytes.substr(start, i - start);
                p.lines_.push_back(
                    {DecodeUserField(raw, encoding, known), std::string(raw), std::string(bytes.substr(i, endLength))});
            }
            // New lines end as the file's first line does.
            if (!styleSeen && endLength > 0) {
                p.lineEnd_ = std::string(bytes.substr(i, endLength));
                styleSeen = true;
            }
            // Steps over the LF of a CR LF pair so that it does not end a second, empty line.
            i += endLength > 0 ? endLength - 1 : 0;
            start = i + 1;
        }
    }
    return p;
}

std::optional<std::string> Profile::Get(std::string_view section, std::string_view key) const {
    bool inSection = false;
    for (const Line& l : lines_) {
        const std::string& line = l.text;
        if (auto s = SectionOf(line)) {
            // A later header with the same name turns the section on again, so Get also searches
            // repeated sections; the first matching key wins.
            inSection = SameName(*s, section);
            continue;
        }
        if (!inSection || IsComment(line)) continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos || !SameName(std::string_view(line).substr(0, eq), key)) continue;
        std::string_view v = Trim(std::string_view(line).substr(eq + 1));
        // Only one pair of matching quotes is removed, after trimming; text inside the quotes
        // keeps its blanks, and a lone quote stays.
        if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
            v = v.substr(1, v.size() - 2);
        return std::string(v);
    }
    return std::nullopt;
}

void Profile::Set(std::string_view section, std::string_view key, std::string_view value) {
    const std::string entry = std::string(key) + "=" + std::string(value);
    bool inSection = false;
    std::optional<size_t> insertAt;  // after the last entry of the section
    for (size_t i = 0; i < lines_.size(); ++i) {
        const std::string& line = lines_[i].text;
        if (auto s = SectionOf(line)) {
            // Set stops at the end of the first matching section, so a key that exists only in a
            // later repeat of that section is added to the first one instead.
            if (inSection) break;
            inSection = SameName(*s, section);
            if (inSection) insertAt = i + 1;
            continue;
        }
        if (!inSection) continue;
        // Comments count for placement too, so a new key goes after the section's last non-blank
        // line and before any blank lines that separate it from the next section.
        if (!Trim(line).empty()) insertAt = i + 1;
        if (IsComment(line)) continue;
        const size_t eq = line.find('=');
        if (eq != std::string::npos && SameName(std::string_view(line).substr(0, eq), key)) {
            // An unchanged value keeps its bytes.
            if (line != entry) lines_[i] = {entry, std::nullopt, lines_[i].end};
            return;
        }
    }
    if (insertAt) {
        Add(*insertAt, entry);
        return;
    }
    // With no such section, a header and the entry are appended at the end of the file, both with
    // the file's first kind of line end.
    std::string header(1, '[');
    header += section;
    header += ']';
    Add(lines_.size(), std::move(header));
    Add(lines_.size(), entry);
}

void Profile::Add(size_t at, std::string text) {
    // New lines carry no read bytes, so ToBytes always encodes them.
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Line{std::move(text), std::nullopt, lineEnd_});
}

std::string Profile::ToBytes() const {
    std::string out;
    if (utf8Mark_) out = "\xEF\xBB\xBF";
    for (const Line& line : lines_) {
        std::string encoded;
        // When conversion to CP932 fails, the UTF-8 text is written as it is.
        if (line.raw)
            out += *line.raw;
        else if (utf8Mark_)
            out += line.text;
        else
            out += Utf8ToCp932(line.text, encoded) ? encoded : line.text;
        // Each line ends as it was read; a last line that had no end gets
        // one (the file's own kind of line end).
        out += line.end.empty() ? lineEnd_ : line.end;
    }
    return out;
}

std::string ProfileString(const Profile& p, std::string_view section, std::string_view key,
                          std::string_view defaultValue, size_t width) {
    std::string v = p.Get(section, key).value_or(std::string(defaultValue));
    if (width == 0) return v;
    // Cut at a character boundary so that the CP932 form has at most width bytes.
    std::string out;
    size_t bytes = 0;
    // Lead bytes from 0xF0 up start four-byte characters, from 0xE0 three and from 0xC0 two; any
    // other byte is taken alone, and a character cut off at the end of the value is clamped to
    // what is left.
    for (size_t i = 0; i < v.size();) {
        size_t n = 1;
        const auto c = static_cast<unsigned char>(v[i]);
        if (c >= 0xF0) n = 4;
        else if (c >= 0xE0) n = 3;
        else if (c >= 0xC0) n = 2;
        n = std::min(n, v.size() - i);
        const std::string ch = v.substr(i, n);
        std::string enc;
        Utf8ToCp932(ch, enc);
        // Worked: "0001965" at width 7 has seven one-byte digits and all fit; at width 1, a
        // character whose CP932 form takes two bytes is left out entirely and the result is empty.
        if (bytes + enc.size() > width) break;
        bytes += enc.size();
        out += ch;
        i += n;
    }
    return out;
}

}  // namespace varnokel
