/*
 * Turns the settings profile into a start-up plan for the main window and its helpers, remembers
 * which user files could not be read, and saves both files at the close. Read keeps a copy of the
 * profile that Save later updates and writes. ReadShortcuts and MarkSettingsUnread record failures
 * that StartNotice reports once and that Save moves aside before writing. The placement functions
 * feed a window's frame and the screens' usable areas to the shared layout rules.
 */
#include "window_settings.h"

#include <QDate>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QWidget>
#include <cmath>
#include <vector>

#include "format.h"
#include "layout.h"
#include "messages.h"
#include "settings.h"
#include "text_files.h"
#include "twips.h"
#include "user_files.h"

namespace varnokel {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// Uses the local date at the moment of the call, so the start notice and the close can name
// different suffixes across midnight.
std::string TodaysUnreadSuffix() {
    const QDate today = QDate::currentDate();
    return UnreadSuffix(today.year(), today.month(), today.day());
}
}  // namespace

WindowSettings::WindowSettings(std::string settingsDir) : dir_(std::move(settingsDir)) {}

QString WindowSettings::SettingsPath() const { return Q(dir_) + "/" + SettingsFileName; }
QString WindowSettings::ShortcutPath() const { return Q(dir_) + "/" + ShortcutFileName; }

WindowSettingsPlan WindowSettings::Read(const Profile& profile, QPoint at, QSize size) {
    profile_ = profile;
    const StoredSettings s = ReadSettings(profile);
    WindowSettingsPlan plan;
    plan.at = at;
    plan.size = size;
    plan.lunarTideNames = s.lunarTideNames;
    plan.anglersMarks = s.anglersMarks;
    plan.ownLevel = s.ownLevel;
    plan.printFitToPage = s.printFit == 1;
    plan.tableFolder = s.tableFolder;
    plan.map = ReadMapSettings(profile);
    plan.clock = ReadTideClockSettings(profile);
    plan.finder = ReadFinderSettings(profile);
    // The window's four are placed together, where all of the window can be
    // seen, before it is ever that large.
    if (!PositionApplies(s.top)) return plan;
    // Top, left, width and height are taken in that order; the first unusable one ends reading,
    // and each later value keeps the default passed in.
    plan.at.setY(Px(s.top));
    if (!PositionApplies(s.left)) return plan;
    plan.at.setX(Px(s.left));
    if (!SizeApplies(s.width)) return plan;
    plan.size.setWidth(Px(s.width));
    if (!SizeApplies(s.height)) return plan;
    plan.size.setHeight(Px(s.height));

    if (!PartitionApplies(s.partition)) return plan;
    WindowSettingsPlan::View view;
    // The partition goes through RoundHalfEven and llround to an integer, while stripWidth keeps
    // the unrounded value.
    view.partition = std::llround(RoundHalfEven(s.partition));
    view.partitionStored = s.partitionStored;
    view.windowWidthStored = s.widthStored;
    view.stripWidth = s.partition;
    view.toolbarVisible = s.toolbar == 1;
    view.barGraph = s.box == 1;
    view.periodKind = RoundTo16(s.style);
    view.shortcutOrder = RoundTo16(s.sort);
    view.shortcutGrouping = RoundTo16(s.treeGroup);
    view.portFile = PortFileFromSetting(s.port);
    plan.view = view;

    // Only a tab of 1 or 2 also brings the side tab and fit-to-window; any other value leaves both
    // at their defaults.
    if (s.shortcutTab != 1 && s.shortcutTab != 2) return plan;
    plan.sideTab = static_cast<int>(s.shortcutTab);
    plan.fitToWindow = s.fit == 1;
    return plan;
}

bool WindowSettings::ReadShortcuts(ShortcutFileEntries& entries, const std::string& dataDir) {
    std::string bytes, why;
    bool missing = false;
    if (!ReadSmallFile(S(ShortcutPath()), ShortcutFileLimit, bytes, why, &missing)) {
        // A missing file is not reported; other failures are, and both cases return false with
        // entries untouched.
        if (!missing) shortcutsUnread_ = why;  // kept; moved aside at the close
        return false;
    }
    entries = ParseShortcutFile(bytes, PortExistsIn(dataDir));
    return true;
}

void WindowSettings::MarkSettingsUnread(const std::string& reason) { settingsUnread_ = reason; }

void WindowSettings::KeepNone(const QString& why) { notKept_ = why; }

QString WindowSettings::StartNotice() const {
    QStringList parts;
    if (!notKept_.isEmpty()) parts << notKept_;
    std::vector<UnreadFile> unread;
    if (settingsUnread_) unread.push_back({SettingsFileName, *settingsUnread_});
    if (shortcutsUnread_) unread.push_back({ShortcutFileName, *shortcutsUnread_});
    // When the folder cannot be written only that message is shown, since no file would be moved
    // aside or saved.
    if (!unread.empty() && notKept_.isEmpty()) parts << Q(UnreadFilesNotice(unread, TodaysUnreadSuffix()));
    return parts.join("\n\n");
}

bool WindowSettings::Save(const SettingsToSave& settings, const std::string& shortcutBytes, QString* error) {
    // The profile copy is updated even when nothing is written.
    StoreSettings(profile_, settings);
    if (!Kept()) return true;  // said once at start

    QStringList problems;
    const std::string suffix = TodaysUnreadSuffix();
    // Each file is written whole or not at all; a failure says the file and
    // why. One that could not be read at start is moved aside first.
    auto save = [&](const QString& path, std::optional<std::string>& unread, const std::string& bytes) {
        std::string why, aside;
        // A file unread at start is moved aside first; if that fails it is not overwritten, and it
        // stays marked for the next save.
        if (unread && !MoveAside(S(path), suffix, aside, why)) {
            problems << Q(MoveAsideFailureMessage(S(path)));
            return;
        }
        // After a successful move the file no longer needs moving, even if the write below fails.
        unread.reset();
        WriteFailure failure;
        if (!WriteFileAtomically(S(path), bytes, why, &failure)) problems << Q(WriteFailureMessage(S(path), failure));
    };
    // Never a settings file that the next start would not read.
    if (const std::string bytes = profile_.ToBytes(); bytes.size() <= SettingsReadLimit)
        save(SettingsPath(), settingsUnread_, bytes);
    else
        problems << "「" + Q(EscapedPath(S(SettingsPath()))) + "」は " + QString::number(bytes.size()) + " バイトになり、読める大きさを超えます";
    // The shortcut file is saved whatever became of the settings file, including one refused for
    // exceeding the read limit.
    save(ShortcutPath(), shortcutsUnread_, shortcutBytes);
    if (problems.isEmpty()) return true;
    // One message lists each file's problem; the error pointer may be null.
    if (error)
        *error = "設定を保存できませんでした。前回の内容はそのまま残っています。\n\n" + problems.join("\n");
    return false;
}

namespace {

// The screens' available areas, the primary screen's first.
std::vector<PixelRect> AvailableAreas() {
    std::vector<PixelRect> areas;
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
        // The primary screen first: a window on no screen goes there.
        std::vector<QScreen*> screens{primary};
        for (QScreen* screen : QGuiApplication::screens())
            if (screen != primary) screens.push_back(screen);
        for (QScreen* screen : screens) {
            const QRect a = screen->availableGeometry();
            // At a fractional scale a frame's edge may round one device
            // pixel outwards: one pixel of the area is kept free for it.
            const double ratio = screen->devicePixelRatio();
            // A ratio of 1.5 leaves one pixel spare on the right and bottom; 1 or 2 leaves none.
            const int spare = ratio == std::floor(ratio) ? 0 : 1;
            areas.push_back({a.x(), a.y(), a.width() - spare, a.height() - spare});
        }
    }
    // With no primary screen the list is empty.
    return areas;
}

FrameMargins MarginsOf(const QWidget& window) {
    // A hidden window has no known frame, so zero margins are used.
    if (!window.isVisible()) return {};
    const QRect f = window.frameGeometry(), g = window.geometry();
    return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
}

}  // namespace

void PlaceBesideWindow(QWidget& second, const QWidget& shown) {
    const QRect f = shown.frameGeometry();
    const WindowPlace place = PlaceBeside({f.x(), f.y(), f.width(), f.height()}, second.width(), second.height(),
                                          MarginsOf(shown), AvailableAreas());
    // The second window takes PlaceBeside's size as well as its place.
    second.move(place.x, place.y);
    second.resize(place.width, place.height);
}

void PlaceOnScreens(QWidget& window, QPoint at, QSize size) {
    const WindowPlace place =
        PlaceOnScreen({at.x(), at.y(), size.width(), size.height()}, MarginsOf(window), AvailableAreas());
    // Moves and resizes only when the computed place or size differs from the current one.
    if (QPoint(place.x, place.y) != window.pos()) window.move(place.x, place.y);
    if (QSize(place.width, place.height) != window.size()) window.resize(place.width, place.height);
}

}  // namespace varnokel
