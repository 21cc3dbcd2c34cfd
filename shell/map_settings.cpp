#include "map_settings.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "settings.h"

namespace varnokel {

namespace {

constexpr const char* Section = "PortMap";

// A whole value that is a decimal number and nothing else.
std::optional<double> Number(const Profile& p, const char* key) {
    const std::optional<std::string> v = p.Get(Section, key);
    if (!v || v->empty()) return std::nullopt;
    double x = 0;
    const char* end = v->data() + v->size();
    const auto r = std::from_chars(v->data(), end, x, std::chars_format::fixed);
    if (r.ec != std::errc() || r.ptr != end || !std::isfinite(x)) return std::nullopt;
    return x;
}

std::string Fixed(double v, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

}  // namespace

MapWindowSettings ReadMapSettings(const Profile& p) {
    MapWindowSettings s;
    s.left = Number(p, "Left");
    s.top = Number(p, "Top");
    s.width = Number(p, "Width");
    s.height = Number(p, "Height");
    if (s.left && !PositionApplies(*s.left)) s.left.reset();
    if (s.top && !PositionApplies(*s.top)) s.top.reset();
    if (s.width && !SizeApplies(*s.width)) s.width.reset();
    if (s.height && !SizeApplies(*s.height)) s.height.reset();
    const auto lat = Number(p, "Lat"), lon = Number(p, "Lon"), km = Number(p, "Km");
    if (lat && lon && km) s.view = SaneView({*lat, *lon, *km});
    return s;
}

void StoreMapSettings(Profile& p, const MapWindowSettings& s) {
    if (s.left) p.Set(Section, "Left", Format7(std::llround(*s.left)));
    if (s.top) p.Set(Section, "Top", Format7(std::llround(*s.top)));
    if (s.width) p.Set(Section, "Width", Format7(std::llround(*s.width)));
    if (s.height) p.Set(Section, "Height", Format7(std::llround(*s.height)));
    if (s.view) {
        p.Set(Section, "Lat", Fixed(s.view->lat, 6));
        p.Set(Section, "Lon", Fixed(s.view->lon, 6));
        p.Set(Section, "Km", Fixed(s.view->kmAcross, 1));
    }
}

}  // namespace varnokel
