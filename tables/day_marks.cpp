/*
 * Works out a day's angler marks from the day's high and low waters and a table of heights at
 * every minute. ComputeDayAtTheWater gathers the waters of the day and of up to three days on each
 * side, fills the minute heights over all of them, and passes both to ComputeDayMarks, and to
 * ComputeLevelDay when a level is given. The three- and seven-tenths marks take their times from
 * the waters alone. Slack edges, fastest hours and level crossings read the minute heights,
 * interpolated linearly between minutes.
 */
#include "day_marks.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "panel_text.h"
#include "tide.h"

namespace varnokel {

namespace {

constexpr double Minute = 1.0 / 60;

// Strictly inside the day: a water at exactly 0 or 24 h gets no slack span and ends no fastest
// hour.
bool InDay(double t) { return t > 0 && t < 24; }

// The index of the minute at or before t, and the time of an index.
long IndexAtOrBefore(const MinuteHeights& mh, double t) {
    // The 1e-9 stops a t that lies on a minute from flooring to the minute before through
    // rounding. The index may be negative or past the end, so callers clamp it.
    return static_cast<long>(std::floor((t - mh.first) * 60 + 1e-9));
}
double TimeOf(const MinuteHeights& mh, long k) { return mh.first + static_cast<double>(k) * Minute; }

// From t0, a minute at a time in the direction dir (+1 or -1), the time at
// which the height leaves h0 ± tol, found between the last minute inside
// and the first outside; the last time inside when the heights end first.
double SlackEdge(const MinuteHeights& mh, double t0, double h0, double tol, int dir) {
    // lastG is how far the height lies outside the band, negative inside. When the interpolated
    // height at t0 is already outside, t0 itself is the edge.
    double lastT = t0, lastG = std::fabs(mh.At(t0) - h0) - tol;
    if (lastG > 0) return t0;
    const long n = static_cast<long>(mh.heights.size());
    long k = IndexAtOrBefore(mh, t0);
    // Start at the first minute strictly beyond t0 in dir: forward that is always k + 1; backward,
    // k already lies before t0 unless t0 falls on it.
    if (dir > 0 || TimeOf(mh, k) >= t0) k += dir;
    for (; k >= 0 && k < n; k += dir) {
        const double t = TimeOf(mh, k);
        const double g = std::fabs(mh.heights[static_cast<size_t>(k)] - h0) - tol;
        // Linear between the two minutes: with lastG = -2 at 10:00 and g = 1 a minute later, the
        // edge is two thirds of the way on, at 10:00:40.
        if (g > 0) return lastT + (t - lastT) * (-lastG) / (g - lastG);
        lastT = t;
        lastG = g;
    }
    return lastT;
}

// Minutes of the day as "10:12" (1440 as "24:00").
std::string ClockText(long minutes) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%ld:%02ld", minutes / 60, minutes % 60);
    return buf;
}

}  // namespace

const char* MarkName(MarkKind kind) {
    switch (kind) {
        case MarkKind::RiseThree: return "上げ三分";
        case MarkKind::RiseSeven: return "上げ七分";
        case MarkKind::FallThree: return "下げ三分";
        case MarkKind::FallSeven: return "下げ七分";
    }
    // Reached only for a value outside the four kinds.
    return "";
}

const char* MarkLabel(MarkKind kind) {
    switch (kind) {
        case MarkKind::RiseThree: return "上3";
        case MarkKind::RiseSeven: return "上7";
        case MarkKind::FallThree: return "下3";
        case MarkKind::FallSeven: return "下7";
    }
    return "";
}

double MinuteHeights::At(double t) const {
    if (heights.empty()) return 0;
    const double x = (t - first) * 60;
    // Before the first minute, and for NaN (which fails x > 0), this gives the first height; at or
    // past the last minute it gives the last height.
    if (!(x > 0)) return heights.front();
    const size_t k = static_cast<size_t>(x);
    if (k + 1 >= heights.size()) return heights.back();
    const double f = x - static_cast<double>(k);
    return heights[k] + (heights[k + 1] - heights[k]) * f;
}

DayMarks ComputeDayMarks(const std::vector<TideWater>& waters, const MinuteHeights& mh) {
    DayMarks out;
    for (size_t i = 0; i + 1 < waters.size(); ++i) {
        const TideWater& a = waters[i];
        const TideWater& b = waters[i + 1];
        // Two waters of the same kind in a row bound no rise or fall, so they give no mark.
        if (a.high == b.high) continue;
        const double span = b.time - a.time;
        const MarkKind three = a.high ? MarkKind::FallThree : MarkKind::RiseThree;
        const MarkKind seven = a.high ? MarkKind::FallSeven : MarkKind::RiseSeven;
        // The marks split the time between the waters, not the heights: a low at 3:00 and a high
        // at 9:00 give 上げ三分 at 4:48 and 上げ七分 at 7:12. Marks outside 0..24 are dropped, and taking
        // the pairs in order keeps the list in time order.
        for (const auto& [kind, t] : {std::pair{three, a.time + 0.3 * span}, std::pair{seven, a.time + 0.7 * span}})
            if (t >= 0 && t < 24) out.marks.push_back({kind, t});
    }
    // Only waters with a neighbour on each side get a slack span, so the first and last entries of
    // waters get none.
    for (size_t i = 1; i + 1 < waters.size(); ++i) {
        const TideWater& w = waters[i];
        if (!InDay(w.time)) continue;
        const double range = std::min(std::fabs(w.height - waters[i - 1].height),
                                      std::fabs(w.height - waters[i + 1].height));
        // 5% of the smaller range to the two neighbours: a high of 180 cm between lows of 20 and
        // 60 cm has ranges of 160 and 120, so the band is ±6 cm.
        const double tol = 0.05 * range;
        out.slack.push_back({w.high, SlackEdge(mh, w.time, w.height, tol, -1), SlackEdge(mh, w.time, w.height, tol, +1)});
    }
    const long n = static_cast<long>(mh.heights.size());
    for (size_t i = 0; i + 1 < waters.size(); ++i) {
        const TideWater& a = waters[i];
        const TideWater& b = waters[i + 1];
        // A fastest hour belongs to the water that ends its rise or fall, so a rise that ends on
        // the next day is left to that day.
        if (!InDay(b.time) || a.high == b.high) continue;
        const bool rise = b.high;
        FastestHour f;
        f.rise = rise;
        // The rate divides by at least a minute, so two waters at the same time cannot divide by
        // zero.
        if (b.time - a.time <= 1) {
            f.from = a.time;
            f.to = b.time;
            f.cmPerHour = std::fabs(b.height - a.height) / std::max(b.time - a.time, Minute);
        } else {
            // Every whole minute from which the hour stays within the rise
            // or fall.
            long k = std::max(0L, IndexAtOrBefore(mh, a.time));
            if (TimeOf(mh, k) < a.time - 1e-9) ++k;
            // This keeps k + 60 inside the heights (n - 61 holds it at n - 1 at most) and at or
            // before the ending water.
            const long last = std::min(n - 61, IndexAtOrBefore(mh, b.time) - 60);
            double best = -1;
            for (; k <= last; ++k) {
                const double change = mh.heights[static_cast<size_t>(k + 60)] - mh.heights[static_cast<size_t>(k)];
                const double c = rise ? change : -change;
                // Strictly larger, so among equal hours the earliest one is kept.
                if (c > best) {
                    best = c;
                    f.from = TimeOf(mh, k);
                }
            }
            // Either no whole hour fits, or no hour moves the way of the rise or fall; the pair
            // then gets no fastest hour.
            if (best < 0) continue;
            f.to = f.from + 1;
            f.cmPerHour = best;
        }
        out.fastest.push_back(f);
    }
    return out;
}

LevelDay ComputeLevelDay(double level, const MinuteHeights& mh) {
    LevelDay day;
    day.height = level;
    const long k0 = std::max(0L, IndexAtOrBefore(mh, 0));
    const long k1 = std::min(static_cast<long>(mh.heights.size()) - 1, IndexAtOrBefore(mh, 24));
    double below = 0;
    for (long k = k0; k < k1; ++k) {
        const double h0 = mh.heights[static_cast<size_t>(k)], h1 = mh.heights[static_cast<size_t>(k + 1)];
        const double t0 = TimeOf(mh, k);
        // A height exactly at the level counts as below, which is what hoursBelow's "at or below"
        // means.
        const bool b0 = h0 <= level, b1 = h1 <= level;
        if (b0 == b1) {
            if (b0) below += Minute;
            continue;
        }
        // h0 and h1 lie on opposite sides of the level, so they differ and f falls within 0..1.
        // For example, h0 = 48, h1 = 52 and a level of 50 give f = 0.5: a rising crossing half a
        // minute on, with half a minute counted below.
        const double f = (level - h0) / (h1 - h0);
        const double t = t0 + f * Minute;
        day.crossings.push_back({t, b0});
        below += b0 ? f * Minute : (1 - f) * Minute;
    }
    day.hoursBelow = below;
    day.hoursAbove = 24 - below;
    return day;
}

bool ParseLevel(std::string_view text, double& value) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    double v = 0;
    const auto r = std::from_chars(text.data(), end, v, std::chars_format::fixed);
    // from_chars with fixed takes no exponent, no leading '+' and no spaces, and the whole text
    // must be used, so "12.5cm" fails. On any failure, value is left as it was.
    if (r.ec != std::errc() || r.ptr != end || !std::isfinite(v) || v < MinLevelCm || v > MaxLevelCm) return false;
    value = v == 0 ? 0 : v;  // no "-0"
    return true;
}

std::string LevelText(double level) {
    char buf[64];
    // Writes the shortest text that reads back as the same double; -0 is turned into 0 first.
    const auto r = std::to_chars(buf, buf + sizeof buf, level == 0 ? 0.0 : level);
    return std::string(buf, r.ptr);
}

std::vector<std::string> LevelSpanTexts(const LevelDay& day) {
    std::vector<std::string> lines;
    // Whole minutes as shown, so that the duration is the difference of the
    // two times written.
    std::vector<long> edges{0};
    for (const LevelCrossing& c : day.crossings) edges.push_back(std::lround(c.time * 60));
    edges.push_back(24 * 60);
    // The state of the first span: below when the first crossing goes up,
    // else as the hours say.
    bool below = day.crossings.empty() ? day.hoursBelow > 12 : day.crossings.front().up;
    const std::string level = LevelText(day.height) + "cm";
    for (size_t i = 0; i + 1 < edges.size(); ++i, below = !below) {
        const long from = edges[i], to = edges[i + 1];
        // Two crossings rounded to the same minute leave an empty span, which is skipped. The
        // state still flips, so the spans after it stay right.
        if (to <= from) continue;
        const long minutes = to - from;
        std::string line = level + (below ? "以下 " : "以上 ");
        line += ClockText(from) + "〜" + ClockText(to);
        line += "（";
        if (minutes >= 60) line += std::to_string(minutes / 60) + "時間";
        // Whole hours show no minutes ("3時間"), and under an hour only minutes are shown; 10:12 to
        // 13:40 is 208 minutes, "3時間28分".
        if (minutes % 60 != 0 || minutes < 60) line += std::to_string(minutes % 60) + "分";
        line += "）";
        lines.push_back(std::move(line));
    }
    return lines;
}

bool ComputeDayAtTheWater(const TideState& station, CalendarDate date, std::optional<double> level,
                          DayAtTheWater& out) {
    // out is reset first, so a false return leaves it empty. station is copied because SetUpOneDay
    // changes the state.
    out = {};
    if (!station.StationLoaded) return false;
    TideState st = station;
    // The waters of the day and of the days around it, each day by its own
    // scan (the numbers its table shows), until there is one on each side.
    std::vector<TideWater> before, day, after;
    auto watersOf = [&](int offset, std::vector<TideWater>& into) {
        SetUpOneDay(st, AddDaysTo(date, offset));
        const DayScan scan = ScanDay(st);
        // The offset puts the neighbouring days' waters on this day's clock: the previous day's
        // 18:45 becomes -5.25.
        for (const TurningRow& r : scan.rows) into.push_back({IsHighWater(scan, r), r.time + 24.0 * offset, r.height});
    };
    // Goes back a day at a time, up to three days, until a day has a water; each earlier day is
    // put in front to keep time order.
    for (int offset = -1; offset >= -3 && before.empty(); --offset) {
        std::vector<TideWater> earlier;
        watersOf(offset, earlier);
        before.insert(before.begin(), earlier.begin(), earlier.end());
    }
    for (int offset = 1; offset <= 3 && after.empty(); ++offset) watersOf(offset, after);
    // This day is scanned last, so st is left set up for the date itself, which is what the minute
    // heights below are computed from.
    watersOf(0, day);
    out.waters = before;
    out.waters.insert(out.waters.end(), day.begin(), day.end());
    out.waters.insert(out.waters.end(), after.begin(), after.end());

    // The heights by the day's own set-up, at each whole minute from a
    // minute before the first water to a minute after the last, and over the
    // whole day.
    double from = 0, to = 24;
    if (!out.waters.empty()) {
        from = std::min(from, out.waters.front().time);
        to = std::max(to, out.waters.back().time);
    }
    // Adds a minute of margin on each side: waters from -5.25 to 28.5 h give first = -316 and last
    // = 1711, which is 2028 heights, with heights[0] at -316/60 h.
    const long first = static_cast<long>(std::floor(from * 60)) - 1, last = static_cast<long>(std::ceil(to * 60)) + 1;
    out.heights.first = static_cast<double>(first) / 60;
    out.heights.heights.resize(static_cast<size_t>(last - first + 1));
    const long anchor = -first;  // 0 h
    SteppedHeights(st.Z0, ScanTerms(st, 0.0, Minute), static_cast<size_t>(anchor), out.heights.heights);

    out.marks = ComputeDayMarks(out.waters, out.heights);
    if (level) out.level = ComputeLevelDay(*level, out.heights);
    return true;
}

std::string MarkTimeText(double hours) {
    // A time on a neighbouring day names that day and shows its own clock: -0.5 gives 前日 with
    // 23.5, and 24.5 gives 翌日 with 0.5.
    if (hours < 0) return "前日" + PanelTime(hours + 24);
    if (hours >= 24) return "翌日" + PanelTime(hours - 24);
    return PanelTime(hours);
}

}  // namespace varnokel
