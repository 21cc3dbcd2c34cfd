/*
 * Tracks the pointer over the seven- and forty-two-day grids, which lay out days in 80-unit
 * columns and 56-unit rows from (30, 26) graph units. HitDay turns a twip position into a column
 * and a row. PointerMoved keeps one XOR mark under the pointer and remembers it in
 * st.HighlightColumn and st.HighlightRow, with 10 meaning no mark; the old mark is drawn again to
 * erase it before the new one is drawn. PointerReleased counts the hit cell as days after the date
 * in the fields.
 */
#include "pointer.h"

#include "angles.h"
#include "format.h"
#include "refresh_core.h"

namespace varnokel {

namespace {

constexpr uint32_t MarkColour = 0x111111;

// Example: column 2, row 1 covers x 190 … 270 and y 82 … 138 units. The seven-day view (kind 2)
// ignores the row and covers the full height, 26 … 362.
void DrawMark(const TideState& st, GraphSurface& g, int16_t c, int16_t r) {
    const double ux = st.GraphUnitX, uy = st.GraphUnitY;
    const double x1 = (80.0 * c + 30) * ux, x2 = (80.0 * c + 110) * ux;
    double y1 = 26 * uy, y2 = 362 * uy;
    if (st.PeriodKind != 2) {
        y1 = (56.0 * r + 26) * uy;
        y2 = (56.0 * r + 82) * uy;
    }
    g.FilledBox(x1, y1, x2, y2, MarkColour);
}

}  // namespace

DayHit HitDay(const TideState& st, float x, float y) {
    const float u = x / static_cast<float>(st.GraphUnitX);
    const float v = y / static_cast<float>(st.GraphUnitY);
    DayHit h;
    // Seven 80-unit columns and six 56-unit rows end at 590 and 362. The limits 589 and 361 keep
    // the column at most 6 and the row at most 5.
    h.inside = u >= 30 && u <= 589 && v >= 26 && v <= 361;
    if (!h.inside) return h;
    // Rounded before the division: the column changes half a unit early.
    h.column = static_cast<int16_t>(static_cast<int>(RoundHalfEven(u - 30.0f)) / 80);
    h.row = static_cast<int16_t>(static_cast<int>(RoundHalfEven(v - 26.0f)) / 56);
    return h;
}

PointerShape PointerMoved(TideState& st, GraphSurface& graph, float x, float y) {
    if (st.PeriodKind != 2 && st.PeriodKind != 3) return PointerShape::Unchanged;
    const bool week = st.PeriodKind == 2;
    const DayHit h = HitDay(st, x, y);
    graph.SetDrawMode(DrawMode::Xor);
    PointerShape shape;
    // In the seven-day view only the column matters; the forty-two-day view redraws the mark when
    // either the column or the row changes.
    if (h.inside) {
        shape = PointerShape::Hand;
        if (week) {
            if (h.column != st.HighlightColumn) {
                if (st.HighlightColumn != 10) DrawMark(st, graph, st.HighlightColumn, 0);
                DrawMark(st, graph, h.column, 0);
                st.HighlightColumn = h.column;
            }
        } else if (h.column != st.HighlightColumn || h.row != st.HighlightRow) {
            if (st.HighlightColumn != 10 && st.HighlightRow != 10)
                DrawMark(st, graph, st.HighlightColumn, st.HighlightRow);
            DrawMark(st, graph, h.column, h.row);
            st.HighlightColumn = h.column;
            st.HighlightRow = h.row;
        }
    } else {
        shape = PointerShape::Arrow;
        if (week) {
            if (st.HighlightColumn != 10) {
                DrawMark(st, graph, st.HighlightColumn, 0);
                st.HighlightColumn = 10;
            }
        } else if (st.HighlightColumn != 10 && st.HighlightRow != 10) {
            DrawMark(st, graph, st.HighlightColumn, st.HighlightRow);
            st.HighlightColumn = 10;
            st.HighlightRow = 10;
        }
    }
    // Copy mode is restored so that later drawing on the graph is not XORed.
    graph.SetDrawMode(DrawMode::Copy);
    return shape;
}

ReleaseResult PointerReleased(const TideState& st, float x, float y, const DateFields& fields) {
    ReleaseResult result;
    if (st.PeriodKind != 2 && st.PeriodKind != 3) return result;
    const DayHit h = HitDay(st, x, y);
    if (!h.inside) return result;
    // Over a day the arrow comes back, even when no date results.
    result.shape = PointerShape::Arrow;
    int16_t yy, mm, dd;
    if (!ParseDateFields(fields.year, fields.month, fields.day, yy, mm, dd)) return result;
    // Example: row 2, column 3 in the forty-two-day view opens the day 3 + 14 = 17 days after the
    // fields' date.
    const int offset = st.PeriodKind == 2 ? h.column : h.column + 7 * h.row;
    if (!AddDaysWithin(yy, mm, dd, offset)) return result;
    result.open = FieldsOf(yy, mm, dd);
    return result;
}

}  // namespace varnokel
