// The refresh command: every change of port, date, period or graph style,
// the start-up and printing end here.
#include "astro.h"
#include "refresh_core.h"
#include "views.h"

namespace varnokel {

void SetScreenColours(TideState& st) {
    st.BackgroundColour = 0xFFFFFF;
    st.GridColour = 0xA0A0FF;
    st.SubGridColour = 0xDDDDFF;
    st.MeanLevelColour = 0x0000AA;
    st.RangeColour = 0xFF0000;
    st.FrameColour = 0xFF0000;
    st.CurveColour = 0x000000;
    st.BarFillColour = 0xC0FFFF;
}

void SetPrinterColours(TideState& st) {
    st.BackgroundColour = 0xFFFFFF;
    st.GridColour = 0x555555;
    st.SubGridColour = 0xAAAAAA;
    st.MeanLevelColour = 0x000000;
    st.RangeColour = 0x000000;
    st.FrameColour = 0x000000;
    st.CurveColour = 0x000000;
    st.BarFillColour = 0xCCCCCC;
}

RefreshResult TideRefresh(TideState& st, int16_t printFlag, const DateFields& fields, ViewTargets& targets) {
    const bool printing = printFlag == 1;
    if (printing && !targets.printer) return RefreshResult::NoPrinter;

    switch (SetUpShownDate(st, fields.year, fields.month, fields.day)) {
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
    const std::string name = st.StationName;
    const double m2 = st.Amplitude[IdxM2];
    if (st.PeriodKind == 1) {
        if (targets.panels) ShowOneDayPanels(*targets.panels, 1);
        DrawOneDay(st, targets, name, st.Year, st.Month, st.Day, st.Lat, st.Lon, m2, st.ScaleFactor, printFlag);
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
