// The window's settings and shortcut files: the settings file (VARNOK.INI)
// turned into what the window takes at start, and what the window has at
// the close written back, with the shortcut file beside it. A file that was
// there but could not be read is never overwritten: the close first moves
// it aside (NAME.unread-YYYYMMDD). Each file is written to a temporary file
// renamed over the old one.
#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>

#include "profile.h"
#include "settings.h"
#include "shortcuts.h"

class QWidget;

namespace varnokel {

// What the settings file gives the window, in the order it is applied;
// the values are applied as they are read, and one that cannot be applied
// ends the applying there.
struct WindowSettingsPlan {
    // The window's place and size: the stored ones that apply, up to the
    // first that does not; the window's own for the rest.
    QPoint at;
    QSize size;
    // Once the four applied and the side strip's width applies.
    struct View {
        long long partition = 1965;  // twips
        bool partitionStored = false;  // the file holds a width (else the first start's)
        bool windowWidthStored = false;  // the file holds the window's width
        double stripWidth = 1965;    // twips
        bool toolbarVisible = true, barGraph = true;
        int16_t periodKind = 1, shortcutOrder = 1, shortcutGrouping = 1;
        std::string portFile;
    };
    std::optional<View> view;
    // Once the view applied and the side tab is 1 or 2.
    std::optional<int> sideTab;
    bool fitToWindow = false;
    // The 潮名 rule ("TideNames"), read whatever else the file holds: a key
    // of its own that no earlier value can keep from applying.
    bool lunarTideNames = false;
    // The same for 釣りの目安 and 基準潮位.
    bool anglersMarks = false;
    std::optional<double> ownLevel;
    // Read whatever else applied: 用紙に合わせる, and the folder 潮汐表の保存
    // last saved in (only a starting place).
    bool printFitToPage = false;
    std::string tableFolder;
    // The map of the ports' window and view, read whatever else applied.
    MapWindowSettings map;
    // The tide clock and the tray icon, read whatever else applied.
    TideClockSettings clock;
    // 干潮の良い日を探す's choices; nothing when it was never used.
    std::optional<FinderSettings> finder;
};

class WindowSettings {
public:
    explicit WindowSettings(std::string settingsDir);

    // Reads the profile (kept: its other lines are written back) into what
    // the window, now at `at` with `size`, is to take.
    WindowSettingsPlan Read(const Profile& profile, QPoint at, QSize size);
    // Reads the shortcut file into entries. False when there is none, or it
    // could not be read (then it is kept, and moved aside at the close).
    // Its encoding is told by the ports in dataDir (see ParseShortcutFile).
    bool ReadShortcuts(ShortcutFileEntries& entries, const std::string& dataDir);
    // The settings file was there but could not be read (too large, not a
    // file, not readable): it is not overwritten; the close moves it aside.
    void MarkSettingsUnread(const std::string& reason);
    // The settings folder cannot be written: nothing is saved at the close.
    void KeepNone(const QString& why);
    bool Kept() const { return notKept_.isEmpty(); }
    // What the start has to say about the user's files (one message), or
    // nothing.
    QString StartNotice() const;
    // Writes the settings file, then the shortcut file. False with the
    // reasons when one could not be written; the old file then stays as it
    // was.
    bool Save(const SettingsToSave& settings, const std::string& shortcutBytes, QString* error);

    QString SettingsPath() const;
    QString ShortcutPath() const;

private:
    std::string dir_;
    Profile profile_;  // the settings file as read (other lines are kept)
    std::optional<std::string> settingsUnread_, shortcutsUnread_;  // why they were not read
    QString notKept_;
};

// Moves and sizes the window so that all of it (its frame too, once it is
// shown) is on a screen; a window on no screen goes to the primary one.
void PlaceOnScreens(QWidget& window, QPoint at, QSize size);
// Places a second window (not shown yet) beside a shown one, wholly on the
// same screen (PlaceBeside), its frame taken to be like the shown one's.
void PlaceBesideWindow(QWidget& second, const QWidget& shown);

}  // namespace varnokel
