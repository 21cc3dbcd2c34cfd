// Texts of the sun and moon panel, and the geometry of the moon picture.
// Pure functions: the views only set these texts on their labels and draw
// the rows they are given.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "astro.h"

namespace varnokel {

// A zone time as the panel shows it: hour "#0", ":", minute "00" (4.4167
// gives "4:25", 23.9999 gives "24:00").
std::string PanelTime(double zoneHours);

// The seven sun lines in slot order (labels lblTENHAKU1, lblJOUHAKU1,
// lblHINODE, lblSEICHU, lblNICHIBOTSU, lblJOUHAKU2, lblTENHAKU2), from zone
// times; a NoEvent slot gives its prefix followed by "*****".
std::array<std::string, 7> SunPanelTexts(const SunEventTimes& zoneTimes);

// The moon lines, each member named after its label.
struct MoonPanelText {
    std::string illuminated;  // lblGETSUMEN   "月輝面 98.8%"
    std::string age;          // lblGETSUREI   "月  齢 14.6"
    std::string badge;        // lblSIOMAWARI  " 大潮 "
    std::string rise;         // lblTSUKIDE    "月　出 18:36" or "月　出 *****"
    std::string transit;      // lblMSEICHU    "正  中 23:17" or "正　中 *****"
    std::string set;          // lblTSUKIIRI   "月  入 3:05"  or "月  入 *****"
};
// rise, transit and set are zone hours or NoEvent.
MoonPanelText MoonPanelTexts(float age, const std::string& tideKind, double rise, double transit, double set,
                             double illuminatedPercent);

// The moon picture. The lit part of the disc is drawn as one horizontal
// line per twip row, from (xl, y) to (xr, y), in the picture's own
// coordinates (the printer adds the picture's offset on the page).
struct MoonRow {
    double xl;
    double xr;
    int y;
};
struct MoonPictureGeometry {
    int cx = 0, cy = 0;   // centre of the picture, twips
    double leftFactor = 0;   // L: xl = cx - w * L
    double rightFactor = 0;  // R: xr = cx + w * R
    std::vector<MoonRow> rows;  // rows i = 0 .. 34 * graphUnitX, top to bottom
};
// Rows of the lit part for a longitude difference b in degrees, a picture
// of width x height twips and the graph unit (15): the disc's radius is
// 17 graph units. Nothing (std::nullopt) when b lies outside [0, 360]; the
// caller then shows "ERROR" and draws nothing more.
std::optional<MoonPictureGeometry> MoonPictureRows(double lonDifference, int width, int height,
                                                   int graphUnitX = 15);

// Colours of the moon picture, 0xRRGGBB.
inline constexpr unsigned MoonBackgroundColour = 0x000088;      // screen background
inline constexpr unsigned MoonLitColour = 0xFFFF11;             // lit rows on the screen
inline constexpr unsigned MoonPrintBackgroundColour = 0x555555; // square under the disc on paper
inline constexpr unsigned MoonPrintLitColour = 0xFFFFFF;        // lit rows on paper

}  // namespace varnokel
