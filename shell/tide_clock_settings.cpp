/*
 * Reads and writes the tide clock's profile section: the place and size go through the shared
 * window-place helpers, and the three switches are stored as "1" or "0". Reading sets stored when
 * any one of its seven keys exists.
 */
#include "tide_clock_settings.h"

#include <charconv>
#include <cmath>
#include <string>

#include "settings.h"

namespace varnokel {

namespace {

constexpr const char* Section = "TideClock";

bool On(const Profile& p, const char* key) { return p.Get(Section, key).value_or("") == "1"; }

}  // namespace

TideClockSettings ReadTideClockSettings(const Profile& p) {
    TideClockSettings s;
    const KeptWindowPlace w = ReadKeptWindowPlace(p, Section);
    s.left = w.left;
    s.top = w.top;
    s.width = w.width;
    s.height = w.height;
    s.open = On(p, "Open");
    s.onTop = On(p, "OnTop");
    s.tray = On(p, "Tray");
    for (const char* key : {"Left", "Top", "Width", "Height", "Open", "OnTop", "Tray"})
        if (p.Get(Section, key)) s.stored = true;
    return s;
}

void StoreTideClockSettings(Profile& p, const TideClockSettings& s) {
    // Skipped only when no key was read and every switch is off and every place value empty, so
    // such a file gains no section.
    if (!s.stored && !s.open && !s.onTop && !s.tray && !s.left && !s.top && !s.width && !s.height) return;
    StoreKeptWindowPlace(p, Section, {s.left, s.top, s.width, s.height});
    p.Set(Section, "Open", s.open ? "1" : "0");
    p.Set(Section, "OnTop", s.onTop ? "1" : "0");
    p.Set(Section, "Tray", s.tray ? "1" : "0");
}

}  // namespace varnokel
