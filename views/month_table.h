// The monthly tide table (月間潮汐表): one page per month for one port, in
// the manner of the printed tide tables. A title with the port, its
// position, the zone and the datum, one row per day (date, weekday, 旧暦, 潮名,
// moon age, every high and every low water, sunrise, sunset, moonrise,
// moonset) and a footer with the data source and the navigation warning.
// Drawn through a graph surface, so the same code fills a printer page, a
// PDF page and a picture.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "graph_surface.h"
#include "tide_state.h"
#include "tide_tables.h"

namespace varnokel {

// The footer's source line, unless the caller names another.
inline constexpr const char* MonthTableSourceText = MonthTableDefaultSource;
inline constexpr const char* MonthTableDatumText = "潮位は潮位表基準面上の高さ (cm)";
inline constexpr const char* MonthTableWarningText = "航海の用に供するものではありません";

// Colours of the dates and weekdays of Sundays (and national holidays) and
// Saturdays on the screen and in pictures (the calendar views' colours); on
// paper they are black.
inline constexpr uint32_t MonthSundayColour = 0xFF0000;
inline constexpr uint32_t MonthSaturdayColour = 0x0000FF;

// Where things go on a page, in twips from the top-left corner of the area
// drawn in. The design is for the printable area of an A4 page; a smaller
// area gets it scaled down as a whole, a larger one centred.
struct MonthTableLayout {
    double scale = 1;            // design twips to page twips (at most 1)
    double left = 0, top = 0;    // the design's origin on the page
    int highSlots = 2, lowSlots = 2;  // columns of high and low waters
    // Columns, left and right edges in page twips.
    struct Column {
        double left, right;
    };
    Column date, weekday, lunar, kind, age, sunrise, sunset, moonrise, moonset;
    std::vector<Column> highTime, highHeight, lowTime, lowHeight;
    double tableLeft = 0, tableRight = 0;
    double headerTop = 0, rowsTop = 0, rowHeight = 0, rowsBottom = 0;
    double titleTop = 0, infoTop = 0;
    double rowPoints = 10;  // font size of the rows
    double RowTop(int i) const { return rowsTop + i * rowHeight; }
};

// The page area of a month: width × height twips; slot counts at least 2,
// more when a day of the month has more high or low waters.
MonthTableLayout MonthTableLayoutFor(double width, double height, int highSlots, int lowSlots);
// The footnote naming a month's national holidays, under the table:
// "祝日・休日　3日 憲法記念日、4日 みどりの日、5日 こどもの日、6日 休日"; empty for a
// month without one.
std::string MonthHolidayNote(const std::vector<TableDay>& days);
// The slot counts a month's days need.
void MonthSlots(const std::vector<TableDay>& days, int& highSlots, int& lowSlots);

// "【 東京 】 月間潮汐表   2024年6月".
std::string MonthTableTitle(const std::string& portName, int16_t year, int16_t month);
// "35°39'N　139°46'E   使用時 JST".
std::string MonthTableInfo(double lat, double lon, int16_t zoneMeridian);

// Draws the month of (year, month) for the port loaded in st (its file read
// by a refresh or LoadPortFileAt; st itself is not changed) on a page of
// width × height twips. With print flag 1 everything is black on white, as
// on paper; otherwise Sundays and Saturdays are coloured and the area is
// first filled white. False, with nothing drawn, when no port is loaded or
// the month is not a calendar month.
bool DrawMonthTable(const TideState& st, GraphSurface& page, int16_t year, int16_t month, double width,
                    double height, int16_t printFlag, const std::string& sourceText = MonthTableSourceText);
// The same from days already computed (one calendar month of one port).
void DrawMonthTableDays(const TablePort& port, const std::vector<TableDay>& days, GraphSurface& page,
                        double width, double height, int16_t printFlag,
                        const std::string& sourceText = MonthTableSourceText);

}  // namespace varnokel
