// The pointer over the seven- and forty-two-day views: the day under it is
// marked by a box drawn in XOR (drawn again, it is gone), and a button
// released over a day opens that day in the one-day view.
#pragma once

#include <cstdint>
#include <optional>

#include "graph_surface.h"
#include "tide_state.h"
#include "views.h"

namespace varnokel {

struct DayHit {
    bool inside = false;  // over the day area
    int16_t column = 0;   // 0 … 6
    int16_t row = 0;      // 0 … 5
};
// x and y in twips on the graph picture.
DayHit HitDay(const TideState& st, float x, float y);

enum class PointerShape { Unchanged, Hand, Arrow };

// A pointer movement: moves the mark on the graph picture; says which
// pointer to show. Nothing happens in the one-day view.
PointerShape PointerMoved(TideState& st, GraphSurface& graph, float x, float y);

struct ReleaseResult {
    PointerShape shape = PointerShape::Unchanged;
    std::optional<DateFields> open;  // the day to open in the one-day view
};
// A button released at (x, y): the day counted from the date in the
// fields (not the date drawn), or nothing when the fields hold no valid
// date or the day would leave the supported years.
ReleaseResult PointerReleased(const TideState& st, float x, float y, const DateFields& fields);

}  // namespace varnokel
