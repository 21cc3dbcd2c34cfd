// The present on the graph: a line at the present time of the port's zone
// on the one-day view of that day (with the present height, 上げ潮 or
// 下げ潮 and the time to the next high or low water beside it) and on the
// seven-day view holding that day. Drawn through the graph surface on a
// surface of its own over the view, so that the line moves without the
// view being drawn again; a view without a present instant draws nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "graph_surface.h"
#include "tide_state.h"
#include "tide_tables.h"

namespace varnokel {

// A moment in the port's zone time, to the minute.
struct NowInstant {
    CalendarDate date;
    int minute = 0;  // 0 … 1439 of the day
    friend bool operator==(const NowInstant&, const NowInstant&) = default;
};

// The zone time of a moment given in seconds since 1970-01-01 00:00 UTC,
// for a zone of zoneHours east of Greenwich.
NowInstant ZoneNow(int64_t utcSeconds, int zoneHours);

// The minute of the day a high or low water's time (zone hours) shows as
// in the day's table.
int ShownMinute(double time);

// "YYYY-MM-DDTHH:MM" (a calendar date, 00:00 to 23:59); nothing otherwise.
std::optional<NowInstant> ParseNowInstant(std::string_view text);

// The mark of an instant on the view st was last drawn with (its
// PeriodKind, date and set-up).
struct NowMark {
    double x = 0, top = 0, bottom = 0;  // the line, twips of the graph surface
    double y = 0;                       // the present height on the curve, twips
    double height = 0;                  // cm now
    bool rising = false;                // 上げ潮 (the next turn is a high water)
    int minutesToNext = -1;             // to the next high or low water; -1 when none within a day
    std::vector<std::string> lines;     // the text beside the line (the one-day view), or none
    double boxLeft = 0, boxTop = 0, boxRight = 0, boxBottom = 0;  // around the text
    // Everything drawn, in twips (left, top, right, bottom).
    double areaLeft = 0, areaTop = 0, areaRight = 0, areaBottom = 0;
};

// The mark, or nothing when the view does not show the instant (another
// day, the forty-two-day view, nothing set up). measure: the surface the
// mark is to be drawn on (for the width of its text).
std::optional<NowMark> NowMarkFor(const TideState& st, const NowInstant& now, const GraphSurface& measure);

// "現在 14:05  123cm", "上げ潮  満潮まで 1時間23分".
std::vector<std::string> NowTexts(int minute, double height, bool rising, int minutesToNext);

// Draws the mark on a surface laid over the graph (of the graph's size).
void DrawNowMark(const NowMark& mark, GraphSurface& surface);

}  // namespace varnokel
