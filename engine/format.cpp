#include "format.h"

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

size_t CharCount(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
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

    double scale = std::pow(10.0, decimals);
    // Decimal representation first, so that 0.05 stored as 0.04999.. still
    // rounds as written: take the value to 12 significant places before
    // rounding half away from zero.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.12g", std::fabs(value) * scale);
    double scaled = RoundHalfAway(std::strtod(buf, nullptr));
    bool negative = value < 0 && scaled != 0;

    std::snprintf(buf, sizeof buf, "%.0f", scaled);
    std::string digits = buf;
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
