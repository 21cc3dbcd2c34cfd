// The forty-two-day view: six week rows of seven day cells, each row with
// its week's tide curve at a sixth of the one-day scale.
#include "angles.h"
#include "astro.h"
#include "format.h"
#include "holidays.h"
#include "tide.h"
#include "views.h"

namespace varnokel {

namespace {
constexpr uint32_t SundayTint = 0xFFD8D8;
constexpr uint32_t SaturdayTint = 0xD8D8FF;
constexpr uint32_t HolidayDateColour = 0xFF0000;  // the seven-day view's Sunday colour
constexpr uint32_t KindColour = 0x005500;
constexpr uint32_t AgeColour = 0x555500;
constexpr uint32_t PhaseColour = 0x0000AA;
constexpr uint32_t LunarColour = 0x885500;

// Whether the day n days after (year, month, day) is a national holiday.
bool HolidayAfter(int16_t year, int16_t month, int16_t day, int n) {
    AddDays(year, month, day, n);
    return !JapaneseHoliday(year, month, day).empty();
}
}  // namespace

void DrawFortyTwoDayFrame(const TideState& st, GraphSurface& s, const GraphSurface& holder,
                          const std::string& portName, int16_t year, int16_t month, int16_t day, double scale,
                          int16_t printFlag) {
    const bool printing = printFlag == 1;
    const double gx = st.GraphUnitX, gy = st.GraphUnitY;
    DrawCalendarTitle(s, holder, FortyTwoDayTitle(portName, year, month, day), printing);
    s.FilledBox(30 * gx, 26 * gy, 590 * gx, 362 * gy, st.BackgroundColour);
    if (!printing) {
        const int w = static_cast<int>(st.WeekdayIndex);
        const int sunday = (7 - w) % 7, saturday = 6 - w;
        s.FilledBox((80 * sunday + 30) * gx, 26 * gy, (80 * sunday + 110) * gx, 362 * gy, SundayTint);
        s.FilledBox((80 * saturday + 30) * gx, 26 * gy, (80 * saturday + 110) * gx, 362 * gy, SaturdayTint);
        // A national holiday's cell is tinted like a Sunday.
        for (int r = 0; r <= 5; ++r)
            for (int c = 0; c <= 6; ++c)
                if (HolidayAfter(year, month, day, c + 7 * r))
                    s.FilledBox((80 * c + 30) * gx, (26 + 56 * r) * gy, (80 * c + 110) * gx, (82 + 56 * r) * gy,
                                SundayTint);
    }
    for (int r = 0; r <= 6; ++r) s.Line(30 * gx, (26 + 56 * r) * gy, 590 * gx, (26 + 56 * r) * gy, st.FrameColour);
    s.SetLineStyle(LineStyle::Dotted);
    for (int r = 0; r <= 5; ++r) s.Line(30 * gx, (76 + 56 * r) * gy, 590 * gx, (76 + 56 * r) * gy, st.GridColour);
    s.SetLineStyle(LineStyle::Solid);
    DrawDayColumnLines(st, s);
    s.SetLineStyle(LineStyle::Dotted);
    for (int r = 0; r <= 5; ++r) {
        const double y = RoundHalfEven(76 - st.Z0 * 1.6 / scale / 6 + 56 * r) * gy;
        s.Line(30 * gx, y, 590 * gx, y, st.RangeColour);
    }
    s.SetLineStyle(LineStyle::Solid);
}

void LabelFortyTwoDays(TideState& st, GraphSurface& s, int16_t year, int16_t month, int16_t day,
                       int16_t printFlag) {
    const bool screen = printFlag != 1;
    const double gx = st.GraphUnitX, gy = st.GraphUnitY;
    s.SetTextColour(0x000000);
    std::string kind;
    for (int r = 0; r <= 5; ++r) {
        PhaseOffsets offsets{};
        MoonPhases(st.NoonDayNumber, st.MoonLon, st.SunLon, offsets);
        // Phase dates and comparison dates are both counted from the shown
        // date, so a phase lands in the cell of its own date.
        const PhaseDates phases = PhaseDatesFrom(st, month, day, offsets);
        s.SetFontSize(s.FontSize() - 1);
        for (int c = 0; c <= 6; ++c) {
            int16_t cm = month, cd = static_cast<int16_t>(day + c);
            Datecheck2(st, cm, cd, 0);
            int16_t dy = year, dm = month, dd = day;
            AddDays(dy, dm, dd, c + 7 * r);

            const std::string date = ((r == 0 && c == 0) || dd == 1)
                                         ? FormatText(FormatNumber(dm, "##"), "@@") + "月" + FormatNumber(dd, "##日")
                                         : FormatText(FormatNumber(dd, "    ##"), "@@") + "日";
            s.SetTextColour(screen && HolidayAfter(year, month, day, c + 7 * r) ? HolidayDateColour : 0x000000);
            s.SetCurrentPoint((80 * c + 32) * gx, (56 * r + 29) * gy);
            s.Text(date);

            const float age = CalendarAge(offsets, c);
            const std::optional<LunarDate> lunarDate = LunarDateOf(dy, dm, dd);
            TideNameOf(st.TideNames, age, lunarDate, kind);
            s.SetCurrentPoint((80 * c + 85) * gx, (56 * r + 29) * gy);
            if (screen) s.SetTextColour(KindColour);
            s.Text(kind);
            // The cell's own ground: its weekday's or holiday's tint on the screen.
            const int weekday = (static_cast<int>(st.WeekdayIndex) + c) % 7;
            uint32_t ground = st.BackgroundColour;
            if (screen && weekday == 0) ground = SundayTint;
            if (screen && weekday == 6) ground = SaturdayTint;
            if (screen && HolidayAfter(year, month, day, c + 7 * r)) ground = SundayTint;
            if (screen) s.SetTextColour(AgeColour);
            const double cellBottom = (56 * r + 81) * gy;  // a unit above the row's edge
            TextOnClearGround(s, (80 * c + 35) * gx, (56 * r + 70) * gy, FormatText(FormatNumber(age, "#0.0"), "@@@@"),
                              ground, cellBottom);
            // The old-calendar date at the bottom right, where the phase
            // name would stand: on the days without one, when it keeps clear
            // of the age.
            bool phaseShown = false;
            for (size_t k = 0; k < 5; ++k) phaseShown = phaseShown || (phases.month[k] == cm && phases.day[k] == cd);
            const std::string lunar = LunarDateShort(lunarDate);
            const std::string ageText = FormatText(FormatNumber(age, "#0.0"), "@@@@");
            const double lunarLeft = (80 * c + 108) * gx - s.TextWidth(lunar);
            if (!phaseShown && !lunar.empty() && lunarLeft >= (80 * c + 35) * gx + s.TextWidth(ageText) + 4 * gx) {
                if (screen) s.SetTextColour(LunarColour);
                TextOnClearGround(s, lunarLeft, (56 * r + 70) * gy, lunar, ground, cellBottom);
            }
            for (size_t k = 0; k < 5; ++k) {
                if (phases.month[k] == cm && phases.day[k] == cd) {
                    s.SetCurrentPoint((80 * c + 85) * gx, (56 * r + 70) * gy);
                    if (screen) s.SetTextColour(PhaseColour);
                    s.Text(st.PhaseNames[k]);
                }
            }
        }
        s.SetFontSize(s.FontSize() + 1);
        PrepareWeek(st, static_cast<int16_t>(r + 1));
    }
}

void DrawFortyTwoDays(TideState& st, ViewTargets& targets, const std::string& portName, int16_t year,
                      int16_t month, int16_t day, double /*m2Amplitude*/, double scale, int16_t printFlag) {
    if (!st.SetUpComplete) return;
    GraphSurface* surface = printFlag == 1 ? targets.printer : targets.graph;
    if (!surface) return;
    GraphSurface& s = *surface;
    const GraphSurface& holder = targets.graph ? *targets.graph : s;
    const double gx = st.GraphUnitX, gy = st.GraphUnitY;

    DrawFortyTwoDayFrame(st, s, holder, portName, year, month, day, scale, printFlag);
    // The texts before the curve, so that it runs over their grounds; they
    // move the set-up on week by week, the curve keeps the shown date's.
    const TideState shown = st;
    LabelFortyTwoDays(st, s, year, month, day, printFlag);
    // Six week rows, all with the shown date's astronomical set-up; each row
    // ends at its right edge with the next row's first sample.
    for (int j = 0; j <= 2016; ++j) {
        const int r = j / 336, p = j % 336;
        const double h = TideHeight(shown, j / 2.0);
        const double x = (30 + p * 5.0 / 3.0) * gx;
        const double y = (56 * r + 76 - h * 1.6 / scale / 6) * gy;
        if (p != 0) {
            s.LineTo(x, y, st.CurveColour);
        } else if (j > 0) {
            s.LineTo(590 * gx, y - 56 * gy, st.CurveColour);
            if (j < 2016) s.Point(x, y, st.CurveColour);
        } else {
            s.Point(x, y, st.CurveColour);
        }
    }
}

}  // namespace varnokel
