/*
 * Reads and writes the finder's choices in the LowTideFinder section of the profile, builds its
 * title and heading, and turns a list row and column into a numeric sort key. Each key is read and
 * checked on its own through Whole, so one bad value falls back to its default without losing the
 * others. Sort keys are doubles, so dates, clock times, heights and tide names all compare as one
 * type.
 */
#include "finder_rules.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "tide_tables.h"

namespace varnokel {

namespace {

constexpr const char* Section = "LowTideFinder";

// A whole number within lo…hi and nothing else.
std::optional<int> Whole(const Profile& p, const char* key, int lo, int hi) {
    const std::optional<std::string> v = p.Get(Section, key);
    if (!v || v->empty()) return std::nullopt;
    int x = 0;
    const char* end = v->data() + v->size();
    // from_chars must use up the whole text. "12x" stops early and is rejected, and so is a
    // leading '+' or space, which from_chars does not accept.
    const auto r = std::from_chars(v->data(), end, x);
    if (r.ec != std::errc() || r.ptr != end || x < lo || x > hi) return std::nullopt;
    return x;
}

// "1" or "0".
std::optional<bool> Flag(const Profile& p, const char* key) {
    const std::optional<int> v = Whole(p, key, 0, 1);
    if (!v) return std::nullopt;
    return *v == 1;
}

// Minutes of a time as the list writes it ("4:25" → 265, "翌日1:20" →
// 1520, "2日後0:10" → 2890); "*****" and anything else after every time.
double ClockKey(const std::string& text) {
    constexpr double Never = 1e9;
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return Never;
    size_t start = colon;
    while (start > 0 && text[start - 1] >= '0' && text[start - 1] <= '9') --start;
    if (start == colon) return Never;
    // Example: for "翌日1:20", start is at '1', and the two atoi calls stop at the first non-digit,
    // giving 60 + 20 = 80. The 翌日 prefix then adds 1440.
    double minutes = std::atoi(text.c_str() + start) * 60 + std::atoi(text.c_str() + colon + 1);
    const std::string before = text.substr(0, start);
    if (before == "翌日") minutes += 1440;
    else if (!before.empty()) minutes += 1440.0 * std::atoi(before.c_str());
    return minutes;
}

double TideKindKey(const std::string& kind) {
    const char* order[] = {"大潮", "中潮", "小潮", "長潮", "若潮"};
    for (int i = 0; i < 5; ++i)
        if (kind == order[i]) return i;
    return 5;
}

double DayKey(const CalendarDate& d) { return static_cast<double>(DaysBetween({2000, 1, 1}, d)); }

}  // namespace

std::optional<FinderSettings> ReadFinderSettings(const Profile& p) {
    // The result is nothing only when none of the six keys exists. One key that is present, even
    // an invalid one, gives settings with defaults for the rest.
    if (!p.Get(Section, "Mode") && !p.Get(Section, "Months") && !p.Get(Section, "Level") &&
        !p.Get(Section, "Hours") && !p.Get(Section, "Daylight") && !p.Get(Section, "DaysOff"))
        return std::nullopt;
    FinderSettings s;
    if (const auto v = Whole(p, "Mode", 0, 2)) s.mode = static_cast<FinderMode>(*v);
    if (const auto v = Whole(p, "Months", LowTideMinMonths, LowTideMaxMonths)) s.months = *v;
    if (const auto v = Whole(p, "Level", static_cast<int>(LowTideMinBelow), static_cast<int>(LowTideMaxBelow)))
        s.levelCm = *v;
    if (const auto v = Whole(p, "Hours", 0, static_cast<int>(LevelWindowMaxHours))) s.hours = *v;
    if (const auto v = Flag(p, "Daylight")) s.daylight = *v;
    if (const auto v = Flag(p, "DaysOff")) s.daysOff = *v;
    return s;
}

void StoreFinderSettings(Profile& p, const FinderSettings& s) {
    p.Set(Section, "Mode", std::to_string(static_cast<int>(s.mode)));
    p.Set(Section, "Months", std::to_string(s.months));
    p.Set(Section, "Level", std::to_string(s.levelCm));
    p.Set(Section, "Hours", std::to_string(s.hours));
    p.Set(Section, "Daylight", s.daylight ? "1" : "0");
    p.Set(Section, "DaysOff", s.daysOff ? "1" : "0");
}

std::string FinderTitle(const std::string& stationName) {
    return stationName.empty() ? "干潮の良い日を探す" : "干潮の良い日を探す － " + stationName;
}

std::string FinderHeading(const std::string& stationName, bool place) {
    return (place ? "地点：" : "港：") + stationName;
}

double LowTideSortKey(const LowTideFound& f, int column) {
    switch (column) {
        // The time adds a fraction to the day number, as minutes over 2880: 4:25 adds about 0.09
        // and 翌日23:59 about 0.9997. Rows of one day stay in time order and below the next day.
        case 0: return DayKey(f.date) + ClockKey(f.timeText) / 1440.0 / 2;
        case 1: return ClockKey(f.timeText);
        // strtod reads the leading number and gives 0 when the text has none.
        case 2: return std::strtod(f.heightText.c_str(), nullptr);
        case 3: return TideKindKey(f.tideKind);
        case 4: return ClockKey(f.sunriseText);
        case 5: return ClockKey(f.sunsetText);
        default: return 0;
    }
}

double LevelWindowSortKey(const LevelWindow& w, int column) {
    switch (column) {
        case 0: return DayKey(w.date) + ClockKey(w.fromText) / 1440.0 / 2;
        case 1: return ClockKey(w.fromText);
        case 2: return ClockKey(w.toText);
        // The length in minutes from the two clock keys: 23:30 to 翌日1:00 gives 1500 - 1410 = 90.
        case 3: return ClockKey(w.toText) - ClockKey(w.fromText);
        case 4: return std::strtod(w.extremeText.c_str(), nullptr);
        case 5: return TideKindKey(w.tideKind);
        default: return 0;
    }
}

}  // namespace varnokel
