// What an angler reads off a day's tide: the marks at three and seven
// tenths of each rise and fall (上げ三分, 上げ七分, 下げ三分, 下げ七分), the
// slack water around each high and low water (潮止まり), the fastest hour of
// each rise and fall, and when the tide crosses a level of one's own.
// Plain C++ over the engine's heights and the day's high and low waters;
// the table command, the one-day and seven-day views and the window all
// call these.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tide_tables.h"

namespace varnokel {

// A high or low water in the hours of the day the marks are for (the
// previous day's waters before 0, the next day's after 24).
struct TideWater {
    bool high = false;
    double time = 0;    // zone hours
    double height = 0;  // cm
};

enum class MarkKind { RiseThree, RiseSeven, FallThree, FallSeven };
// "上げ三分", "上げ七分", "下げ三分", "下げ七分"; the short labels of the
// graph "上3", "上7", "下3", "下7".
const char* MarkName(MarkKind kind);
const char* MarkLabel(MarkKind kind);

struct TideMark {
    MarkKind kind = MarkKind::RiseThree;
    double time = 0;  // zone hours, 0 <= time < 24
};

// 潮止まり around a water of the day: from and to may lie before 0 or after 24.
struct SlackSpan {
    bool high = false;
    double from = 0, to = 0;
};

// The sixty minutes of a rise or fall with the largest change.
struct FastestHour {
    bool rise = false;
    double from = 0, to = 0;  // zone hours; from may lie before 0
    double cmPerHour = 0;     // the change in that hour, positive
};

struct DayMarks {
    std::vector<TideMark> marks;       // in time order
    std::vector<SlackSpan> slack;      // one per water of the day
    std::vector<FastestHour> fastest;  // one per rise or fall ending at a water of the day
};

// Heights at evenly spaced minutes from first (zone hours) on.
struct MinuteHeights {
    double first = 0;  // zone hours of heights[0]
    std::vector<double> heights;
    double At(double t) const;  // linear between the minutes, clamped at the ends
};

// The marks of a day from its waters and those around it (in time order,
// at least one before the day's first water and one after its last) and
// the heights at each minute over all of them.
DayMarks ComputeDayMarks(const std::vector<TideWater>& waters, const MinuteHeights& heights);

// A level of one's own and the day's tide against it.
struct LevelCrossing {
    double time = 0;  // zone hours
    bool up = false;  // rising through the level (from below to above)
};
struct LevelDay {
    double height = 0;  // cm
    std::vector<LevelCrossing> crossings;  // in 0 .. 24, in time order
    double hoursBelow = 0, hoursAbove = 0;  // at or below, above; they add up to 24
};
LevelDay ComputeLevelDay(double level, const MinuteHeights& heights);

// The limits of a level and its text: a plain decimal number ("50",
// "-12.5") from -1000 to 10000; false for anything else.
inline constexpr double MinLevelCm = -1000, MaxLevelCm = 10000;
bool ParseLevel(std::string_view text, double& value);
// A level as it is written back ("50", "-12.5").
std::string LevelText(double level);

// The spans of the day below and above the level, as the panel lists them:
// 「50cm以下 10:12〜13:40（3時間28分）」.
std::vector<std::string> LevelSpanTexts(const LevelDay& day);

// Everything for one day of the port loaded in station: the waters of the
// day and its neighbours (each from its own day's scan), the marks, and the
// level's crossings when a level is given.
struct DayAtTheWater {
    std::vector<TideWater> waters;  // from the previous day's to the next day's
    MinuteHeights heights;          // each minute over the waters (and over the whole day)
    DayMarks marks;
    std::optional<LevelDay> level;
};
// False when no port is loaded. The state is copied.
bool ComputeDayAtTheWater(const TideState& station, CalendarDate date, std::optional<double> level,
                          DayAtTheWater& out);

// A time of day as the table writes it: "5:07"; before 0 or after 24 with
// the day named: "前日23:40", "翌日0:20".
std::string MarkTimeText(double hours);

}  // namespace varnokel
