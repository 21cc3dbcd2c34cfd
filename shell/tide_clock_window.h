// The tide at a glance: ﾂｰﾙ → 潮時計, a small window of its own with the
// curve around the present, the present height, 上げ潮 or 下げ潮 and the
// next water (views/tide_clock), moving each minute; and 表示 → タスクトレイ
// に表示, a tray icon whose tooltip says the same. Both follow the main
// window's port (or place). What they show is the plain function
// ComputeTideClock; these classes only wire it to a timer, the settings
// and the widgets.
#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "tide_clock.h"
#include "tide_clock_settings.h"
#include "tide_state.h"

class QAction;
class QCheckBox;
class QSystemTrayIcon;
class QTimer;

namespace varnokel {

struct WindowSettingsPlan;
struct SettingsToSave;

// The tray item's tooltip where the desktop has no tray.
inline constexpr const char* NoTrayText = "この環境にはタスクトレイがありません";

// The clock's picture, drawn at the screen's device pixel ratio.
class TideClockCanvas : public QWidget {
    Q_OBJECT
public:
    explicit TideClockCanvas(QWidget* parent);
    // The clock to show, or why there is none.
    void Show(const std::optional<TideClock>& clock, const QString& problem);
    const std::optional<TideClock>& Clock() const { return clock_; }
    // The picture as the canvas paints it at a device pixel ratio.
    QImage Picture(double ratio) const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::optional<TideClock> clock_;
    QString problem_;
};

class TideClockWindow : public QWidget {
    Q_OBJECT
public:
    // Where the window was last time (a size and place that apply), and
    // whether it stays on top.
    TideClockWindow(const TideClockSettings& settings, QWidget* parent);
    void Show(const std::optional<TideClock>& clock, const QString& problem);
    // 常に手前に表示.
    void SetOnTop(bool on);
    bool OnTop() const;
    QCheckBox* OnTopBox() const { return onTop_; }
    TideClockCanvas* Canvas() const { return canvas_; }
    // What the window says (as the tray's tooltip says it).
    QString Text() const { return canvas_->toolTip(); }
    // Its place, size and stay-on-top for the settings file.
    void Keep(TideClockSettings& s) const;

private:
    TideClockCanvas* canvas_;
    QCheckBox* onTop_;
};

// The two items and what they open. loadStation: a copy of the main
// window's state with its port (or place) loaded, or false with the reason.
class TideGlance : public QObject {
    Q_OBJECT
public:
    using LoadStation = std::function<bool(TideState&, std::string&)>;
    TideGlance(LoadStation loadStation, QWidget* mainWindow);

    // ﾂｰﾙ → 潮時計: opens the clock (the one already open is raised).
    TideClockWindow* OpenClock();
    // 表示 → タスクトレイに表示: checkable; disabled, with the reason as its
    // tip, where there is no tray.
    void SetTrayItem(QAction* item);
    void ShowInTray(bool on);
    // The main window's port may have changed: both show it from now on.
    void Follow();
    // The clock the present is read from (seconds since 1970-01-01 UTC).
    void SetClock(std::function<int64_t()> clock);
    // Fires at each whole minute while the clock or the icon is shown.
    QTimer* Timer() const { return timer_; }
    TideClockWindow* ClockWindow() const { return window_; }
    QSystemTrayIcon* TrayIcon() const { return tray_; }
    // A click on the icon: the main window shown (from minimised too) and raised.
    void ShowMainWindow();
    // What the clock and the icon say now.
    QString Tip() const { return tip_; }

    // The settings read at start (a clock open at the last close comes
    // back with the first Follow, once the state can predict), and those
    // written at the close.
    void Take(const WindowSettingsPlan& plan);
    void Put(SettingsToSave& s) const;

private:
    void Tick();
    void Update();
    void Restart();
    bool Active() const;

    LoadStation loadStation_;
    QWidget* main_;
    std::function<int64_t()> clock_;
    QTimer* timer_;
    QPointer<TideClockWindow> window_;
    QSystemTrayIcon* tray_ = nullptr;
    QAction* trayItem_ = nullptr;
    TideState station_;
    bool loaded_ = false;
    std::string why_;
    QString tip_;
    TideClockSettings settings_;  // as read; the window's replace them
    bool reopen_ = false;
    bool trayOn_ = false;
};

}  // namespace varnokel
