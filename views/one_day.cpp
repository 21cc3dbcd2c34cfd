// The one-day view: a 24-hour tide graph as bars or a line, its frame, the
// one-day panels and the table of high and low waters.
#include "astro.h"
#include "format.h"
#include "holidays.h"
#include "tide.h"
#include "views.h"
#include "day_marks_view.h"

namespace varnokel {

namespace {
constexpr uint32_t White = 0xFFFFFF;
constexpr uint32_t ZoneTextColour = 0x0000FF;
constexpr uint32_t HolidayTextColour = 0xFF0000;  // as Sundays and holidays elsewhere
constexpr int HolderLeft = 465, HolderTop = 105;
constexpr double HolderPoints = 9;
}  // namespace

// Draws the frame behind the curve: the title, holiday and zone texts, then (on the screen) a
// cleared surface and the plot background, then the mark bands, the grid, the hour labels and the
// height labels. Heights map to y = 330 − h × 1.6 / scale graph units, so y 330 is 0 cm and each
// 16-unit grid step is 10 cm times scale.
void DrawOneDayFrame(const TideState& st, GraphSurface& s, const GraphSurface& holder, const std::string& portName,
                     int16_t year, int16_t month, int16_t day, double lat, double lon, double scale,
                     int16_t printFlag) {
    const bool printing = printFlag == 1;
    const double gx = st.GraphUnitX, gy = st.GraphUnitY;
    const int wd = static_cast<int>(st.WeekdayIndex);
    const std::string title = OneDayTitle(portName, year, month, day, lat, lon, st.WeekdayNames[wd]);
    const std::string zone = ZoneText(st.ZoneMeridian);
    // A national holiday follows the date with its name, in the holiday
    // colour on the screen, as the seven- and forty-two-day views show it.
    const std::string holidayName(JapaneseHoliday(year, month, day));
    const std::string holiday = holidayName.empty() ? std::string() : "　" + holidayName;

    // The hidden title and zone holders: auto-sized labels on the screen,
    // smaller where the title would not fit.
    const double points = printing ? HolderPoints : TitlePoints(holder, {title, holiday, zone}, 300 + 30);
    const TextExtent titleExt = holder.MeasureText(title, GothicFace, points, false);
    const TextExtent holidayExt =
        holiday.empty() ? TextExtent{} : holder.MeasureText(holiday, GothicFace, points, false);
    const TextExtent zoneExt = holder.MeasureText(zone, GothicFace, points, false);
    if (!printing) s.Clear();
    // Example: a title 3000 twips wide and a holiday 600 twips wide put the zone text at 465 +
    // 3600 + 300 = 4365.
    const int zoneLeft = HolderLeft + static_cast<int>(titleExt.width + holidayExt.width) + 300;
    if (printing) {
        PrintAt(HolderLeft, HolderTop, title + holiday, s);
        PrintAt(zoneLeft, HolderTop, zone, s);
    } else {
        s.FilledBox(HolderLeft, HolderTop, HolderLeft + titleExt.width + holidayExt.width, HolderTop + titleExt.height,
                    White);
        s.FilledBox(zoneLeft, HolderTop, zoneLeft + zoneExt.width, HolderTop + zoneExt.height, White);
        s.SetFontSize(points);
        // The holiday goes just after the title's measured width, 15 twips into the white box like
        // the title.
        if (!holiday.empty()) {
            s.SetTextColour(HolidayTextColour);
            PrintAt(HolderLeft + 15 + static_cast<int>(titleExt.width), HolderTop + 15, holiday, s);
        }
        s.SetTextColour(LabelTextColour);
        PrintAt(HolderLeft + 15, HolderTop + 15, title, s);
        s.SetTextColour(ZoneTextColour);
        PrintAt(zoneLeft + 15, HolderTop + 15, zone, s);
        s.SetTextColour(WindowTextColour);
        s.SetFontSize(10);
        // Only the screen gets the background fill; the printed page keeps the paper and is
        // outlined further down instead.
        s.FilledBox(30 * gx, 26 * gy, 318 * gx, 362 * gy, st.BackgroundColour);
    }
    // The bands come before the grid so that the grid lines stay visible over them.
    DrawOneDayMarkBands(st, s, scale);
    // This draws 22 lines: from y 362 (k = −2, −20 cm at scale 1) up to y 26 (k = 19, 190 cm).
    for (int k = -2; k <= 19; ++k) s.Line(30 * gx, (330 - 16 * k) * gy, 319 * gx, (330 - 16 * k) * gy, st.GridColour);
    s.SetTextColour(0x000000);
    // There is one column per hour: 12 units is 60 minutes at the curve's 0.2 units a minute. Odd
    // hours get the lighter line from y 27. Even hours get the full line and a two-digit label 6
    // units left of it.
    for (int n = 0; n <= 24; ++n) {
        const double x = (30 + 12 * n) * gx;
        if (n % 2 == 1) {
            s.Line(x, 27 * gy, x, 362 * gy, st.SubGridColour);
        } else {
            s.Line(x, 26 * gy, x, 362 * gy, st.GridColour);
            s.SetCurrentPoint((12 * n + 24) * gx, 365 * gy);
            s.Text(FormatNumber(n, "00"));
        }
    }
    if (printing) s.Box(30 * gx, 26 * gy, 318 * gx, 362 * gy, st.CurveColour);
    // Labels come every 20 cm × scale, each 7 units above its line. For example, k = 0 at y 355
    // labels −20 × scale for the line at 362, and k = 10 at y 35 labels 180 × scale for the line
    // at 42.
    for (int k = 0; k <= 10; ++k) {
        s.SetCurrentPoint(5 * gx, (355 - 32 * k) * gy);
        s.Text(FormatText(FormatNumber((20 * k - 20) * scale, "##0"), "@@@"));
    }
}

// Draws the whole one-day view: on the printer when printFlag is 1, else on the graph. The order
// is frame, datum panel, astronomical panels and moon picture, then the curve with its table rows,
// the mean level and M2 range lines, and the day marks. Nothing is drawn until the set-up is
// complete, nor when the chosen surface is missing.
void DrawOneDay(TideState& st, ViewTargets& targets, const std::string& portName, int16_t year, int16_t month,
                int16_t day, double lat, double lon, double m2Amplitude, double scale, int16_t printFlag) {
    if (!st.SetUpComplete) return;
    const bool printing = printFlag == 1;
    GraphSurface* surface = printing ? targets.printer : targets.graph;
    if (!surface) return;
    GraphSurface& s = *surface;
    const GraphSurface& holder = targets.graph ? *targets.graph : s;
    OneDayPanels* panels = targets.panels;
    const double gx = st.GraphUnitX, gy = st.GraphUnitY;

    DrawOneDayFrame(st, s, holder, portName, year, month, day, lat, lon, scale, printFlag);
    DatumPanel(st, panels, printFlag, &s);

    const DayAstro a = ComputeDayAstro(st);
    // The repaint callback runs once the frame and datum are drawn and the day's astronomy is
    // computed, before the sun and moon panels are filled.
    if (targets.repaint) targets.repaint();
    SunPanel(a.sun, panels, printFlag, &s);
    MoonPanel(a.moonAge, a.tideKind, a.moonRise, a.moonTransit, a.moonSet, st.IlluminatedPercent, panels, printFlag,
              &s, TideRuleNote(st.TideNames));
    LunarPanel(a.lunar, panels, printFlag, &s);
    MoonPicture(st.LonDifference, st.GraphUnitX, targets.moon, printFlag, &s, targets.showMessage);

    if (targets.table) targets.table->Clear();
    // The table height is reset to the full table picture before the rows are counted, then
    // replaced by 220 twips a row after the scan.
    if (panels) panels->tableHeight = TableLayout.height;

    // The samples and the turning points are the engine's scan of the day.
    const DayScan scan = ScanDay(st);
    size_t nextRow = 0;
    int counter = 0;
    double previousX = 0;
    for (size_t i = 0; i < scan.samples.size(); ++i) {
        const int m = scan.samples[i].minute;
        // Example: minute 720 at 100 cm and scale 1 plots at x = 30 + 144 = 174 and y = 330 − 160
        // = 170 units.
        const double x = (30 + 0.2 * m) * gx;
        const double y = (330 - scan.samples[i].height * 1.6 / scale) * gy;
        // Samples outside 0 … 1440 are not plotted, but their table rows below are still written.
        if (m >= 0 && m <= 1440) {
            if (st.BarGraph) {
                // Each bar spans from the previous sample's x to this one, and from the 0 cm line
                // at 330 up to the height; minute 0 only records its x.
                if (m > 0) {
                    s.FilledBox(previousX, 330 * gy, x, y, st.BarFillColour);
                    s.Box(previousX, 330 * gy, x, y, st.CurveColour);
                }
                previousX = x;
            } else if (m == 0) {
                s.Point(x, y, st.CurveColour);
            } else {
                s.LineTo(x, y, st.CurveColour);
            }
        }
        // Rows are matched to samples by index, and nextRow only moves forward, so rows must come
        // in ascending sampleIndex order. Several rows may share one sample.
        for (; nextRow < scan.rows.size() && scan.rows[nextRow].sampleIndex == static_cast<int>(i); ++nextRow) {
            const std::string& text = scan.rows[nextRow].text;
            if (targets.table) PrintAt(TableRowLeft, TableRowHeight * counter, text, *targets.table);
            if (printing) {
                s.SetFontSize(10);
                PrintAt(TablePanelLayout.left + TableLayout.left + TableRowLeft,
                        TablePanelLayout.top + TableLayout.top + TableRowHeight * counter, text, s);
                s.SetFontSize(9);
                s.Point(x, y, st.CurveColour);  // back on the curve for the next segment
            }
            ++counter;
        }
    }
    // Example: four high and low waters give 4 × 220 = 880 twips.
    if (panels) panels->tableHeight = TableRowHeight * counter;

    if (printing) {
        s.SetFontSize(12);
        for (size_t k = 0; k < TableHeaderLabels.size(); ++k)
            PrintAt(TablePanelLayout.left + TableHeaderLabels[k].left, TablePanelLayout.top + TableHeaderLabels[k].top,
                    TableHeaderTexts[k], s);
        s.SetFontSize(9);
    }

    // The same height-to-y rule as the samples, used for the mean level Z0 and for the lines M2's
    // amplitude above and below it.
    auto level = [&](double h) { return (330 - h * 1.6 / scale) * gy; };
    s.Line(30 * gx, level(st.Z0), 318 * gx, level(st.Z0), st.MeanLevelColour);
    s.Line(30 * gx, level(st.Z0 - m2Amplitude), 318 * gx, level(st.Z0 - m2Amplitude), st.RangeColour);
    s.Line(30 * gx, level(st.Z0 + m2Amplitude), 318 * gx, level(st.Z0 + m2Amplitude), st.RangeColour);
    // The day marks come last, over the curve and the level lines.
    DrawOneDayMarks(st, s, scale);

    if (printing) OutlinePanels(st, s);
}

}  // namespace varnokel
