// What the seven-day and forty-two-day calendars draw alike.
#include <algorithm>

#include "angles.h"
#include "format.h"
#include "views.h"

namespace varnokel {

// Tries sizes from 9 down in steps of 0.5, measuring the non-empty pieces plus gaps against the
// room left after 465 and 90 units. It returns the first size that fits; for example, if 9 is too
// wide and 8.5 fits, it returns 8.5. Size 6 is returned without being measured once every larger
// size fails.
double TitlePoints(const GraphSurface& holder, const std::vector<std::string>& pieces, double gaps) {
    const double room = GraphWidthTwips - 465 - 90;
    double points = 9;
    for (; points > 6; points -= 0.5) {
        double width = gaps;
        for (const std::string& piece : pieces)
            if (!piece.empty()) width += holder.MeasureText(piece, GothicFace, points, false).width;
        if (width <= room) break;
    }
    return points;
}

// When printing, the title goes at 465,105 in the surface's current font. On screen, the size is
// measured on holder, the surface is cleared and a white box is laid under the text, which is
// offset by 15. Afterwards the text colour and size 10 are set back.
void DrawCalendarTitle(GraphSurface& s, const GraphSurface& holder, const std::string& title, bool printing) {
    if (printing) {
        PrintAt(465, 105, title, s);
        return;
    }
    const double points = TitlePoints(holder, {title}, 15);
    const TextExtent ext = holder.MeasureText(title, GothicFace, points, false);
    s.Clear();
    s.FilledBox(465, 105, 465 + ext.width, 105 + ext.height, 0xFFFFFF);
    s.SetFontSize(points);
    s.SetTextColour(LabelTextColour);
    PrintAt(480, 120, title, s);
    s.SetTextColour(WindowTextColour);
    s.SetFontSize(10);
}

void DrawDayColumnLines(const TideState& st, GraphSurface& s) {
    const double gx = st.GraphUnitX, gy = st.GraphUnitY;
    for (int n = 0; n <= 28; ++n) {
        const double x = (30 + 20 * n) * gx;
        if (n % 4 == 0)
            s.Line(x, 26 * gy, x, 363 * gy, st.FrameColour);
        else
            s.Line(x, 27 * gy, x, 362 * gy, st.GridColour);
    }
}

PhaseDates PhaseDatesFrom(const TideState& st, int16_t month, int16_t day, const PhaseOffsets& offsets) {
    PhaseDates d;
    for (size_t k = 0; k < 5; ++k) {
        d.month[k] = month;
        // Subtracts the rounded offset from the day, and Datecheck2 then carries the result across
        // month ends. Under half-even rounding an offset of 2.5 moves the date by 2 days.
        d.day[k] = static_cast<int16_t>(day - static_cast<int>(RoundHalfEven(offsets[k])));
        Datecheck2(st, d.month[k], d.day[k], 0);
    }
    return d;
}

float CalendarAge(const PhaseOffsets& offsets, int i) {
    // Days since the last new moon: from the new moon before noon, or from
    // the next one once the row has passed it.
    float age = static_cast<float>(offsets[0] + i);
    // Example: with offsets[4] of −3 and row 5, −3 + 5 = 2 > 0, so the age is 2.
    if (offsets[4] + i > 0) age = static_cast<float>(offsets[4] + i);
    return age;
}

void TextOnClearGround(GraphSurface& s, double x, double y, const std::string& text, uint32_t ground, double bottom) {
    if (text.empty()) return;
    // The ground is cut at bottom so it cannot spill past the cell. Empty text draws nothing at
    // all.
    s.FilledBox(x, y, x + s.TextWidth(text), std::min(y + s.TextHeight(text), bottom), ground);
    s.SetCurrentPoint(x, y);
    s.Text(text);
}

}  // namespace varnokel
