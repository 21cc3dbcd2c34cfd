// The tide views: one day (bars or a line, with the one-day panels), seven
// days and forty-two days, and the refresh command that sets a date and a
// port up and draws the chosen view on the screen or on a printer page.
// Nothing here knows a window: the surfaces, the panel model and the few
// window services are handed in.
#pragma once

#include <array>

#include <cstdint>
#include <functional>
#include <string>

#include "graph_surface.h"
#include "panels.h"
#include "portfile.h"
#include "tide_state.h"

namespace varnokel {

// Where a drawing goes.
struct ViewTargets {
    GraphSurface* graph = nullptr;    // the graph picture on the screen (picGRAPH)
    GraphSurface* moon = nullptr;     // the moon picture in the sun and moon panel (picMOON)
    GraphSurface* table = nullptr;    // the high and low water table (picCHOKOBK)
    GraphSurface* printer = nullptr;  // the printer page, used with print flag 1
    OneDayPanels* panels = nullptr;   // what the one-day panels show
    // Window services; any may be empty.
    std::function<void(const std::string&)> showMessage;  // a message box with OK
    std::function<void(bool)> setBusy;                    // hourglass pointer on / off
    std::function<void()> repaint;                        // repaint the main window now
};

// The texts of the main window's date fields.
struct DateFields {
    std::string year, month, day;
};
// A date as the commands write it into the fields: "0000", "00", "00".
DateFields FieldsOf(int year, int month, int day);

enum class RefreshResult {
    Drawn,      // the view was drawn (and printed with print flag 1)
    BadDate,    // the date fields hold no calendar date: nothing changed
    NoPort,     // no port chosen, or its file is missing or unreadable
    NoPrinter,  // print flag 1 without a printer page: nothing changed
};

// Validates the date fields, sets the day and the port up, computes the
// moon at noon, stores the screen or printer colours, shows or hides the
// one-day panels and draws the view of st.PeriodKind (1 one day, 2 seven
// days, anything else forty-two days). With print flag 1 the view goes to
// targets.printer and the print document is ended. With load, says how the
// port file was read (why it could not be, for NoPort).
RefreshResult TideRefresh(TideState& st, int16_t printFlag, const DateFields& fields, ViewTargets& targets,
                          PortLoadResult* load = nullptr);

// The screen and printer colour sets.
void SetScreenColours(TideState& st);
void SetPrinterColours(TideState& st);

// ---------------------------------------------------------------- texts

// "【 東京 の 潮汐 】   35ﾟ39'N　139ﾟ46'E   2024年6月21日(金)".
std::string OneDayTitle(const std::string& portName, int16_t year, int16_t month, int16_t day, double lat,
                        double lon, const std::string& weekdayName);
// "使用時 JST" for the 135° meridian, else "帯域時 UT+8h", "帯域時 UT+0h",
// "帯域時 UT-10h".
std::string ZoneText(int16_t zoneMeridian);
// Whole degrees and minutes of an absolute angle, minutes rounded, a
// minute of 60 carried into the degrees.
void DegreesMinutes(double angle, int& degrees, int& minutes);
// "【 東京 】   2024年6月 ".
std::string SevenDayTitle(const std::string& portName, int16_t year, int16_t month);
// "【 東京 】   2024年6月21日 ～ 2024年8月1日 ".
std::string FortyTwoDayTitle(const std::string& portName, int16_t year, int16_t month, int16_t day);

// ---------------------------------------------------------------- views

// Each draws on targets.printer with print flag 1, else on targets.graph,
// and only while st.SetUpComplete holds (a day and a station set up
// together).
void DrawOneDay(TideState& st, ViewTargets& targets, const std::string& portName, int16_t year, int16_t month,
                int16_t day, double lat, double lon, double m2Amplitude, double scale, int16_t printFlag);
void DrawOneDayFrame(const TideState& st, GraphSurface& surface, const GraphSurface& holderSurface,
                     const std::string& portName, int16_t year, int16_t month, int16_t day, double lat, double lon,
                     double scale, int16_t printFlag);

void DrawSevenDays(TideState& st, ViewTargets& targets, const std::string& portName, int16_t year, int16_t month,
                   int16_t day, double m2Amplitude, double scale, int16_t printFlag);
void DrawSevenDayFrame(const TideState& st, GraphSurface& surface, const GraphSurface& holderSurface,
                       const std::string& portName, int16_t year, int16_t month, double m2Amplitude, double scale,
                       int16_t printFlag);
void LabelSevenDays(const TideState& st, GraphSurface& surface, int16_t month, int16_t day, int16_t printFlag);
// The foot of those texts (graph units from the top): what is drawn over the
// columns later (the present's line) begins below it.
inline constexpr double SevenDayLabelsBottom = 91;

void DrawFortyTwoDays(TideState& st, ViewTargets& targets, const std::string& portName, int16_t year,
                      int16_t month, int16_t day, double m2Amplitude, double scale, int16_t printFlag);
void DrawFortyTwoDayFrame(const TideState& st, GraphSurface& surface, const GraphSurface& holderSurface,
                          const std::string& portName, int16_t year, int16_t month, int16_t day, double scale,
                          int16_t printFlag);
// Pieces the two calendar views share: the title on its white holder (on
// the page just printed), the day column lines, the dates of the five
// principal phases seen from (month, day) and the moon age of day i of a
// row.
void DrawCalendarTitle(GraphSurface& surface, const GraphSurface& holderSurface, const std::string& title,
                       bool printing);
// The size a view's title line is drawn at on the screen: 9 points, or less
// (down to 6, in half points) when at 9 its pieces and the gaps between
// them (twips) would run past the view's right edge, as a place's long
// title does.
double TitlePoints(const GraphSurface& holderSurface, const std::vector<std::string>& pieces, double gaps);
void DrawDayColumnLines(const TideState& st, GraphSurface& surface);
// A small text at (x, y) on a box of the ground's colour as large as the
// text, so that the grid and the dotted lines drawn before do not run
// through it; the box ends at bottom at the latest (a cell's edge stays).
void TextOnClearGround(GraphSurface& surface, double x, double y, const std::string& text, uint32_t ground,
                       double bottom = 1e300);
struct PhaseDates {
    std::array<int16_t, 5> month{}, day{};
};
PhaseDates PhaseDatesFrom(const TideState& st, int16_t month, int16_t day, const PhaseOffsets& offsets);
float CalendarAge(const PhaseOffsets& offsets, int i);

// Advances the day set-up week by week (PrepareWeek) and leaves it at the
// shown date + 42 days; Year, Month and Day stay.
void LabelFortyTwoDays(TideState& st, GraphSurface& surface, int16_t year, int16_t month, int16_t day,
                       int16_t printFlag);

}  // namespace varnokel
