/*
 * Parses the agency's fixed-width daily tide lines and its tab-separated station list into
 * TableDay and StationEntry values. Both parsers split the text with Lines, read numbers with
 * IntField and stop at the first bad line. On failure they put the line's 1-based number and a
 * Quote of what was found into error.
 */
#include "jma_tables.h"

#include <charconv>
#include <cmath>

#include "angles.h"

namespace varnokel::portfit {

namespace {

// A right-aligned integer field: blanks, an optional minus sign, digits.
bool IntField(std::string_view f, int& v) {
    // Leading blanks are skipped and an all-blank field fails. from_chars must then reach the
    // field's end, so a trailing blank or a '+' fails. Example: " -5" gives -5.
    size_t i = 0;
    while (i < f.size() && f[i] == ' ') ++i;
    if (i == f.size()) return false;
    auto [p, ec] = std::from_chars(f.data() + i, f.data() + f.size(), v);
    return ec == std::errc() && p == f.data() + f.size();
}

// Returns views into text, so text must outlive them. A final newline adds no empty last line,
// while empty lines inside stay as empty entries.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::string Quote(std::string_view s) {
    std::string out = "\"";
    // Shows at most 40 bytes, with control characters as '?', and adds "..." inside the closing
    // quote when cut.
    for (char c : s.substr(0, 40)) out += (static_cast<unsigned char>(c) < 0x20 ? '?' : c);
    return out + (s.size() > 40 ? "...\"" : "\"");
}

}  // namespace

bool ParseTableFile(std::string_view text, std::string_view code, std::vector<TableDay>& days, std::string& error) {
    // days is filled line by line, so on failure it holds the days read before the bad line.
    days.clear();
    auto lines = Lines(text);
    if (lines.empty()) {
        error = "empty file";
        return false;
    }
    for (size_t n = 0; n < lines.size(); ++n) {
        std::string_view line = lines[n];
        std::string where = "line " + std::to_string(n + 1) + ": ";
        // Layout of the 136 columns: 24 three-character hourly heights (0..71), year, month and
        // day of two characters each (72..77), the station code (78..79), and eight
        // seven-character extremes (80..135).
        if (line.size() != 136) {
            error = where + "length " + std::to_string(line.size()) + ", not 136";
            return false;
        }
        TableDay d;
        for (int h = 0; h < 24; ++h) {
            if (!IntField(line.substr(3 * h, 3), d.hourly[h])) {
                error = where + "hour " + std::to_string(h) + " height " + Quote(line.substr(3 * h, 3));
                return false;
            }
        }
        int yy, mm, dd;
        if (!IntField(line.substr(72, 2), yy) || !IntField(line.substr(74, 2), mm) ||
            !IntField(line.substr(76, 2), dd) || yy < 0 || !IsValidDate(2000 + yy, mm, dd)) {
            error = where + "date " + Quote(line.substr(72, 6));
            return false;
        }
        d.year = static_cast<int16_t>(2000 + yy);
        d.month = static_cast<int16_t>(mm);
        d.day = static_cast<int16_t>(dd);
        if (line.substr(78, 2) != code) {
            error = where + "station code " + Quote(line.substr(78, 2)) + ", expected " + std::string(code);
            return false;
        }
        // Each day after the first must be exactly one day after the one before, so a gap or a
        // repeated day fails.
        if (!days.empty()) {
            int16_t y = days.back().year, m = days.back().month, da = days.back().day;
            AddDays(y, m, da, 1);
            if (y != d.year || m != d.month || da != d.day) {
                error = where + "date " + Quote(line.substr(72, 6)) + " does not follow the day before";
                return false;
            }
        }
        for (int k = 0; k < 8; ++k) {
            std::string_view f = line.substr(80 + 7 * k, 7);
            if (f.substr(0, 4) == "9999") continue;  // no such high or low water
            // Hour and minute, two characters each, blank-padded ("13 7" is 13:07).
            int hh, mi, height;
            // Height is columns 4..6 of the field.
            if (!IntField(f.substr(0, 2), hh) || !IntField(f.substr(2, 2), mi) || !IntField(f.substr(4, 3), height) ||
                hh < 0 || hh > 23 || mi < 0 || mi > 59) {
                // k 0..3 are high waters and 4..7 low waters; k % 4 + 1 numbers them 1..4 in the
                // message.
                error = where + (k < 4 ? "high" : "low") + " water " + std::to_string(k % 4 + 1) + " " + Quote(f);
                return false;
            }
            d.extremes.push_back({hh, mi, height, k < 4});
        }
        days.push_back(std::move(d));
    }
    return true;
}

bool ValidDegMin(std::string_view text, double& degMin) {
    std::string s(text);
    char* end = nullptr;
    if (s.empty()) return false;
    // degMin is set whenever the text parses, even if a later check fails.
    degMin = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size() || !std::isfinite(degMin)) return false;
    double a = std::fabs(degMin);
    // The fraction times 100 is the minutes. "35.39" gives 39 and passes; "35.60" gives 60 and
    // fails; "35.395" gives 39.5 and fails the whole-number test.
    double minutes = (a - std::floor(a)) * 100;
    return std::fabs(minutes - std::round(minutes)) < 1e-6 && std::round(minutes) < 60 && a <= 180;
}

bool ParseStationList(std::string_view text, std::vector<StationEntry>& stations, std::string& error) {
    stations.clear();
    auto lines = Lines(text);
    for (size_t n = 1; n < lines.size(); ++n) {
        if (lines[n].empty()) continue;
        std::vector<std::string_view> f;
        std::string_view rest = lines[n];
        // The line is split at every tab, so empty fields count and a line needs exactly five
        // tabs.
        for (size_t tab; (tab = rest.find('\t')) != std::string_view::npos; rest.remove_prefix(tab + 1))
            f.push_back(rest.substr(0, tab));
        f.push_back(rest);
        std::string where = "station list line " + std::to_string(n + 1) + ": ";
        if (f.size() != 6) {
            error = where + std::to_string(f.size()) + " fields, not 6";
            return false;
        }
        StationEntry e;
        e.code = std::string(f[0]);
        e.name = std::string(f[1]);
        e.prefecture = std::string(f[2]);
        double lat, lon;
        // Prefecture codes must be 1..47, and the latitude must be within 90 degrees on top of
        // ValidDegMin's limit of 180.
        if (e.code.size() != 2 || e.name.empty() || !IntField(f[3], e.jisCode) || e.jisCode < 1 ||
            e.jisCode > 47 || !ValidDegMin(f[4], lat) || !ValidDegMin(f[5], lon) || std::fabs(lat) > 90) {
            error = where + Quote(lines[n]);
            return false;
        }
        // The positions are kept as the listed text, not as the parsed numbers.
        e.latitude = std::string(f[4]);
        e.longitude = std::string(f[5]);
        stations.push_back(std::move(e));
    }
    if (stations.empty()) {
        error = "station list holds no station";
        return false;
    }
    return true;
}

}  // namespace varnokel::portfit
