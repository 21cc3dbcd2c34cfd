#include "tide_clock_settings.h"

#include <charconv>
#include <cmath>
#include <string>

#include "settings.h"

namespace varnokel {

namespace {

constexpr const char* Section = "TideClock";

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

bool On(const Profile& p, const char* key) { return p.Get(Section, key).value_or("") == "1"; }

}  // namespace

TideClockSettings ReadTideClockSettings(const Profile& p) {
    TideClockSettings s;
    s.left = Number(p, "Left");
    s.top = Number(p, "Top");
    s.width = Number(p, "Width");
    s.height = Number(p, "Height");
    if (s.left && !PositionApplies(*s.left)) s.left.reset();
    if (s.top && !PositionApplies(*s.top)) s.top.reset();
    if (s.width && !SizeApplies(*s.width)) s.width.reset();
    if (s.height && !SizeApplies(*s.height)) s.height.reset();
    s.open = On(p, "Open");
    s.onTop = On(p, "OnTop");
    s.tray = On(p, "Tray");
    for (const char* key : {"Left", "Top", "Width", "Height", "Open", "OnTop", "Tray"})
        if (p.Get(Section, key)) s.stored = true;
    return s;
}

void StoreTideClockSettings(Profile& p, const TideClockSettings& s) {
    if (!s.stored && !s.open && !s.onTop && !s.tray && !s.left && !s.top && !s.width && !s.height) return;
    if (s.left) p.Set(Section, "Left", Format7(std::llround(*s.left)));
    if (s.top) p.Set(Section, "Top", Format7(std::llround(*s.top)));
    if (s.width) p.Set(Section, "Width", Format7(std::llround(*s.width)));
    if (s.height) p.Set(Section, "Height", Format7(std::llround(*s.height)));
    p.Set(Section, "Open", s.open ? "1" : "0");
    p.Set(Section, "OnTop", s.onTop ? "1" : "0");
    p.Set(Section, "Tray", s.tray ? "1" : "0");
}

}  // namespace varnokel
