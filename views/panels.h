// The one-day panels: the tidal datum panel, the sun and moon panel with
// the moon picture, the tide-kind badge and the table of high and low
// waters. They lie over the right part of the graph picture and are shown
// only with the one-day view. Here they are data: their fixed layout, and a
// model holding what they show, which the window (or the picture writer)
// turns into pixels.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "astro.h"
#include "graph_surface.h"
#include "tide_state.h"

namespace varnokel {

// ---------------------------------------------------------------- layout (twips)

struct PanelLayout {
    const char* name;
    int left, top, width, height;
    uint32_t background;
};
struct LabelLayout {
    const char* name;
    int left, top;  // relative to its panel (the badge: to the graph picture)
    uint32_t background;
    double points;
    bool bold;
};

inline constexpr int GraphWidthTwips = 9210;
inline constexpr int GraphHeightTwips = 5865;

inline constexpr PanelLayout DatumPanelLayout{"picONEDAYTIDE1", 5205, 360, 3810, 1575, 0xC0C0FF};
inline constexpr PanelLayout SunMoonPanelLayout{"picONEDAYTIDE2", 5205, 1935, 3810, 1950, 0xC0FFC0};
inline constexpr PanelLayout TablePanelLayout{"picONEDAYTIDE3", 5205, 3885, 3810, 1755, 0xFFFFC0};
inline constexpr double TablePanelPoints = 9.75;

// The separator between the plot and the panels.
inline constexpr int SeparatorX = 4995, SeparatorTop = 330, SeparatorBottom = 5685;

// The tide-kind badge on the graph picture; its text is centred.
inline constexpr LabelLayout BadgeLayout{"lblSIOMAWARI", 2370, 540, 0x80FF80, 12.75, true};
// The small note after the badge saying which rule names the day, bottom
// aligned with it, 60 twips to its right.
inline constexpr LabelLayout BadgeNoteLayout{"lblSIOMAWARIRULE", 60, 0, 0x80FF80, 9, false};
// The note: 「旧暦から」 while the days are named by the old calendar; none
// by the moon age (the standard rule).
std::string TideRuleNote(TideNameRule rule);

// Datum labels, in the order DatumPanel fills and prints them.
inline constexpr std::array<LabelLayout, 9> DatumLabels{{
    {"lblMAX", 180, 75, 0xA0A0FF, 9, false},
    {"lblOOSHIO", 180, 315, 0xA0A0FF, 9, false},
    {"lblOOSHIOSA", 2280, 315, 0xA0A0FF, 9, false},
    {"lblKOSHIO", 180, 555, 0xA0A0FF, 9, false},
    {"lblKOSHIOSA", 2280, 555, 0xA0A0FF, 9, false},
    {"lblHEIKINSUIMEN", 180, 795, 0xA0A0FF, 9, false},
    {"lblHEIKINTYOUSA", 2280, 795, 0xA0A0FF, 9, false},
    {"lblTYOUREI", 180, 1035, 0xA0A0FF, 9, false},
    {"lblHEIKINKOUTYOU", 180, 1275, 0xA0A0FF, 9, false},
}};
// The prefix of each datum label, also its caption before the first drawing.
inline constexpr std::array<const char*, 9> DatumPrefixes{
    "略最高高潮面　", "大   潮   升　", "大潮差　 ", "小   潮   升　", "小潮差　 ",
    "平 均  水 面　", "平均潮差 ", "潮　　　　齢［朔望ﾖﾘ大潮ﾏﾃﾞ］ ", "平均高潮間隔［月正中ﾖﾘ満潮 ］ "};

// Sun labels in slot order (0 astronomical dawn … 6 astronomical dusk).
inline constexpr std::array<LabelLayout, 7> SunLabels{{
    {"lblTENHAKU1", 195, 75, 0x90FF90, 9, false},
    {"lblJOUHAKU1", 195, 315, 0x90FF90, 9, false},
    {"lblHINODE", 195, 555, 0x90FF90, 9, false},
    {"lblSEICHU", 195, 795, 0x90FF90, 9, false},
    {"lblNICHIBOTSU", 195, 1035, 0x90FF90, 9, false},
    {"lblJOUHAKU2", 195, 1275, 0x90FF90, 9, false},
    {"lblTENHAKU2", 195, 1515, 0x90FF90, 9, false},
}};
// Moon labels.
enum MoonLabel { GetsuRei, GetsuMen, TsukiDe, MSeichu, TsukiIri, MoonLabelCount };
inline constexpr std::array<LabelLayout, MoonLabelCount> MoonLabels{{
    {"lblGETSUREI", 2310, 75, 0x90FF90, 9, false},
    {"lblGETSUMEN", 2310, 315, 0x90FF90, 9, false},
    {"lblTSUKIDE", 2310, 555, 0x90FF90, 9, false},
    {"lblMSEICHU", 2310, 795, 0x90FF90, 9, false},
    {"lblTSUKIIRI", 2310, 1020, 0x90FF90, 9, false},
}};
// The old-calendar line, under the sun's lines.
inline constexpr LabelLayout LunarLabel{"lblKYUREKI", 195, 1755, 0x90FF90, 9, false};
// The moon picture inside the sun and moon panel.
inline constexpr PanelLayout MoonPictureLayout{"picMOON", 2325, 1275, 600, 600, 0x000088};

// Table headers and the table itself inside the table panel.
inline constexpr std::array<LabelLayout, 2> TableHeaderLabels{{
    {"lblCHOUKOU(4)", 1095, 90, 0xFFFF80, 12, false},
    {"lblCHOUKOU(5)", 2100, 90, 0xFFFF80, 12, false},
}};
inline constexpr std::array<const char*, 2> TableHeaderTexts{" 潮時 ", " 潮高 "};
inline constexpr PanelLayout TableLayout{"picCHOKOBK", 900, 390, 2150, 1500, 0xFFFF80};
inline constexpr double TablePoints = 9.75;
inline constexpr int TableRowHeight = 220;
inline constexpr int TableRowLeft = 180;

// ---------------------------------------------------------------- model

struct OneDayPanels {
    // Visibility, in the order ShowOneDayPanels switches it.
    bool separatorVisible = false;
    bool badgeVisible = false;
    bool datumVisible = false;
    bool sunMoonVisible = false;
    bool tableVisible = false;

    std::array<std::string, 9> datum{DatumPrefixes[0], DatumPrefixes[1], DatumPrefixes[2],
                                     DatumPrefixes[3], DatumPrefixes[4], DatumPrefixes[5],
                                     DatumPrefixes[6], DatumPrefixes[7], DatumPrefixes[8]};
    std::array<std::string, 7> sun{"天文薄明 ", "常用薄明 ", "日　　出 ", "正　　中 ",
                                   "日　　没 ", "常用薄明 ", "天文薄明 "};
    std::array<std::string, MoonLabelCount> moon{"月  齢 ", "月輝面 ", "月　出 ", "正　中 ", "月　入 "};
    std::string badge;
    std::string badgeNote;  // TideRuleNote of the rule in force
    std::string lunar{"旧暦 "};
    // Height of the table picture in twips (220 a row after a drawing).
    int tableHeight = 0;
};

// Kind 1 shows the separator, the badge and the three panels; any other
// kind hides them.
void ShowOneDayPanels(OneDayPanels& panels, int16_t kind);

// ---------------------------------------------------------------- panel contents

// The nine datum values of the port (cm, days, hours), in label order.
std::array<double, 9> DatumValues(const TideState& st);
// The nine datum captions.
std::array<std::string, 9> DatumTexts(const TideState& st);

// Sets the datum captions; with printFlag 1 also prints them on the page.
void DatumPanel(const TideState& st, OneDayPanels* panels, int16_t printFlag, GraphSurface* page);
// Sets the sun lines from zone times (or NoEvent); printing as above.
void SunPanel(const SunEventTimes& zoneTimes, OneDayPanels* panels, int16_t printFlag, GraphSurface* page);
// Sets the moon lines and the badge and shows the badge; printing prints
// the badge in 13-point bold and leaves the page at 9 points, not bold.
// ruleNote: TideRuleNote of the rule in force, shown after the badge.
void MoonPanel(float age, const std::string& tideKind, double rise, double transit, double set,
               double illuminatedPercent, OneDayPanels* panels, int16_t printFlag, GraphSurface* page,
               const std::string& ruleNote = {});
// Sets the old-calendar line (「旧暦 11月25日」, 「旧暦 ―」); printing as above.
void LunarPanel(const std::optional<LunarDate>& date, OneDayPanels* panels, int16_t printFlag, GraphSurface* page);
// Draws the lit part of the moon for the longitude difference b (degrees)
// on the moon picture, or, printing, on the page over a grey square. A b
// outside [0, 360] calls message("ERROR") and draws nothing more; returns
// false then.
bool MoonPicture(double lonDifference, int16_t graphUnitX, GraphSurface* moonPicture, int16_t printFlag,
                 GraphSurface* page, const std::function<void(const std::string&)>& message);
// Printing only: outlines of the three panels on the page.
void OutlinePanels(const TideState& st, GraphSurface& page);

}  // namespace varnokel
