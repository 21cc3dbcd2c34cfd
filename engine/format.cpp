#include "format.h"
#include "platform.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace varnokel {

double RoundHalfEven(double v) {
    double f = std::floor(v);
    double diff = v - f;
    if (diff > 0.5) return f + 1;
    if (diff < 0.5) return f;
    return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

double RoundHalfAway(double v) { return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5); }

void AppendIsoDate(std::string& out, int year, int month, int day) {
    if (year < 0 || year > 9999 || month < 0 || month > 99 || day < 0 || day > 99) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
        out += buf;
        return;
    }
    const char text[10] = {static_cast<char>('0' + year / 1000),    static_cast<char>('0' + year / 100 % 10),
                           static_cast<char>('0' + year / 10 % 10), static_cast<char>('0' + year % 10),
                           '-',
                           static_cast<char>('0' + month / 10),     static_cast<char>('0' + month % 10),
                           '-',
                           static_cast<char>('0' + day / 10),       static_cast<char>('0' + day % 10)};
    out.append(text, sizeof text);
}

size_t CharCount(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

namespace {

// Length of the well-formed UTF-8 sequence at s[i], or 0 when it is not
// one; then bad holds how many bytes belong to the ill-formed start (at
// least one).
size_t Utf8Sequence(std::string_view s, size_t i, size_t& bad) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    bad = 1;
    if (c < 0x80) return 1;
    size_t n;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c == 0xE0) n = 3, lo = 0xA0;            // no overlong forms
    else if (c == 0xED) n = 3, hi = 0x9F;            // no surrogates
    else if (c >= 0xE1 && c <= 0xEF) n = 3;
    else if (c == 0xF0) n = 4, lo = 0x90;            // no overlong forms
    else if (c == 0xF4) n = 4, hi = 0x8F;            // nothing past U+10FFFF
    else if (c >= 0xF1 && c <= 0xF3) n = 4;
    else return 0;
    for (size_t k = 1; k < n; ++k) {
        if (i + k >= s.size()) return 0;
        const unsigned char b = byte(i + k);
        if (k == 1 ? (b < lo || b > hi) : (b & 0xC0) != 0x80) return 0;
        bad = k + 1;
    }
    return n;
}

}  // namespace

bool IsValidUtf8(std::string_view s) {
    for (size_t i = 0, bad; i < s.size();) {
        const size_t n = Utf8Sequence(s, i, bad);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string ToValidUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0, bad; i < s.size();) {
        const size_t n = Utf8Sequence(s, i, bad);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            i += bad;
        } else {
            out.append(s.substr(i, n));
            i += n;
        }
    }
    return out;
}

namespace {

// The code point of one well-formed UTF-8 character when it is a
// bidirectional format character (U+061C, U+200E, U+200F, U+202A–U+202E,
// U+2066–U+2069), else 0.
char32_t BidiFormatCharacter(std::string_view ch) {
    char32_t cp = 0;
    if (ch.size() == 2) {
        cp = (static_cast<char32_t>(static_cast<unsigned char>(ch[0]) & 0x1F) << 6) |
             (static_cast<unsigned char>(ch[1]) & 0x3F);
    } else if (ch.size() == 3) {
        cp = (static_cast<char32_t>(static_cast<unsigned char>(ch[0]) & 0x0F) << 12) |
             (static_cast<char32_t>(static_cast<unsigned char>(ch[1]) & 0x3F) << 6) |
             (static_cast<unsigned char>(ch[2]) & 0x3F);
    } else {
        return 0;
    }
    const bool bidi = cp == 0x061C || cp == 0x200E || cp == 0x200F || (cp >= 0x202A && cp <= 0x202E) ||
                      (cp >= 0x2066 && cp <= 0x2069);
    return bidi ? cp : 0;
}

std::string Escaped(std::string_view s, size_t maxChars, bool doubleBackslash) {
    std::string out;
    size_t chars = 0;
    auto hex = [&](unsigned char b) {
        static const char digits[] = "0123456789ABCDEF";
        out += "\\x";
        out += digits[b >> 4];
        out += digits[b & 15];
    };
    for (size_t i = 0, bad; i < s.size();) {
        if (maxChars > 0 && chars == maxChars) {
            out += "...";
            break;
        }
        ++chars;
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const size_t n = Utf8Sequence(s, i, bad);
        if (n == 0) {
            hex(c);
            ++i;
        } else if (n == 1) {
            if (c == '\n') out += "\\n";
            else if (c == '\t') out += "\\t";
            else if (c == '\r') out += "\\r";
            else if (c == '\\') out += doubleBackslash ? "\\\\" : "\\";
            else if (c < 0x20 || c == 0x7F) hex(c);
            else out += static_cast<char>(c);
            ++i;
        } else if (c == 0xC2 && static_cast<unsigned char>(s[i + 1]) < 0xA0) {
            hex(c);  // a C1 control character (U+0080..U+009F)
            hex(static_cast<unsigned char>(s[i + 1]));
            i += 2;
        } else if (const char32_t cp = BidiFormatCharacter(s.substr(i, n)); cp != 0) {
            // A mark that would turn the rest of the message around.
            char b[16];
            std::snprintf(b, sizeof b, "\\u%04X", static_cast<unsigned>(cp));
            out += b;
            i += n;
        } else {
            out.append(s.substr(i, n));
            i += n;
        }
    }
    return out;
}

}  // namespace

std::string EscapedText(std::string_view s, size_t maxChars) { return Escaped(s, maxChars, true); }

std::string EscapedPath(std::string_view path) {
    // As the system writes it, each separator once.
    const std::string native = NativePathText(path);
    path = native;
    // Characters counted by their first bytes; a stray continuation byte
    // counts with the character before it, which only shortens the end.
    constexpr size_t Head = PathShownChars / 2, Tail = PathShownChars - Head;
    size_t chars = 0;
    for (const char c : path)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++chars;
    if (chars <= PathShownChars + 3) return Escaped(path, 0, false);
    size_t tailStart = path.size();
    for (size_t n = 0; tailStart > 0 && n < Tail;)
        if ((static_cast<unsigned char>(path[--tailStart]) & 0xC0) != 0x80) ++n;
    return Escaped(path, Head, false) + Escaped(path.substr(tailStart), 0, false);
}

std::string FormatNumber(double value, std::string_view pattern) {
    // The numeric section runs from the first to the last digit placeholder.
    size_t first = pattern.find_first_of("#0");
    if (first == std::string_view::npos) return std::string(pattern);
    size_t last = pattern.find_last_of("#0");
    std::string_view prefix = pattern.substr(0, first);
    std::string_view body = pattern.substr(first, last - first + 1);
    std::string_view suffix = pattern.substr(last + 1);

    size_t dot = body.find('.');
    std::string_view intPart = body.substr(0, dot);
    std::string_view fracPart = dot == std::string_view::npos ? std::string_view{} : body.substr(dot + 1);
    int decimals = 0;
    for (char c : fracPart)
        if (c == '0' || c == '#') ++decimals;
    size_t firstZero = intPart.find('0');
    int minInt = 0;
    if (firstZero != std::string_view::npos)
        for (size_t i = firstZero; i < intPart.size(); ++i)
            if (intPart[i] == '0' || intPart[i] == '#') ++minInt;

    static const double powersOfTen[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    const double scale = decimals < 9 ? powersOfTen[decimals] : std::pow(10.0, decimals);
    // Decimal representation first, so that 0.05 stored as 0.04999.. still
    // rounds as written: take the value to 12 significant places before
    // rounding half away from zero. (std::to_chars writes what printf's
    // "%.12g" and "%.0f" write in the C locale, std::from_chars reads as
    // strtod does there, whatever the locale of the program.)
    // Below 1e6, 12 significant places are within 5e-7 of the value: when
    // its fraction is further than 1e-6 from a half, rounding the 12 places
    // gives what rounding the value gives, and the digits need not be made.
    char buf[DBL_MAX_10_EXP + 8];
    std::to_chars_result r{};
    const double magnitude = std::fabs(value) * scale;
    double scaled;
    if (magnitude < 1e6 && std::fabs(magnitude - std::floor(magnitude) - 0.5) > 1e-6) {
        scaled = std::floor(magnitude + 0.5);
    } else {
        r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::general, 12);
        double rounded = 0;
        std::from_chars(buf, r.ptr, rounded);
        scaled = RoundHalfAway(rounded);
    }
    bool negative = value < 0 && scaled != 0;

    // A whole number below 1e18 is written as the integer it is (the same
    // digits as "%.0f"); larger ones, infinity and NaN as "%.0f" writes them.
    if (scaled < 1e18) r = std::to_chars(buf, buf + sizeof buf, static_cast<unsigned long long>(scaled));
    else r = std::to_chars(buf, buf + sizeof buf, scaled, std::chars_format::fixed, 0);
    std::string digits(buf, r.ptr);
    if (static_cast<int>(digits.size()) < decimals + 1)
        digits.insert(0, static_cast<size_t>(decimals + 1) - digits.size(), '0');
    std::string ip = digits.substr(0, digits.size() - decimals);
    std::string fp = digits.substr(digits.size() - decimals);
    // Integer digits: drop insignificant zeros, then pad to the '0' count.
    size_t nz = ip.find_first_not_of('0');
    ip = nz == std::string::npos ? "" : ip.substr(nz);
    if (static_cast<int>(ip.size()) < minInt) ip.insert(0, minInt - ip.size(), '0');

    std::string out(prefix);
    if (negative) out += '-';
    out += ip;
    if (dot != std::string_view::npos) {
        out += '.';
        out += fp;
    }
    out += suffix;
    return out;
}

std::string FormatText(std::string_view text, std::string_view pattern) {
    size_t slots = 0;
    for (char c : pattern)
        if (c == '@') ++slots;
    size_t len = CharCount(text);
    std::string padded;
    if (len < slots) padded.assign(slots - len, ' ');
    padded += text;
    if (slots == 0) return std::string(pattern);
    // Fill the '@' positions from the right; text longer than the slots is
    // shown whole in front of the first one.
    std::string out;
    // Split padded into characters.
    std::vector<std::string_view> chars;
    for (size_t i = 0; i < padded.size();) {
        size_t j = i + 1;
        while (j < padded.size() && (static_cast<unsigned char>(padded[j]) & 0xC0) == 0x80) ++j;
        chars.emplace_back(padded.data() + i, j - i);
        i = j;
    }
    size_t extra = chars.size() - slots;
    size_t next = 0;
    bool firstSlot = true;
    for (char c : pattern) {
        if (c != '@') {
            out += c;
            continue;
        }
        if (firstSlot) {
            for (; next < extra; ++next) out += chars[next];
            firstSlot = false;
        }
        out += chars[next++];
    }
    return out;
}

}  // namespace varnokel
