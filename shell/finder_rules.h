// The rules of the finder of good low tides (ﾂｰﾙ → 干潮の良い日を探す) that
// need no widget: the choices it keeps in the settings file (the section
// "LowTideFinder", after the map's), the port named in its title, and the
// order of its list by any column. Plain C++.
#pragma once

#include <optional>
#include <string>

#include "level_windows.h"
#include "low_tides.h"
#include "profile.h"

namespace varnokel {

// What is searched for: low waters, or the spans at or below, or above, a level.
enum class FinderMode { Lows = 0, Below = 1, Above = 2 };

struct FinderSettings {
    FinderMode mode = FinderMode::Lows;
    int months = 3;         // LowTideMinMonths…LowTideMaxMonths
    int levelCm = 30;       // -1000…10000
    int hours = 0;          // 0…24 (0: any length)
    bool daylight = true;
    bool daysOff = false;
};

// The section's values; each one missing or not what it may be reads as
// its default. Nothing when the file has no such section (a finder never
// used), so that nothing is written for it.
std::optional<FinderSettings> ReadFinderSettings(const Profile& p);
// Writes the keys "Mode" (0 low waters, 1 below, 2 above), "Months",
// "Level" (cm), "Hours", "Daylight" and "DaysOff" (1 or 0).
void StoreFinderSettings(Profile& p, const FinderSettings& s);

// The finder's title and the line above its list, naming what is searched:
// "干潮の良い日を探す － 函館", "港：函館"; a place of one's own
// "地点：名前".
std::string FinderTitle(const std::string& stationName);
std::string FinderHeading(const std::string& stationName, bool place);

// The key a column of the list sorts by: for the date, the day and the
// time of the row (a date sorts as a date, the day's rows by time); for a
// time, the minutes it is given at ("翌日1:20" after "23:50", "*****" after
// every time); for heights and lengths, the number; for 潮名, 大潮 中潮
// 小潮 長潮 若潮 in that order. Low waters' columns: 日付, 時刻, 潮位,
// 潮名, 日の出, 日の入; windows': 日付, 開始, 終了, 長さ, 最低/最高, 潮名.
double LowTideSortKey(const LowTideFound& f, int column);
double LevelWindowSortKey(const LevelWindow& w, int column);

}  // namespace varnokel
