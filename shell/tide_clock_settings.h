// What the tide clock (ﾂｰﾙ → 潮時計) and the tray icon (表示 → タスクトレイに
// 表示) keep in the settings file, in the section "TideClock" (after the
// other sections): the clock window's place and size, whether it was open
// at the close and stays on top, and whether the tray icon is shown.
// Plain C++.
#pragma once

#include <optional>

#include "profile.h"

namespace varnokel {

struct TideClockSettings {
    // Twips, as the main window's; nothing when not stored (or unusable).
    std::optional<double> left, top, width, height;
    bool open = false;   // comes back at the next start
    bool onTop = false;  // 常に手前に表示
    bool tray = false;   // タスクトレイに表示
    // The section is in the file (it is then written back whatever it holds).
    bool stored = false;
};

// Reads the section: "Open", "OnTop" and "Tray" are on for "1" only; a
// place or size that is not a number, or one the main window's rules
// refuse, is left out.
TideClockSettings ReadTideClockSettings(const Profile& p);
// Writes the keys "Left", "Top", "Width", "Height" ("0000000" twips, those
// known), "Open", "OnTop" and "Tray" ("1" or "0"); nothing for someone who
// never used either (all off, no place, no section yet).
void StoreTideClockSettings(Profile& p, const TideClockSettings& s);

}  // namespace varnokel
