// The refresh command: every change of port, date, period or graph style,
// the start-up and printing end here.
#include "astro.h"
#include "format.h"
#include "place.h"
#include "refresh_core.h"
#include "views.h"

namespace varnokel {

namespace {
// The eight colour slots: background, grid, sub-grid, mean level, range,
// frame, curve, bar fill.
struct ColourSet {
    uint32_t background, grid, subGrid, meanLevel, range, frame, curve, barFill;
};
constexpr ColourSet ScreenColours{0xFFFFFF, 0xA0A0FF, 0xDDDDFF, 0x0000AA, 0xFF0000, 0xFF0000, 0x000000, 0xC0FFFF};
constexpr ColourSet PrinterColours{0xFFFFFF, 0x555555, 0xAAAAAA, 0x000000, 0x000000, 0x000000, 0x000000, 0xCCCCCC};

void StoreColours(TideState& st, const ColourSet& c) {
    st.BackgroundColour = c.background;
    st.GridColour = c.grid;
    st.SubGridColour = c.subGrid;
    st.MeanLevelColour = c.meanLevel;
    st.RangeColour = c.range;
    st.FrameColour = c.frame;
    st.CurveColour = c.curve;
    st.BarFillColour = c.barFill;
}
}  // namespace

DateFields FieldsOf(int year, int month, int day) {
    return {FormatNumber(year, "0000"), FormatNumber(month, "00"), FormatNumber(day, "00")};
}

void SetScreenColours(TideState& st) { StoreColours(st, ScreenColours); }
void SetPrinterColours(TideState& st) { StoreColours(st, PrinterColours); }

RefreshResult TideRefresh(TideState& st, int16_t printFlag, const DateFields& fields, ViewTargets& targets,
                          PortLoadResult* load) {
    const bool printing = printFlag == 1;
    if (printing && !targets.printer) return RefreshResult::NoPrinter;

    switch (SetUpShownDate(st, fields.year, fields.month, fields.day, load)) {
        case SetUpResult::BadDate: return RefreshResult::BadDate;
        case SetUpResult::NoPort: return RefreshResult::NoPort;
        case SetUpResult::Done: break;
    }
    MoonAtNoon(st);
    if (printing)
        SetPrinterColours(st);
    else
        SetScreenColours(st);

    if (targets.setBusy) targets.setBusy(true);
    // A place's name of up to 10 characters is drawn whole; a longer one is
    // cut, so that the title line keeps its corrections and date.
    const std::string name = StationTitle(st, 10);
    const double m2 = st.Amplitude[IdxM2];
    if (st.PeriodKind == 1) {
        if (targets.panels) ShowOneDayPanels(*targets.panels, 1);
        DrawOneDay(st, targets, name, st.Year, st.Month, st.Day, SiteLatitude(st), SiteLongitude(st), m2, st.ScaleFactor, printFlag);
    } else {
        if (targets.panels) ShowOneDayPanels(*targets.panels, 7);
        if (st.PeriodKind == 2)
            DrawSevenDays(st, targets, name, st.Year, st.Month, st.Day, m2, st.ScaleFactor, printFlag);
        else
            DrawFortyTwoDays(st, targets, name, st.Year, st.Month, st.Day, m2, st.ScaleFactor, printFlag);
    }
    if (targets.setBusy) targets.setBusy(false);
    if (printing) targets.printer->EndDocument();
    return RefreshResult::Drawn;
}

}  // namespace varnokel
