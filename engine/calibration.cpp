/*
 * Reads a user's CSV of observed high and low waters and fits it to a loaded standard port. Each
 * observation is paired with the nearest water of the same kind among the port's one-day tables of
 * the day before, the day and the day after, each computed on a copy of the station state. The
 * mean time difference per kind gives hwMinutes and lwMinutes, and a least-squares line observed =
 * a + b × standard over the pairs with heights gives ratio and mean level. ParseObservations
 * produces the observations that Calibrate takes.
 */
#include "calibration.h"

#include <cmath>
#include <limits>

#include "angles.h"
#include "arguments.h"
#include "format.h"
#include "place.h"
#include "portfile.h"
#include "text_files.h"
#include "tide.h"

namespace varnokel {

namespace {

// A text of the file as a message quotes it.
std::string Quoted(std::string_view text) {
    std::string q(1, '"');
    q += EscapedText(text, 20);
    q += '"';
    return q;
}

// Only ASCII digits, no sign, from one up to most characters, so v cannot overflow for the widths
// used here.
bool Digits(std::string_view s, size_t most, int& v) {
    if (s.empty() || s.size() > most) return false;
    v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    return true;
}

// The separator is '/' when any slash occurs, else '-'; "2024/6/1" parses, while a mix like
// "2024-6/1" fails, its year part "2024-6" not being digits.
bool DateOf(const std::string& s, Observation& o) {
    const char sep = s.find('/') != std::string::npos ? '/' : '-';
    const size_t a = s.find(sep), b = a == std::string::npos ? a : s.find(sep, a + 1);
    int y, m, d;
    if (b == std::string::npos || !Digits(std::string_view(s).substr(0, a), 4, y) ||
        !Digits(std::string_view(s).substr(a + 1, b - a - 1), 2, m) || !Digits(std::string_view(s).substr(b + 1), 2, d) ||
        !IsValidDate(y, m, d))
        return false;
    o.year = static_cast<int16_t>(y);
    o.month = static_cast<int16_t>(m);
    o.day = static_cast<int16_t>(d);
    return true;
}

// One or two hour digits and exactly two minute digits: "7:05" gives 425, "7:5" is rejected.
bool TimeOf(const std::string& s, Observation& o) {
    const size_t c = s.find(':');
    int h, m;
    if (c == std::string::npos || !Digits(std::string_view(s).substr(0, c), 2, h) ||
        std::string_view(s).substr(c + 1).size() != 2 || !Digits(std::string_view(s).substr(c + 1), 2, m) || h > 23 ||
        m > 59)
        return false;
    o.minute = h * 60 + m;
    return true;
}

// time is counted from 0 h of the observation's date, so a water at 23:10 on the day before has
// time -0.833, dayOffset -1 and dayTime 23.167.
struct Water {
    double time;  // hours from 0 h of the observation's date
    double height;
    bool high;
    int dayOffset;
    double dayTime;
};

// The standard port's waters of the day before, the day and the day after,
// each from its own day set-up, as the one-day table lists them.
std::vector<Water> WatersAround(const TideState& station, int16_t y, int16_t m, int16_t d) {
    std::vector<Water> out;
    for (int k = -1; k <= 1; ++k) {
        int16_t yy = y, mm = m, dd = d;
        AddDays(yy, mm, dd, k);
        TideState st = station;
        DaySetUp(st, yy, mm, dd);
        StationSetUp(st, false);
        const DayScan scan = ScanDay(st);
        for (const TurningRow& r : scan.rows) {
            // Reads the three samples just before sampleIndex, so each row's index is taken to be
            // at least 3; a water is high when the heights there rise, or stay level and then
            // fall.
            const size_t i = static_cast<size_t>(r.sampleIndex);
            const double rise = scan.samples[i - 2].height - scan.samples[i - 3].height;
            const double fall = scan.samples[i - 1].height - scan.samples[i - 2].height;
            out.push_back({r.time + 24 * k, r.height, rise > 0 || (rise == 0 && fall < 0), k, r.time});
        }
    }
    return out;
}

}  // namespace

// The encoding is judged once over all bytes and the BOM is dropped; lines split on \n with a
// trailing \r removed. Blank lines and a first-line 日付 header are skipped, and the first bad line
// stops parsing, with out keeping the rows read before it.
bool ParseObservations(std::string_view bytes, std::vector<Observation>& out, std::string& error) {
    out.clear();
    const UserTextEncoding encoding = UserFileEncoding(bytes);
    const std::string_view text = WithoutBom(bytes);
    int number = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(start, end - start);
        start = end + 1;
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        // Blank and header lines are counted too, so messages name the file's own line numbers.
        ++number;
        const std::string line = DecodeUserLine(raw, encoding);
        const std::vector<std::string> f = CsvLineFields(line);
        if (f.size() == 1 && f[0].empty()) continue;
        if (number == 1 && f[0] == "日付") continue;
        Observation o;
        o.lineNumber = number;
        auto bad = [&](const std::string& why) {
            error = "line ";
            error += std::to_string(number);
            error += ": ";
            error += why;
            return false;
        };
        // A fourth field that is empty means no height was observed.
        if (f.size() < 3 || f.size() > 4) return bad("not 日付,時刻,種類,潮位 (" + std::to_string(f.size()) + " fields)");
        if (!DateOf(f[0], o)) return bad(Quoted(f[0]) + " is not a date YYYY-MM-DD");
        if (!TimeOf(f[1], o)) return bad(Quoted(f[1]) + " is not a time H:MM");
        if (f[2] == "満潮")
            o.high = true;
        else if (f[2] != "干潮")
            return bad(Quoted(f[2]) + " is not 満潮 or 干潮");
        if (f.size() == 4 && !f[3].empty()) {
            if (!ParseDecimal(f[3], o.height) || std::fabs(o.height) > MaxHeightCm)
                return bad(Quoted(f[3]) + " is not a height in cm");
            o.heightGiven = true;
        }
        out.push_back(o);
    }
    return true;
}

bool Calibrate(const TideState& station, const std::vector<Observation>& observations, Calibration& out,
               std::string& error) {
    out = Calibration{};
    if (!station.StationLoaded) {
        error = "no standard port is loaded";
        return false;
    }
    int highs = 0, lows = 0;
    // Both kinds are needed because the mean differences divide by each count.
    for (const Observation& o : observations) (o.high ? highs : lows)++;
    if (highs == 0 || lows == 0) {
        error = "too few observations: at least one 満潮 and one 干潮 are needed (" + std::to_string(highs) +
                " 満潮, " + std::to_string(lows) + " 干潮)";
        return false;
    }
    double sum[2] = {0, 0};
    for (const Observation& o : observations) {
        const double t = o.minute / 60.0;
        const Water* best = nullptr;
        // One day's waters serve every observation of that date.
        const std::vector<Water> waters = WatersAround(station, o.year, o.month, o.day);
        for (const Water& w : waters)
            if (w.high == o.high && (!best || std::fabs(w.time - t) < std::fabs(best->time - t))) best = &w;
        // The distance is compared in minutes against MaxPlaceTimeDifference.
        if (!best || std::fabs(best->time - t) * 60 > MaxPlaceTimeDifference) {
            error = "line " + std::to_string(o.lineNumber) + ": no " + (o.high ? "満潮" : "干潮") +
                    " of the standard port within 720 minutes; the observation cannot be paired";
            return false;
        }
        CalibrationPair p;
        p.observed = o;
        p.year = o.year;
        p.month = o.month;
        p.day = o.day;
        // The pair's date and time are those of the standard water on its own day.
        AddDays(p.year, p.month, p.day, best->dayOffset);
        p.time = best->dayTime;
        p.height = best->height;
        // Positive when the observation is later: observed 10:30 against 10:05 gives +25.
        p.minutes = (t - best->time) * 60;
        sum[o.high ? 0 : 1] += p.minutes;
        out.pairs.push_back(p);
    }
    // lround rounds halves away from zero: a mean of 12.5 gives 13, -12.5 gives -13.
    out.hwMinutes = static_cast<int>(std::lround(sum[0] / highs));
    out.lwMinutes = static_cast<int>(std::lround(sum[1] / lows));
    // The heights: observed = a + b × standard.
    double n = 0, sx = 0, sy = 0;
    for (const CalibrationPair& p : out.pairs)
        if (p.observed.heightGiven) {
            ++n;
            sx += p.height;
            sy += p.observed.height;
        }
    double a = 0, b = 1;
    double sxx = 0, sxy = 0;
    if (n > 0) {
        const double mx = sx / n, my = sy / n;
        for (const CalibrationPair& p : out.pairs)
            if (p.observed.heightGiven) {
                sxx += (p.height - mx) * (p.height - mx);
                sxy += (p.height - mx) * (p.observed.height - my);
            }
        // With fewer than two heights, or all standard heights equal, the slope stays 1; with no
        // heights at all a = 0 and b = 1.
        if (n >= 2 && sxx > 1e-9) {
            b = sxy / sxx;
            a = my - b * mx;
        } else {
            b = 1;
            a = my - mx;  // the mean difference
        }
    }
    out.ratio = b;
    // The standard port's Z0 mapped through the fitted line.
    out.meanLevel = a + b * station.Z0;
    for (CalibrationPair& p : out.pairs) {
        // Residuals are taken against the rounded mean that is reported.
        p.residualMinutes = p.minutes - (p.observed.high ? out.hwMinutes : out.lwMinutes);
        if (p.observed.heightGiven) {
            p.heightResidual = true;
            p.residualCm = p.observed.height - (a + b * p.height);
        }
    }
    return true;
}

std::string ObservationDateText(int year, int month, int day) {
    std::string s;
    AppendIsoDate(s, year, month, day);
    return s;
}

std::string ObservationTimeText(double hours) {
    // Rounded to the minute with only the minutes zero-padded: 9.999 hours gives 600 minutes,
    // shown as "10:00".
    const int m = static_cast<int>(std::lround(hours * 60));
    return std::to_string(m / 60) + ":" + (m % 60 < 10 ? "0" : "") + std::to_string(m % 60);
}

}  // namespace varnokel
