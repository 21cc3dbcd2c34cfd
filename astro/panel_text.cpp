/*
 * Turns the day's zone times, moon age and phase into the panel's label texts, and a sun–moon
 * longitude difference into the rows of the moon picture. PanelTime writes every time;
 * SunPanelTexts and MoonPanelTexts put a fixed prefix before each time and write five stars
 * wherever a slot equals NoEvent. MoonPictureRows keeps no state: it picks which edge of the disc
 * follows the cosine of the angle and gives one horizontal line per twip row across the disc.
 */
#include "panel_text.h"

#include <cmath>

#include "angles.h"
#include "format.h"

namespace varnokel {

namespace {
const std::string Stars = "*****";
}

std::string PanelTime(double zoneHours) {
    const int hour = HourOf(zoneHours), minute = MinuteOf(zoneHours);
    // The usual hours and minutes written straight ("#0" and "00" write
    // them so); anything else through the formats themselves.
    if (hour < 0 || hour > 99 || minute < 0 || minute > 59)
        return FormatNumber(hour, "#0") + ":" + FormatNumber(minute, "00");
    // Room for at most two hour digits, the colon and two minute digits; the fast path never
    // writes more than five characters, for example hour 4 and minute 25 giving "4:25".
    char text[6];
    size_t n = 0;
    // The tens digit of the hour is left out below 10, as the "#0" format would do, while the
    // minute always keeps both digits.
    if (hour >= 10) text[n++] = static_cast<char>('0' + hour / 10);
    text[n++] = static_cast<char>('0' + hour % 10);
    text[n++] = ':';
    text[n++] = static_cast<char>('0' + minute / 10);
    text[n++] = static_cast<char>('0' + minute % 10);
    return std::string(text, n);
}

std::array<std::string, 7> SunPanelTexts(const SunEventTimes& zoneTimes) {
    static const std::array<std::string, 7> prefixes{"天文薄明  ", "常用薄明  ", "日　　出  ", "正　　中  ",
                                                     "日　　没  ", "常用薄明  ", "天文薄明  "};
    std::array<std::string, 7> texts;
    for (size_t slot = 0; slot < texts.size(); ++slot) {
        std::string& text = texts[slot];
        // Five more bytes cover either the five stars or a time of up to "hh:mm".
        text.reserve(prefixes[slot].size() + 5);
        text += prefixes[slot];
        // NoEvent is matched exactly, so a time must carry that exact value to be shown as stars.
        text += zoneTimes[slot] == NoEvent ? Stars : PanelTime(zoneTimes[slot]);
    }
    return texts;
}

MoonPanelText MoonPanelTexts(float age, const std::string& tideKind, double rise, double transit, double set,
                             double illuminatedPercent) {
    MoonPanelText t;
    t.illuminated = "月輝面 " + FormatNumber(illuminatedPercent, "###0.0") + "%";
    t.age = "月  齢 " + FormatNumber(age, "###0.0");
    t.badge = " " + tideKind + " ";
    t.rise = rise == NoEvent ? "月　出 " + Stars : "月　出 " + PanelTime(rise);
    // The missing transit is written with an ideographic space, the time
    // with two ordinary ones.
    t.transit = transit == NoEvent ? "正　中 " + Stars : "正  中 " + PanelTime(transit);
    t.set = set == NoEvent ? "月  入 " + Stars : "月  入 " + PanelTime(set);
    return t;
}

std::optional<MoonPictureGeometry> MoonPictureRows(double lonDifference, int width, int height, int graphUnitX) {
    const double b = lonDifference;
    MoonPictureGeometry g;
    // At b = 0 the left factor is -1, so xl equals xr and no row is lit; at b = 90 it is 0 and the
    // right half is lit; from 180 both factors reach 1 and the whole disc is lit.
    if (b >= 0 && b < 180) {
        g.leftFactor = -std::cos(b * Rad);  // waxing: lit on the right
        g.rightFactor = 1;
    } else if (b >= 180 && b <= 360) {
        g.leftFactor = 1;  // waning: lit on the left
        g.rightFactor = -std::cos(b * Rad);
    } else {
        return std::nullopt;  // also a NaN
    }
    // With an odd width the centre rounds to even, so a width of 5 gives 2.5 and then a centre of
    // 2.
    g.cx = static_cast<int>(RoundHalfEven(width / 2.0));
    g.cy = static_cast<int>(RoundHalfEven(height / 2.0));
    // The radius in twips, 255 with the default unit, so rows run from 0 to 510.
    const int c = 17 * graphUnitX;
    const int last = 34 * graphUnitX;
    g.rows.reserve(static_cast<size_t>(last + 1));
    for (int i = 0; i <= last; ++i) {
        // Half the chord at row i: 0 at the top and bottom rows and the full radius at the middle
        // row i = c.
        double w = std::sqrt(static_cast<double>(c * c - (c - i) * (c - i)));
        g.rows.push_back({g.cx - w * g.leftFactor, g.cx + w * g.rightFactor, g.cy + i - c});
    }
    return g;
}

}  // namespace varnokel
