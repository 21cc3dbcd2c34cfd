/*
 * Draws the anglers' marks and a chosen level onto the one-day and seven-day graphs, working from
 * each day's ComputeDayAtTheWater result. On the one-day view the bands go in first and
 * DrawOneDayMarks runs last. DrawOneDayMarks changes the surface's font and text colour and then
 * puts back the values it found. All positions are in graph units times st.GraphUnitX/Y: x is 30
 * plus 12 units per hour on one day or 10/3 per hour over a week, and y is 330 less height × 1.6 /
 * scale.
 */
#include "day_marks_view.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "day_marks.h"
#include "tide.h"

namespace varnokel {

namespace {

constexpr uint32_t SlackColour = 0xE4E4E4;    // light grey
constexpr uint32_t FastestColour = 0xFFE2C8;  // light orange
constexpr uint32_t RateColour = 0xB05000;
constexpr uint32_t RiseTickColour = 0x007700;
constexpr uint32_t FallTickColour = 0x0055CC;
constexpr uint32_t LevelColour = 0xCC00CC;
constexpr uint32_t LevelTextBox = 0xFFFFFF;
constexpr double MarkPoints = 7;
constexpr double Top = 26, Bottom = 362;  // the plot, graph units

bool Rising(MarkKind k) { return k == MarkKind::RiseThree || k == MarkKind::RiseSeven; }

// Returns nothing when set-up is incomplete, when neither marks nor st.OwnLevel is wanted, or when
// the day cannot be computed. Passing st.OwnLevel means a level result is asked for only when one
// is set.
std::optional<DayAtTheWater> DayOf(const TideState& st, bool marks) {
    if (!st.SetUpComplete || !(marks || st.OwnLevel)) return std::nullopt;
    DayAtTheWater day;
    if (!ComputeDayAtTheWater(st, {st.Year, st.Month, st.Day}, st.OwnLevel, day)) return std::nullopt;
    return day;
}

// A dashed horizontal line: dashes of 4 units, gaps of 2.
void DashedLine(GraphSurface& s, double x1, double x2, double y, double gx, uint32_t colour) {
    // Example with gx 1, x1 30 and x2 40: dashes run 30–34 and 36–40. The last dash is cut at x2.
    for (double x = x1; x < x2; x += 6 * gx) s.Line(x, y, std::min(x + 4 * gx, x2), y, colour);
}

// A vertical tick 10 graph units tall, centred on y.
void Tick(GraphSurface& s, double x, double y, double gy, uint32_t colour) {
    s.Line(x, y - 5 * gy, x, y + 5 * gy, colour);
}

// A text centred on x with its top at y.
void CentredText(GraphSurface& s, double x, double y, const std::string& text) {
    s.SetCurrentPoint(x - s.TextWidth(text) / 2, y);
    s.Text(text);
}

}  // namespace

void DrawOneDayMarkBands(const TideState& st, GraphSurface& s, double) {
    if (!st.AnglersMarks) return;
    const auto day = DayOf(st, true);
    if (!day) return;
    const double gx = st.GraphUnitX, gy = st.GraphUnitY;
    // Hours are clamped to 0–24, so a band crossing midnight stops at the plot edge. Bands lying
    // wholly outside the day are skipped by the tests below.
    auto x = [&](double t) { return (30 + 12 * std::clamp(t, 0.0, 24.0)) * gx; };
    for (const SlackSpan& sp : day->marks.slack)
        if (sp.to > 0 && sp.from < 24) s.FilledBox(x(sp.from), Top * gy, x(sp.to), Bottom * gy, SlackColour);
    for (const FastestHour& f : day->marks.fastest)
        if (f.to > 0 && f.from < 24) s.FilledBox(x(f.from), Top * gy, x(f.to), Bottom * gy, FastestColour);
}

void DrawOneDayMarks(const TideState& st, GraphSurface& s, double scale) {
    const auto day = DayOf(st, st.AnglersMarks);
    if (!day) return;
    const double gx = st.GraphUnitX, gy = st.GraphUnitY;
    // x(24) is 30 + 288 = 318, the right edge that the level line uses below.
    auto x = [&](double t) { return (30 + 12 * t) * gx; };
    auto y = [&](double h) { return (330 - h * 1.6 / scale) * gy; };
    // Saved here and restored at the end, so the caller's font and colour survive the mark labels.
    const std::string face = s.FontName();
    const double points = s.FontSize();
    const uint32_t colour = s.TextColour();
    const bool bold = s.Bold();
    s.SetFontName(GothicFace);
    s.SetBold(false);
    s.SetFontSize(MarkPoints);
    if (st.AnglersMarks) {
        for (const FastestHour& f : day->marks.fastest) {
            // Unlike the bands, a fastest hour reaching outside the day gets no rate label.
            if (f.from < 0 || f.to > 24) continue;
            s.SetTextColour(RateColour);
            // Centred over its hour, kept inside the plot.
            const std::string rate = std::to_string(std::lround(f.cmPerHour)) + "cm/h";
            const double half = s.TextWidth(rate) / 2;
            // The centre is kept at least half the text width plus 15 inside each day edge, so the
            // label cannot overhang the plot.
            CentredText(s, std::clamp(x((f.from + f.to) / 2), x(0) + half + 15, x(24) - half - 15), (Top + 2) * gy,
                        rate);
        }
        for (const TideMark& m : day->marks.marks) {
            const uint32_t c = Rising(m.kind) ? RiseTickColour : FallTickColour;
            // The tick sits on the day's own height curve at the mark's time. Its label is placed
            // so that it ends at the tick's top.
            const double tx = x(m.time), ty = y(day->heights.At(m.time));
            Tick(s, tx, ty, gy, c);
            s.SetTextColour(c);
            CentredText(s, tx, ty - 5 * gy - s.TextHeight(MarkLabel(m.kind)), MarkLabel(m.kind));
        }
    }
    if (day->level) {
        const double ly = y(day->level->height);
        // The line is drawn only when it falls inside the plot; the text box below is drawn either
        // way.
        if (ly >= Top * gy && ly <= Bottom * gy) DashedLine(s, 30 * gx, 318 * gx, ly, gx, LevelColour);
        // The spans below the level, listed in the plot's lower left.
        std::vector<std::string> lines;
        // Only the spans holding 以下 are listed. With none, a single line states the level followed
        // by "cm以下 なし".
        for (const std::string& line : LevelSpanTexts(*day->level))
            if (line.find("以下") != std::string::npos) lines.push_back(line);
        if (lines.empty()) lines.push_back(LevelText(day->level->height) + "cm以下 なし");
        double width = 0;
        const double lineHeight = s.TextHeight(lines.front());
        for (const std::string& line : lines) width = std::max(width, s.TextWidth(line));
        const double left = 32 * gx, bottom = (Bottom - 2) * gy;
        // The box grows upward from a fixed bottom by one line height per line, with 15 surface
        // units of padding.
        const double top = bottom - lineHeight * static_cast<double>(lines.size());
        s.FilledBox(left - 15, top - 15, left + width + 15, bottom + 15, LevelTextBox);
        s.Box(left - 15, top - 15, left + width + 15, bottom + 15, LevelColour);
        s.SetTextColour(LevelColour);
        for (size_t i = 0; i < lines.size(); ++i) {
            s.SetCurrentPoint(left, top + lineHeight * static_cast<double>(i));
            s.Text(lines[i]);
        }
    }
    s.SetFontName(face);
    s.SetFontSize(points);
    s.SetBold(bold);
    s.SetTextColour(colour);
}

void DrawSevenDayMarks(const TideState& st, GraphSurface& s, double scale) {
    if (!st.SetUpComplete || !(st.AnglersMarks || st.OwnLevel)) return;
    const double gx = st.GraphUnitX, gy = st.GraphUnitY;
    // x(168) is 30 + 560 = 590, the week's right edge.
    auto x = [&](double t) { return (30 + t * 10.0 / 3.0) * gx; };
    auto y = [&](double h) { return (330 - h * 1.6 / scale) * gy; };
    if (st.AnglersMarks) {
        for (int i = 0; i < 7; ++i) {
            DayAtTheWater day;
            const CalendarDate date = AddDaysTo({st.Year, st.Month, st.Day}, i);
            // The first day that fails ends the whole drawing: ticks already drawn stay, and no
            // level line follows.
            if (!ComputeDayAtTheWater(st, date, std::nullopt, day)) return;
            for (const TideMark& m : day.marks.marks) {
                // t counts hours from the first day. Heights come from st's curve rather than each
                // day's own set-up, so ticks sit on the drawn week curve.
                const double t = 24.0 * i + m.time;
                // Across the curve: it is steep at the marks of this view.
                const double tx = x(t), ty = y(TideHeight(st, t));
                // A horizontal tick 8 graph units wide, because the curve is steep at these marks.
                s.Line(tx - 4 * gx, ty, tx + 4 * gx, ty, Rising(m.kind) ? RiseTickColour : FallTickColour);
            }
        }
    }
    if (st.OwnLevel) {
        const double ly = y(*st.OwnLevel);
        if (ly >= Top * gy && ly <= Bottom * gy) DashedLine(s, 30 * gx, 590 * gx, ly, gx, LevelColour);
    }
}

}  // namespace varnokel
