// The monthly tide table page.
#include "month_table.h"

#include <algorithm>

#include "angles.h"
#include "format.h"
#include "views.h"

namespace varnokel {

namespace {

// The design, in twips, for the printable area of an A4 page.
constexpr double Margin = 300;
// Column widths in design twips, multiplied by the layout's scale when placed.
constexpr double DateWidth = 450, WeekdayWidth = 350, LunarWidth = 800, KindWidth = 650, AgeWidth = 600;
// A time column leaves a little room before "12:34"; heights need less.
constexpr double TimeWidth = 600, HeightWidth = 450;
constexpr double EventWidth = 650;  // sunrise, sunset, moonrise, moonset
// Offsets are measured down from the top margin; the header's two text lines share HeaderHeight.
constexpr double TitleOffset = 0, InfoOffset = 500, HeaderOffset = 900, HeaderHeight = 520;
constexpr double RowHeight = 420;
// Rows are reserved for the longest month, so the page height does not depend on the month drawn.
constexpr int MaxRows = 31;
constexpr double FooterGap = 150, FooterLine = 260;
// Below the rows: the month's holidays, the source, the warning.
constexpr int FooterLines = 3;
// 300 + 900 + 520 + 31 × 420 + 150 + 3 × 260 + 300 = 15970 twips, whatever the slot counts.
constexpr double DesignHeight = Margin + HeaderOffset + HeaderHeight + MaxRows * RowHeight + FooterGap +
                                FooterLines * FooterLine + Margin;
constexpr double CellPad = 60;

constexpr uint32_t Black = 0x000000;
constexpr uint32_t White = 0xFFFFFF;
constexpr uint32_t HeaderFill = 0xE8E8E8;
constexpr uint32_t RowLine = 0xAAAAAA;

// With two high and two low slots: 600 + 450 + 350 + 800 + 650 + 600 + 4 × 1050 + 4 × 650 = 10250
// twips.
double DesignWidth(int highSlots, int lowSlots) {
    return 2 * Margin + DateWidth + WeekdayWidth + LunarWidth + KindWidth + AgeWidth +
           (TimeWidth + HeightWidth) * (highSlots + lowSlots) + 4 * EventWidth;
}

using Column = MonthTableLayout::Column;

// Ends the text pad twips inside the column's right edge, measured in the current font;
// coordinates are truncated to whole twips.
void RightText(GraphSurface& s, const Column& c, double y, const std::string& text, double pad) {
    PrintAt(static_cast<int32_t>(c.right - pad - s.TextWidth(text)), static_cast<int32_t>(y), text, s);
}

// Centres the text between left and right in the current font.
void CentreText(GraphSurface& s, double left, double right, double y, const std::string& text) {
    PrintAt(static_cast<int32_t>((left + right - s.TextWidth(text)) / 2), static_cast<int32_t>(y), text, s);
}

}  // namespace

// Each count is the largest number of that kind on any one day, never below 2; an empty list gives
// 2 and 2.
void MonthSlots(const std::vector<TableDay>& days, int& highSlots, int& lowSlots) {
    highSlots = lowSlots = 2;
    for (const TableDay& d : days) {
        int h = 0, l = 0;
        for (const TideTurn& t : d.tides) (t.high ? h : l)++;
        highSlots = std::max(highSlots, h);
        lowSlots = std::max(lowSlots, l);
    }
}

// The scale never exceeds 1, so a large area gets the design centred at full size. Columns are
// laid out left to right with no gaps.
MonthTableLayout MonthTableLayoutFor(double width, double height, int highSlots, int lowSlots) {
    MonthTableLayout L;
    L.highSlots = std::max(highSlots, 2);
    L.lowSlots = std::max(lowSlots, 2);
    const double designWidth = DesignWidth(L.highSlots, L.lowSlots);
    // A 9000-twip-wide area with the 10250-twip design gives a scale of about 0.878, if the height
    // allows it.
    L.scale = std::min({1.0, width / designWidth, height / DesignHeight});
    const double k = L.scale;
    // The offset is clamped at 0, so the design is centred only where room is left over.
    L.left = std::max(0.0, (width - designWidth * k) / 2);
    L.top = std::max(0.0, (height - DesignHeight * k) / 2);
    double x = L.left + Margin * k;
    // Each call places a column at x and moves x to that column's right edge.
    auto next = [&](double w) {
        Column c{x, x + w * k};
        x = c.right;
        return c;
    };
    L.tableLeft = x;
    L.date = next(DateWidth);
    L.weekday = next(WeekdayWidth);
    L.lunar = next(LunarWidth);
    L.kind = next(KindWidth);
    L.age = next(AgeWidth);
    // Time and height columns alternate within each slot; all high-water slots come before the
    // low-water ones.
    for (int i = 0; i < L.highSlots; ++i) {
        L.highTime.push_back(next(TimeWidth));
        L.highHeight.push_back(next(HeightWidth));
    }
    for (int i = 0; i < L.lowSlots; ++i) {
        L.lowTime.push_back(next(TimeWidth));
        L.lowHeight.push_back(next(HeightWidth));
    }
    L.sunrise = next(EventWidth);
    L.sunset = next(EventWidth);
    L.moonrise = next(EventWidth);
    L.moonset = next(EventWidth);
    L.tableRight = x;
    L.titleTop = L.top + (Margin + TitleOffset) * k;
    L.infoTop = L.top + (Margin + InfoOffset) * k;
    L.headerTop = L.top + (Margin + HeaderOffset) * k;
    L.rowsTop = L.headerTop + HeaderHeight * k;
    L.rowHeight = RowHeight * k;
    // Based on MaxRows rather than the days drawn; the drawing code uses RowTop of the day count
    // instead.
    L.rowsBottom = L.rowsTop + MaxRows * L.rowHeight;
    L.rowPoints = 10 * k;
    return L;
}

// The first holiday brings the heading and each later one is joined with "、". Days without a
// holiday name add nothing.
std::string MonthHolidayNote(const std::vector<TableDay>& days) {
    std::string note;
    for (const TableDay& d : days) {
        if (d.holiday.empty()) continue;
        note += (note.empty() ? "祝日・休日　" : "、") + std::to_string(d.date.day) + "日 " + d.holiday;
    }
    return note;
}

std::string MonthTableTitle(const std::string& portName, int16_t year, int16_t month) {
    return "【 " + portName + " 】 月間潮汐表   " + FormatNumber(year, "###0年") + FormatNumber(month, "#0月");
}

// Only a strictly positive value gives N or E, so 0 is written S or W.
std::string MonthTableInfo(double lat, double lon, int16_t zoneMeridian) {
    int latDeg, latMin, lonDeg, lonMin;
    DegreesMinutes(lat, latDeg, latMin);
    DegreesMinutes(lon, lonDeg, lonMin);
    // The degree mark as the one-day title writes it (ﾟ, half-width: a "°"
    // takes a full-width cell in the Gothic face and leaves a gap).
    return FormatNumber(latDeg, "#0") + "ﾟ" + FormatNumber(latMin, "#0") + "'" + (lat > 0 ? "N" : "S") + "　" +
           FormatNumber(lonDeg, "##0") + "ﾟ" + FormatNumber(lonMin, "#0") + "'" + (lon > 0 ? "E" : "W") + "   " +
           ZoneText(zoneMeridian);
}

// Returns false, with nothing drawn, when IsValidDate rejects day 1 of the month or
// ComputeTableDays fails.
bool DrawMonthTable(const TideState& st, GraphSurface& page, int16_t year, int16_t month, double width,
                    double height, int16_t printFlag, const std::string& sourceText) {
    if (!IsValidDate(year, month, 1)) return false;
    TablePort port;
    std::vector<TableDay> days;
    if (!ComputeTableDays(st, {year, month, 1}, MonthLength(year, month), port, days)) return false;
    DrawMonthTableDays(port, days, page, width, height, printFlag, sourceText);
    return true;
}

void DrawMonthTableDays(const TablePort& port, const std::vector<TableDay>& days, GraphSurface& s, double width,
                        double height, int16_t printFlag, const std::string& sourceText) {
    // Nothing is drawn for an empty list.
    if (days.empty()) return;
    // Every flag except 1 draws in screen mode.
    const bool screen = printFlag != 1;
    int highSlots, lowSlots;
    MonthSlots(days, highSlots, lowSlots);
    const MonthTableLayout L = MonthTableLayoutFor(width, height, highSlots, lowSlots);
    const double k = L.scale;
    const double pad = CellPad * k;
    // The title's year and month come from the first day in the list.
    const CalendarDate& first = days.front().date;

    s.SetDrawMode(DrawMode::Copy);
    s.SetLineStyle(LineStyle::Solid);
    s.SetBold(false);
    s.SetTextColour(Black);
    // Only in screen mode is the whole area painted white, not just the design.
    if (screen) s.FilledBox(0, 0, width, height, White);

    // Title, position and zone, datum.
    s.SetFontSize(16 * k);
    // Bold applies to the title only; the info and datum lines are normal weight at 10 pt scaled.
    s.SetBold(true);
    PrintAt(static_cast<int32_t>(L.tableLeft), static_cast<int32_t>(L.titleTop),
            MonthTableTitle(port.name, first.year, first.month), s);
    s.SetBold(false);
    s.SetFontSize(10 * k);
    PrintAt(static_cast<int32_t>(L.tableLeft), static_cast<int32_t>(L.infoTop),
            MonthTableInfo(port.lat, port.lon, port.zoneMeridian), s);
    // The datum is right-aligned to the table's edge, on the same line as the position.
    PrintAt(static_cast<int32_t>(L.tableRight - s.TextWidth(MonthTableDatumText)), static_cast<int32_t>(L.infoTop),
            MonthTableDatumText, s);

    // Header.
    const double rowsEnd = L.RowTop(static_cast<int>(days.size()));
    // The grey header band runs from headerTop to the first row.
    s.FilledBox(L.tableLeft, L.headerTop, L.tableRight, L.rowsTop, HeaderFill);
    // head1 holds the high and low group titles and head2 their subtitles. Single-line headers are
    // centred vertically using the height of "日" at 10 pt.
    const double head1 = L.headerTop + 40 * k, head2 = L.headerTop + 290 * k;
    const double headMid = L.headerTop + (HeaderHeight * k - s.TextHeight("日")) / 2;
    CentreText(s, L.date.left, L.date.right, headMid, "日");
    CentreText(s, L.weekday.left, L.weekday.right, headMid, "曜");
    CentreText(s, L.lunar.left, L.lunar.right, headMid, "旧暦");
    CentreText(s, L.kind.left, L.kind.right, headMid, "潮名");
    CentreText(s, L.age.left, L.age.right, headMid, "月齢");
    // Each group title spans from its first time column to its last height column.
    CentreText(s, L.highTime.front().left, L.highHeight.back().right, head1, "満　　潮");
    CentreText(s, L.lowTime.front().left, L.lowHeight.back().right, head1, "干　　潮");
    CentreText(s, L.sunrise.left, L.sunrise.right, headMid, "日出");
    CentreText(s, L.sunset.left, L.sunset.right, headMid, "日没");
    CentreText(s, L.moonrise.left, L.moonrise.right, headMid, "月出");
    CentreText(s, L.moonset.left, L.moonset.right, headMid, "月入");
    s.SetFontSize(8 * k);
    // For each group, the matching height columns are chosen by comparing the vector's address.
    for (const auto* times : {&L.highTime, &L.lowTime}) {
        const auto& heights = times == &L.highTime ? L.highHeight : L.lowHeight;
        for (size_t i = 0; i < times->size(); ++i) {
            CentreText(s, (*times)[i].left, (*times)[i].right, head2, "時刻");
            CentreText(s, heights[i].left, heights[i].right, head2, "潮高");
        }
    }

    // Rows.
    s.SetFontSize(L.rowPoints);
    // Row text height is measured once at the row font and used to centre every row vertically.
    const double textHeight = s.TextHeight("0");
    for (size_t i = 0; i < days.size(); ++i) {
        const TableDay& d = days[i];
        const double top = L.RowTop(static_cast<int>(i));
        const double y = top + (L.rowHeight - textHeight) / 2;
        uint32_t dayColour = Black;
        // Saturday blue is set after Sunday red, and a holiday turns the day red over either. On
        // paper everything stays black.
        if (screen && d.weekday == 0) dayColour = MonthSundayColour;
        if (screen && d.weekday == 6) dayColour = MonthSaturdayColour;
        if (screen && !d.holiday.empty()) dayColour = MonthSundayColour;
        s.SetTextColour(dayColour);
        // Only the date and the weekday take the day's colour; black is restored before the
        // remaining cells.
        RightText(s, L.date, y, std::to_string(d.date.day), pad);
        CentreText(s, L.weekday.left, L.weekday.right, y, d.weekdayName);
        s.SetTextColour(Black);
        CentreText(s, L.lunar.left, L.lunar.right, y, LunarDateShort(d.astro.lunar));
        CentreText(s, L.kind.left, L.kind.right, y, d.astro.tideKind);
        RightText(s, L.age, y, d.ageText, pad * 2);
        size_t hi = 0, lo = 0;
        for (const TideTurn& t : d.tides) {
            // n is this turn's index among turns of its kind. MonthSlots counted the same days, so
            // the index stays within its columns.
            const size_t n = t.high ? hi++ : lo++;
            const Column& tc = t.high ? L.highTime[n] : L.lowTime[n];
            const Column& hc = t.high ? L.highHeight[n] : L.lowHeight[n];
            // The pads differ by column, so times and heights line up at different distances from
            // the right edge.
            RightText(s, tc, y, t.timeText, pad / 2);
            RightText(s, hc, y, t.heightText, pad * 1.5);
        }
        RightText(s, L.sunrise, y, d.sunriseText, pad * 2);
        RightText(s, L.sunset, y, d.sunsetText, pad * 2);
        RightText(s, L.moonrise, y, d.moonriseText, pad * 2);
        RightText(s, L.moonset, y, d.moonsetText, pad * 2);
        // A black line closes each week (after Saturday), a grey one each day.
        if (i + 1 < days.size())
            s.Line(L.tableLeft, top + L.rowHeight, L.tableRight, top + L.rowHeight, d.weekday == 6 ? Black : RowLine);
    }

    // Column lines: black between groups, grey inside them.
    auto vline = [&](double x, double from, uint32_t colour) { s.Line(x, from, x, rowsEnd, colour); };
    // Group edges run black from headerTop through the header. The lines between slots inside a
    // group start at head2, leaving the group title cell unbroken.
    for (const Column* c : {&L.weekday, &L.lunar, &L.kind, &L.age, &L.sunrise, &L.moonrise}) vline(c->left, L.headerTop, Black);
    vline(L.highTime.front().left, L.headerTop, Black);
    vline(L.lowTime.front().left, L.headerTop, Black);
    for (size_t i = 1; i < L.highTime.size(); ++i) vline(L.highTime[i].left, head2, RowLine);
    for (size_t i = 1; i < L.lowTime.size(); ++i) vline(L.lowTime[i].left, head2, RowLine);
    vline(L.sunset.left, L.headerTop, RowLine);
    vline(L.moonset.left, L.headerTop, RowLine);
    // The grey rule under the group titles spans only the tide columns.
    s.Line(L.highTime.front().left, head2, L.lowHeight.back().right, head2, RowLine);
    s.Line(L.tableLeft, L.rowsTop, L.tableRight, L.rowsTop, Black);
    s.Box(L.tableLeft, L.headerTop, L.tableRight, rowsEnd, Black);

    // Footer.
    s.SetTextColour(Black);
    // Shrinking is proportional: with 9000 twips of room and a 12000-twip source line, the size
    // becomes 8k × 0.75 = 6k.
    s.SetFontSize(8 * k);
    // A long source line is set smaller until it fits the table's width.
    const double room = L.tableRight - L.tableLeft;
    const double sourceWidth = s.TextWidth(sourceText);
    if (sourceWidth > room) s.SetFontSize(8 * k * room / sourceWidth);
    // The footer follows the last drawn row, so it sits higher in a short month.
    double footer = rowsEnd + FooterGap * k;
    const std::string holidays = MonthHolidayNote(days);
    if (!holidays.empty()) {
        // The shrunk source size is saved, because the holiday line uses its own 9 pt size shrunk
        // to fit the same room.
        const double sourcePoints = s.FontSize();
        s.SetFontSize(9 * k);
        const double holidayWidth = s.TextWidth(holidays);
        if (holidayWidth > room) s.SetFontSize(9 * k * room / holidayWidth);
        PrintAt(static_cast<int32_t>(L.tableLeft), static_cast<int32_t>(footer), holidays, s);
        s.SetFontSize(sourcePoints);
        // When present, the holiday line takes the first footer line and pushes the source line
        // down one.
        footer += FooterLine * k;
    }
    PrintAt(static_cast<int32_t>(L.tableLeft), static_cast<int32_t>(footer), sourceText, s);
    // The warning is bold at 9 pt scaled, one line below the source, and is never shrunk to fit.
    s.SetFontSize(9 * k);
    s.SetBold(true);
    PrintAt(static_cast<int32_t>(L.tableLeft), static_cast<int32_t>(footer + FooterLine * k), MonthTableWarningText, s);
    s.SetBold(false);
}

}  // namespace varnokel
