// The tide at a glance (潮時計 and the tray's tooltip): the curve from six
// hours before the present to six hours after it, the present height,
// 上げ潮 or 下げ潮, the next high or low water and the time to it. The
// present is found as the one-day view finds it (ZoneNow in the port's
// zone); the next water is the one the day's table gives (the next day's
// after the day's last). Plain C++; drawn through the graph surface.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "graph_surface.h"
#include "now_mark.h"
#include "tide_state.h"

namespace varnokel {

// Minutes either side of the present the curve shows, and its step.
inline constexpr int ClockSpanMinutes = 360;
inline constexpr int ClockStepMinutes = 5;

struct TideClock {
    std::string place;          // the port's (or place's) name
    NowInstant now;             // the present in the port's zone, to the minute
    // Heights (cm) every ClockStepMinutes from ClockSpanMinutes before the
    // present to as many after it; the middle one is the present's.
    std::vector<double> curve;
    double height = 0;          // cm now
    bool rising = false;        // 上げ潮: the next water is a high water
    bool nextHigh = false;      // the next water
    double nextTime = 0;        // its zone hours from 0 h of the present's day (24 and more: a later day)
    double nextHeight = 0;      // cm
    int minutesToNext = -1;     // from the present to its minute as the table shows it
    // "現在 14:05  123cm", "上げ潮  満潮まで 1時間23分", "次の満潮 15:28  190cm".
    std::vector<std::string> lines;
};

// The clock of the port loaded in station (a state whose port file has
// been read) at a moment in seconds since 1970-01-01 UTC; nothing when no
// port is loaded. The state is copied.
std::optional<TideClock> ComputeTideClock(const TideState& station, int64_t utcSeconds);

// What a tooltip says: the name, then the lines, one a line.
std::string TideClockTip(const TideClock& clock);

// Draws the clock on a surface of width × height twips: its lines at the
// top, the curve under them with the present's line in the middle, whole
// hours along the bottom and the heights at the left.
void DrawTideClock(const TideClock& clock, double width, double height, GraphSurface& surface);

}  // namespace varnokel
