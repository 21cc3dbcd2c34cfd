// The seven-day view: one continuous tide curve over seven day columns,
// each column with its date, weekday, tide kind, moon age and phases.
#include "angles.h"
#include "astro.h"
#include "format.h"
#include "holidays.h"
#include "lunar_calendar.h"
#include "tide.h"
#include "views.h"
#include "day_marks_view.h"

namespace varnokel {

namespace {
// These colours are set only on screen; on paper every text keeps the black set for each date.
constexpr uint32_t SundayColour = 0xFF0000;
constexpr uint32_t SaturdayColour = 0x0000FF;
constexpr uint32_t KindColour = 0x008800;
constexpr uint32_t AgeColour = 0x888800;
constexpr uint32_t PhaseColour = 0x0000AA;
constexpr uint32_t LunarColour = 0x885500;  // as the 42-day cells write it
}  // namespace

// Horizontal lines run 16 units apart: k = -2 gives y 362 and k = 19 gives y 26. These two frame
// edges are in FrameColour, and the 20 lines between them are in GridColour.
void DrawSevenDayFrame(const TideState& st, GraphSurface& s, const GraphSurface& holder, const std::string& portName,
                       int16_t year, int16_t month, double m2Amplitude, double scale, int16_t printFlag) {
    const bool printing = printFlag == 1;
    const double gx = st.GraphUnitX, gy = st.GraphUnitY;
    DrawCalendarTitle(s, holder, SevenDayTitle(portName, year, month), printing);
    s.FilledBox(30 * gx, 26 * gy, 590 * gx, 362 * gy, st.BackgroundColour);
    for (int k = -2; k <= 19; ++k) {
        const double y = (330 - 16 * k) * gy;
        s.Line(30 * gx, y, 590 * gx, y, (k == -2 || k == 19) ? st.FrameColour : st.GridColour);
    }
    DrawDayColumnLines(st, s);
    // The reference lines of this view sit on whole units.
    auto level = [&](double h) { return RoundHalfEven(330 - h * 1.6 / scale) * gy; };
    s.Line(30 * gx, level(st.Z0), 590 * gx, level(st.Z0), st.MeanLevelColour);
    s.Line(30 * gx, level(st.Z0 - m2Amplitude), 590 * gx, level(st.Z0 - m2Amplitude), st.RangeColour);
    s.Line(30 * gx, level(st.Z0 + m2Amplitude), 590 * gx, level(st.Z0 + m2Amplitude), st.RangeColour);
}

void LabelSevenDays(const TideState& st, GraphSurface& s, int16_t month, int16_t day, int16_t printFlag) {
    const bool screen = printFlag != 1;
    const double gx = st.GraphUnitX, gy = st.GraphUnitY;
    PhaseOffsets offsets{};
    MoonPhases(st.NoonDayNumber, st.MoonLon, st.SunLon, offsets);

    const PhaseDates phases = PhaseDatesFrom(st, month, day, offsets);

    std::string kind;
    for (int i = 0; i <= 6; ++i) {
        int16_t mi = month, di = static_cast<int16_t>(day + i);
        Datecheck2(st, mi, di, 0);
        // WeekdayIndex is the first column's weekday; 0 is coloured as Sunday, 6 as Saturday.
        const int weekday = (static_cast<int>(st.WeekdayIndex) + i) % 7;
        int16_t hy = st.Year, hm = month, hd = day;
        AddDays(hy, hm, hd, i);
        const bool holiday = !JapaneseHoliday(hy, hm, hd).empty();

        // The month is shown in the first column and on the first of a month, e.g. " 7月1日"; other
        // days show only the day padded to two characters, " 2日".
        const std::string date = (i == 0 || di == 1)
                                      ? FormatText(FormatNumber(mi, "##"), "@@") + "月" + FormatNumber(di, "##日")
                                      : FormatText(FormatNumber(di, "##"), "@@") + "日";
        const double width = s.TextWidth(date);
        // Centres the date plus a 300-twip allowance for the weekday in the 80-unit column; the
        // 300 is not scaled by GraphUnitX.
        const double x = (80 * i + 30) * gx + (80 * gx - width - 300) / 2;
        s.SetCurrentPoint(x, 30 * gy);
        uint32_t colour = 0x000000;
        if (screen && weekday == 0) colour = SundayColour;
        if (screen && weekday == 6) colour = SaturdayColour;
        // Checked last, so a holiday falling on a Saturday is red, not blue.
        if (screen && holiday) colour = SundayColour;  // a national holiday is red like a Sunday
        s.SetTextColour(colour);
        s.Text(date);
        s.SetCurrentPoint(x + width, 32 * gy);
        // The weekday is two points smaller, two units lower and starts where the date ends; the
        // size is restored for the next column.
        s.SetFontSize(s.FontSize() - 2);
        s.Text("(" + st.WeekdayNames[weekday] + ")");
        s.SetFontSize(s.FontSize() + 2);

        const float age = CalendarAge(offsets, i);
        const std::optional<LunarDate> lunarDate = LunarDateOf(hy, hm, hd);
        TideNameOf(st.TideNames, age, lunarDate, kind);

        s.SetCurrentPoint((80 * i + 57) * gx, 45 * gy);
        if (screen) s.SetTextColour(KindColour);
        s.Text(kind);
        if (screen) s.SetTextColour(AgeColour);
        TextOnClearGround(s, (80 * i + 57) * gx, 60 * gy, FormatText(FormatNumber(age, "#0.0"), "@@@@"),
                          st.BackgroundColour);
        double phaseRight = -1;
        // Each phase date that falls on this column's date draws its name and sets phaseRight to
        // that name's right edge.
        for (size_t j = 0; j < 5; ++j) {
            if (phases.month[j] == mi && phases.day[j] == di) {
                s.SetCurrentPoint((80 * i + 57) * gx, 75 * gy);
                if (screen) s.SetTextColour(PhaseColour);
                s.Text(st.PhaseNames[j]);
                phaseRight = (80 * i + 57) * gx + s.TextWidth(st.PhaseNames[j]);
            }
        }
        // The old-calendar date under the age; on a phase's day at the
        // column's right, when it keeps clear of the phase's name.
        const std::string lunar = LunarDateShort(lunarDate);
        if (!lunar.empty()) {
            double left = (80 * i + 57) * gx;
            // Beside a phase name the old-calendar date is right-aligned to 108 units into the
            // column, and it is drawn only if it starts at least 4 units after the name.
            if (phaseRight >= 0) left = (80 * i + 108) * gx - s.TextWidth(lunar);
            if (phaseRight < 0 || left >= phaseRight + 4 * gx) {
                if (screen) s.SetTextColour(LunarColour);
                TextOnClearGround(s, left, 75 * gy, lunar, st.BackgroundColour);
            }
        }
    }
}

void DrawSevenDays(TideState& st, ViewTargets& targets, const std::string& portName, int16_t year, int16_t month,
                   int16_t day, double m2Amplitude, double scale, int16_t printFlag) {
    // Nothing is drawn before set-up completes or when the chosen surface, the printer for
    // printFlag 1 and the graph otherwise, is absent.
    if (!st.SetUpComplete) return;
    GraphSurface* surface = printFlag == 1 ? targets.printer : targets.graph;
    if (!surface) return;
    GraphSurface& s = *surface;
    const GraphSurface& holder = targets.graph ? *targets.graph : s;
    const double gx = st.GraphUnitX, gy = st.GraphUnitY;

    DrawSevenDayFrame(st, s, holder, portName, year, month, m2Amplitude, scale, printFlag);
    LabelSevenDays(st, s, month, day, printFlag);
    for (int k = 0; k <= 10; ++k) {
        // Black is set again for each label because the column texts leave another colour set.
        // Label k reads (20k − 20)·scale and stands 7 units above its grid line at 362 − 32k,
        // since 20 height units are 32 units at 1.6 per unit.
        s.SetTextColour(0x000000);
        s.SetCurrentPoint(5 * gx, (355 - 32 * k) * gy);
        s.Text(FormatText(FormatNumber((20 * k - 20) * scale, "##0"), "@@@"));
    }
    // One polyline over the week, with the first day's astronomical set-up.
    for (int j = 0; j <= 336; ++j) {
        // 337 samples step TideHeight's argument by 0.5 from 0 to 168, while x runs from 30 to
        // 590, 48 samples per 80-unit day. The first sample is a Point that sets the current
        // point, and the rest are LineTo segments.
        const double h = TideHeight(st, j / 2.0);
        const double x = (30 + j * 5.0 / 3.0) * gx;
        const double y = (330 - h * 1.6 / scale) * gy;
        if (j == 0)
            s.Point(x, y, st.CurveColour);
        else
            s.LineTo(x, y, st.CurveColour);
    }
    DrawSevenDayMarks(st, s, scale);
}

}  // namespace varnokel
