/*
 * Reads and writes the map window's place, size and view in the "PortMap" section. The place goes
 * through the shared kept-window-place helpers. A view is taken only when Lat, Lon and Km are all
 * present numbers, and it is passed through SaneView.
 */
#include "map_settings.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "settings.h"

namespace varnokel {

namespace {

constexpr const char* Section = "PortMap";

// Formats with a fixed number of decimals, e.g. 35.5 at 6 decimals becomes "35.500000".
std::string Fixed(double v, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

}  // namespace

MapWindowSettings ReadMapSettings(const Profile& p) {
    MapWindowSettings s;
    const KeptWindowPlace w = ReadKeptWindowPlace(p, Section);
    s.left = w.left;
    s.top = w.top;
    s.width = w.width;
    s.height = w.height;
    const auto lat = SectionNumber(p, Section, "Lat"), lon = SectionNumber(p, Section, "Lon"),
               km = SectionNumber(p, Section, "Km");
    // If any one of the three numbers is missing, no view is kept at all.
    if (lat && lon && km) s.view = SaneView({*lat, *lon, *km});
    return s;
}

void StoreMapSettings(Profile& p, const MapWindowSettings& s) {
    StoreKeptWindowPlace(p, Section, {s.left, s.top, s.width, s.height});
    if (s.view) {
        p.Set(Section, "Lat", Fixed(s.view->lat, 6));
        p.Set(Section, "Lon", Fixed(s.view->lon, 6));
        p.Set(Section, "Km", Fixed(s.view->kmAcross, 1));
    }
}

}  // namespace varnokel
