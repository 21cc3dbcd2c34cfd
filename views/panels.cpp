/*
 * Fills the one-day panels' model with texts from the tide state and the day's astronomy, and
 * prints the same texts on a page when printFlag is 1 and a page is given. Each panel function
 * builds its texts and stores them in the OneDayPanels when one is passed. It then returns early
 * unless printing, and otherwise places each text at its panel's offset plus its label's offset.
 * The moon picture splits the same way between the screen picture and the page, and OutlinePanels
 * frames the three panels on a printed page.
 */
#include "panels.h"

#include <cmath>

#include "angles.h"
#include "format.h"
#include "panel_text.h"

namespace varnokel {

void ShowOneDayPanels(OneDayPanels& panels, int16_t kind) {
    // Only kind 1 shows the panels, and the five flags always move together.
    const bool show = kind == 1;
    panels.separatorVisible = show;
    panels.badgeVisible = show;
    panels.datumVisible = show;
    panels.sunMoonVisible = show;
    panels.tableVisible = show;
}

std::array<double, 9> DatumValues(const TideState& st) {
    const double o1 = st.Amplitude[IdxO1], k1 = st.Amplitude[IdxK1];
    const double m2 = st.Amplitude[IdxM2], s2 = st.Amplitude[IdxS2];
    // A place of one's own has its high waters 満潮時差 after the standard
    // port's (its heights are already scaled): its interval is moved by as
    // much, within one tidal half-day (360° of M2's phase lag).
    double interval = st.PhaseLag[IdxM2] / 29;
    // Dividing the lag by 29 gives hours at 29° an hour, so a half-day is 360/29 ≈ 12.41 hours.
    // Example: a lag of 145° gives 5.0 h. A place 90 minutes later gives 6.5 h; one 420 minutes
    // earlier gives −2 h, which fmod keeps negative and the next step lifts to 10.41 h.
    if (st.Place.active) {
        const double halfDay = 360.0 / 29;
        interval = std::fmod(interval + st.Place.hwMinutes / 60.0, halfDay);
        if (interval < 0) interval += halfDay;
    }
    // The values follow the DatumLabels order. The age divides the S2−M2 lag difference, taken
    // within 0 … 360°, by 24.5, so a difference of 49° gives 2.0 days.
    return {
        st.Z0 + m2 + s2 + k1 + o1,                              // approximate highest high water
        st.Z0 + m2 + s2,                                        // spring rise
        2 * (m2 + s2),                                          // spring range
        st.Z0 + m2 - s2,                                        // neap rise
        2 * (m2 - s2),                                          // neap range
        st.Z0,                                                  // mean water level
        2 * m2,                                                 // mean range
        Norm360(st.PhaseLag[IdxS2] - st.PhaseLag[IdxM2]) / 24.5,  // age of the tide, days
        interval,                                               // mean high-water interval, hours
    };
}

std::array<std::string, 9> DatumTexts(const TideState& st) {
    const auto values = DatumValues(st);
    std::array<std::string, 9> texts;
    // Each caption is its label's prefix followed by the value to one decimal; only the first,
    // eighth and ninth then get a unit.
    for (size_t i = 0; i < texts.size(); ++i) texts[i] = DatumPrefixes[i] + FormatNumber(values[i], "#0.0");
    texts[0] += "   ( 単位 cm )";
    texts[7] += "日";
    texts[8] += "時";
    return texts;
}

namespace {
// Label offsets are relative to their panel, so the page position is the sum of the two.
void PrintLabel(const PanelLayout& panel, const LabelLayout& label, const std::string& text, GraphSurface& page) {
    PrintAt(panel.left + label.left, panel.top + label.top, text, page);
}
}  // namespace

void DatumPanel(const TideState& st, OneDayPanels* panels, int16_t printFlag, GraphSurface* page) {
    const auto texts = DatumTexts(st);
    if (panels) panels->datum = texts;
    // The model is filled whether printing or not; only the page output depends on printFlag and
    // the page.
    if (printFlag != 1 || !page) return;
    for (size_t i = 0; i < texts.size(); ++i) PrintLabel(DatumPanelLayout, DatumLabels[i], texts[i], *page);
}

void SunPanel(const SunEventTimes& zoneTimes, OneDayPanels* panels, int16_t printFlag, GraphSurface* page) {
    const auto texts = SunPanelTexts(zoneTimes);
    if (panels) panels->sun = texts;
    if (printFlag != 1 || !page) return;
    for (size_t i = 0; i < texts.size(); ++i) PrintLabel(SunMoonPanelLayout, SunLabels[i], texts[i], *page);
}

std::string TideRuleNote(TideNameRule rule) { return rule == TideNameRule::Lunar ? "旧暦から" : ""; }

void MoonPanel(float age, const std::string& tideKind, double rise, double transit, double set,
               double illuminatedPercent, OneDayPanels* panels, int16_t printFlag, GraphSurface* page,
               const std::string& ruleNote) {
    const MoonPanelText t = MoonPanelTexts(age, tideKind, rise, transit, set, illuminatedPercent);
    if (panels) {
        panels->moon[GetsuMen] = t.illuminated;
        panels->moon[GetsuRei] = t.age;
        panels->badge = t.badge;
        panels->badgeNote = ruleNote;
        // Any MoonPanel call with a model makes the badge visible, even after ShowOneDayPanels has
        // hidden the panels.
        panels->badgeVisible = true;
        panels->moon[TsukiDe] = t.rise;
        panels->moon[MSeichu] = t.transit;
        panels->moon[TsukiIri] = t.set;
    }
    if (printFlag != 1 || !page) return;
    PrintLabel(SunMoonPanelLayout, MoonLabels[GetsuMen], t.illuminated, *page);
    PrintLabel(SunMoonPanelLayout, MoonLabels[GetsuRei], t.age, *page);
    page->SetBold(true);
    page->SetFontSize(13);
    PrintAt(BadgeLayout.left, BadgeLayout.top, t.badge, *page);  // on the graph itself: no panel offset
    // The badge's width and height are measured while it is still 13-point bold, before the font
    // returns to 9 points for the note.
    const double badgeWidth = page->TextWidth(t.badge), badgeHeight = page->TextHeight(t.badge);
    page->SetBold(false);
    page->SetFontSize(9);
    // The note is bottom-aligned with the badge: its top is the badge's bottom less the note's
    // 9-point height. For example, a 260-twip badge and a 180-twip note put the note 80 twips
    // below the badge's top.
    if (!ruleNote.empty())
        PrintAt(static_cast<int>(BadgeLayout.left + badgeWidth + BadgeNoteLayout.left),
                static_cast<int>(BadgeLayout.top + badgeHeight - page->TextHeight(ruleNote)), ruleNote, *page);
    PrintLabel(SunMoonPanelLayout, MoonLabels[TsukiDe], t.rise, *page);
    PrintLabel(SunMoonPanelLayout, MoonLabels[MSeichu], t.transit, *page);
    PrintLabel(SunMoonPanelLayout, MoonLabels[TsukiIri], t.set, *page);
}

void LunarPanel(const std::optional<LunarDate>& date, OneDayPanels* panels, int16_t printFlag, GraphSurface* page) {
    const std::string text = LunarDateText(date);
    if (panels) panels->lunar = text;
    if (printFlag != 1 || !page) return;
    PrintLabel(SunMoonPanelLayout, LunarLabel, text, *page);
}

bool MoonPicture(double lonDifference, int16_t graphUnitX, GraphSurface* moonPicture, int16_t printFlag,
                 GraphSurface* page, const std::function<void(const std::string&)>& message) {
    const bool printing = printFlag == 1;
    // The screen picture is cleared before the rows are computed, so a failed computation leaves
    // it blank.
    if (!printing && moonPicture) moonPicture->Clear();
    const auto g = MoonPictureRows(lonDifference, MoonPictureLayout.width, MoonPictureLayout.height, graphUnitX);
    if (!g) {
        if (message) message("ERROR");
        return false;
    }
    // Rows come in the picture's own coordinates; printing shifts them by the sun and moon panel's
    // offset plus the picture's offset.
    const int ox = SunMoonPanelLayout.left + MoonPictureLayout.left;
    const int oy = SunMoonPanelLayout.top + MoonPictureLayout.top;
    if (printing) {
        // Printing with no page still returns true, since the rows were valid.
        if (!page) return true;
        page->FilledBox(ox, oy, ox + MoonPictureLayout.width, oy + MoonPictureLayout.height,
                        MoonPrintBackgroundColour);
        for (const MoonRow& r : g->rows) page->Line(r.xl + ox, r.y + oy, r.xr + ox, r.y + oy, MoonPrintLitColour);
    } else if (moonPicture) {
        for (const MoonRow& r : g->rows) moonPicture->Line(r.xl, r.y, r.xr, r.y, MoonLitColour);
    }
    return true;
}

void OutlinePanels(const TideState& st, GraphSurface& page) {
    // Each frame uses the curve colour, as the plot outline printed by DrawOneDayFrame does.
    for (const PanelLayout* p : {&DatumPanelLayout, &SunMoonPanelLayout, &TablePanelLayout})
        page.Box(p->left, p->top, p->left + p->width, p->top + p->height, st.CurveColour);
}

}  // namespace varnokel
