/*
 * Draws a tide clock in its own window and keeps a tray icon's tooltip current, both fed by one
 * TideGlance object. TideGlance loads a station through the supplied callback only while something
 * is shown and after Follow marks it stale. It computes the clock from a replaceable time source,
 * hands the result to the canvas and the icon, and re-arms a single-shot timer for the next whole
 * minute. Settings arrive through Take before Follow reopens things, and leave through Put, which
 * reads the live window's place.
 */
#include "tide_clock_window.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>

#include "pictures.h"
#include "qt_surfaces.h"
#include "settings.h"
#include "window_settings.h"

namespace varnokel {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

// ---------------------------------------------------------------- the picture

TideClockCanvas::TideClockCanvas(QWidget* parent) : QWidget(parent) {
    setObjectName("picTIDECLOCK");
    setMinimumSize(200, 120);
}

void TideClockCanvas::Show(const std::optional<TideClock>& clock, const QString& problem) {
    clock_ = clock;
    problem_ = problem;
    setToolTip(clock ? Q(TideClockTip(*clock)) : problem);
    update();
}

QImage TideClockCanvas::Picture(double ratio) const {
    ratio = SanePixelRatio(ratio);
    // The surface is the widget's pixel size times 15, so a 200 by 120 canvas gives a 3000 by 1800
    // surface.
    const double w = width() * 15.0, h = height() * 15.0;
    ImageSurface image(static_cast<int>(w), static_cast<int>(h), 0xFFFFFF, GothicFace, 9, WindowTextColour, ratio);
    if (clock_) {
        DrawTideClock(*clock_, w, h, image);
    } else {
        image.Clear();
        image.SetFontSize(9);
        const QStringList lines = problem_.split('\n');
        // One line of the problem per row, 180 units apart from 60: the second line starts at 240.
        for (int i = 0; i < lines.size(); ++i) PrintAt(60, 60 + 180 * i, lines[i].toStdString(), image);
    }
    QImage picture = image.Image();
    picture.setDevicePixelRatio(ratio);
    return picture;
}

void TideClockCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Drawn at the screen's device pixels: sharp at 1.5 and 2.
    p.drawImage(QPoint(0, 0), Picture(devicePixelRatioF()));
}

// ---------------------------------------------------------------- the window

TideClockWindow::TideClockWindow(const TideClockSettings& settings, QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("frmTIDECLOCK");
    setWindowTitle("潮時計");
    setWindowIcon(ProgramIcon());
    canvas_ = new TideClockCanvas(this);
    onTop_ = new QCheckBox("常に手前に表示", this);
    onTop_->setObjectName("chkONTOP");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 4);
    column->addWidget(canvas_, 1);
    column->addWidget(onTop_);
    connect(onTop_, &QCheckBox::toggled, this, [this](bool on) { SetOnTop(on); });

    const int px = TwipsPerPixel;
    // Stored twips are divided by TwipsPerPixel; a missing width or height falls back to 360 or
    // 280 pixels.
    resize(settings.width ? static_cast<int>(*settings.width / px) : 360,
           settings.height ? static_cast<int>(*settings.height / px) : 280);
    // A saved corner is used only when both coordinates were kept; otherwise the window goes
    // beside a visible main window, or stays where Qt puts it.
    if (settings.left && settings.top)
        PlaceOnScreens(*this, QPoint(static_cast<int>(*settings.left / px), static_cast<int>(*settings.top / px)), size());
    else if (parent && parent->isVisible())
        PlaceBesideWindow(*this, *parent);
    // Applied last, so the check box and the window flag both match the stored choice.
    SetOnTop(settings.onTop);
}

void TideClockWindow::Show(const std::optional<TideClock>& clock, const QString& problem) {
    canvas_->Show(clock, problem);
    setWindowTitle(clock ? "潮時計（" + Q(clock->place) + "）" : QString("潮時計"));
}

void TideClockWindow::SetOnTop(bool on) {
    // Ticking the box re-enters through toggled; the inner call changes the flag, so the outer
    // call then stops at the next test.
    if (onTop_->isChecked() != on) onTop_->setChecked(on);  // comes back here through toggled
    if (OnTop() == on) return;
    // A shown window is hidden by a change of its flags: shown again.
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (shown) show();
}

bool TideClockWindow::OnTop() const { return windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

void TideClockWindow::Keep(TideClockSettings& s) const {
    const double px = TwipsPerPixel;
    s.left = pos().x() * px;
    s.top = pos().y() * px;
    s.width = width() * px;
    s.height = height() * px;
    s.onTop = OnTop();
}

// ---------------------------------------------------------------- the items

TideGlance::TideGlance(LoadStation loadStation, QWidget* mainWindow)
    : QObject(mainWindow), loadStation_(std::move(loadStation)), main_(mainWindow) {
    setObjectName("tideGlance");
    clock_ = [] { return static_cast<int64_t>(QDateTime::currentSecsSinceEpoch()); };
    timer_ = new QTimer(this);
    timer_->setObjectName("tmrTIDECLOCK");
    // Single-shot: Restart re-arms it after each Update, and Update stops it once nothing is
    // shown, so it never runs idle.
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, [this] { Tick(); });
}

bool TideGlance::Active() const { return (window_ && window_->isVisible()) || (tray_ && tray_->isVisible()); }

TideClockWindow* TideGlance::OpenClock() {
    // Made once with the settings read at start; later calls reuse it unless the window has been
    // deleted, which the guarded pointer turns into null.
    if (!window_) window_ = new TideClockWindow(settings_, main_);
    window_->show();
    window_->raise();
    window_->activateWindow();
    // Update comes after show so that Active is already true and the timer starts.
    Update();
    return window_;
}

void TideGlance::SetTrayItem(QAction* item) {
    trayItem_ = item;
    item->setCheckable(true);
    item->setChecked(trayOn_);
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        item->setEnabled(false);
        item->setToolTip(NoTrayText);
        item->setStatusTip(NoTrayText);
    }
    connect(item, &QAction::triggered, this, [this](bool on) { ShowInTray(on); });
}

void TideGlance::ShowInTray(bool on) {
    trayOn_ = on;
    if (trayItem_) trayItem_->setChecked(on);
    // Without a tray the choice is kept for a desktop that has one.
    if (on && !tray_ && QSystemTrayIcon::isSystemTrayAvailable()) {
        // Created only once, the first time the icon is wanted and a tray exists; otherwise
        // trayOn_ alone records the choice for Put.
        tray_ = new QSystemTrayIcon(ProgramIcon(), this);
        tray_->setObjectName("trayTIDE");
        connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            // Only a click or a double-click raises the main window; other activation reasons do
            // nothing here.
            if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) ShowMainWindow();
        });
    }
    if (tray_) tray_->setVisible(on);
    Update();
}

void TideGlance::ShowMainWindow() {
    if (main_->isMinimized()) main_->showNormal();
    main_->show();
    main_->raise();
    main_->activateWindow();
}

void TideGlance::Follow() {
    loaded_ = false;  // the port is read again when something shows it
    if (reopen_) {
        reopen_ = false;
        OpenClock();
    }
    // Creates the icon chosen in the settings now, since Take only recorded the choice.
    if (trayOn_ && !tray_) ShowInTray(true);
    Update();
}

void TideGlance::SetClock(std::function<int64_t()> clock) {
    clock_ = std::move(clock);
    Update();
}

void TideGlance::Tick() { Update(); }

void TideGlance::Update() {
    if (!Active()) {
        timer_->stop();
        return;
    }
    if (!loaded_) {
        why_.clear();
        // A missing callback or a failed load leaves the station unusable; why_ then holds the
        // callback's reason, or stays empty.
        if (!loadStation_ || !loadStation_(station_, why_)) station_.StationLoaded = false;
        loaded_ = true;
    }
    const std::optional<TideClock> clock = station_.StationLoaded ? ComputeTideClock(station_, clock_()) : std::nullopt;
    // An empty reason gives the default no-port message; the problem is computed even when a clock
    // exists, and the canvas then ignores it.
    const QString problem = why_.empty() ? QString("港が選ばれていません。") : Q(why_);
    tip_ = clock ? Q(TideClockTip(*clock)) : "潮時計\n" + problem;
    if (window_) window_->Show(clock, problem);
    if (tray_) tray_->setToolTip(tip_);
    Restart();
}

void TideGlance::Restart() {
    // At the next whole minute of the clock.
    const int64_t now = clock_();
    // Seconds to the next whole minute, in milliseconds: at 125 s this is 55 s, at exactly 120 s a
    // full 60 s, and the double modulo keeps a negative time in range, so -5 s gives 5 s.
    timer_->start(1000 * static_cast<int>(60 - ((now % 60) + 60) % 60));
}

void TideGlance::Take(const WindowSettingsPlan& plan) {
    settings_ = plan.clock;
    reopen_ = plan.clock.open;
    trayOn_ = plan.clock.tray;
    if (trayItem_) trayItem_->setChecked(trayOn_);
}

void TideGlance::Put(SettingsToSave& s) const {
    // Starts from the settings as read, so a window never opened this run writes back the place it
    // was given.
    TideClockSettings kept = settings_;
    if (window_) {
        window_->Keep(kept);
        kept.open = window_->isVisible();
    }
    kept.tray = trayOn_;
    s.clock = kept;
}

}  // namespace varnokel
