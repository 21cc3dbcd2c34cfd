/*
 * Shows the ports on a map in a window of its own. MapCanvas draws the PortMap into an image at
 * the screen's pixel ratio and turns mouse, wheel and key input into panning, zooming, port focus
 * and three click signals. MapWindow puts the canvas beside a hidden panel that lists the nearest
 * ports once open water is clicked, and it re-emits choices as its own signals. ShowPortMap keeps
 * a single window alive through a QPointer and wires its signals to the caller's hooks;
 * KeptMapSettings returns its place and view for saving. Pointer pixels are multiplied by 15
 * before they reach the map's hit test, projection, pan and zoom.
 */
#include "map_window.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>
#include <cmath>

#include "coast.h"
#include "geo.h"
#include "port_catalogue.h"
#include "port_search.h"
#include "qt_surfaces.h"
#include "window_settings.h"

namespace varnokel {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
// The wheel zooms by this factor raised to the number of notches: two notches give 1.5625, and one
// notch back gives 0.8.
constexpr double WheelStep = 1.25;  // zoom of one notch of the wheel
// Measured as a Manhattan distance. A press that moves 4 pixels or less still counts as a click
// when released.
constexpr int DragSlack = 4;         // pixels a press may move and still be a click
}  // namespace

// ---------------------------------------------------------------- canvas

MapCanvas::MapCanvas(PortMap& map, QWidget* parent) : QWidget(parent), map_(map) {
    setObjectName("picMAP");
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setMinimumSize(200, 150);
}

// Marking the view as set stops later resizes from replacing it with the home view.
void MapCanvas::SetView(const MapView& view) {
    view_ = SaneView(view);
    viewSet_ = true;
    update();
}

void MapCanvas::ShowHome() { SetView(HomeView(W(), H())); }

// Until a view is set, every resize recentres the home view for the new size; after SetView,
// resizes keep the view.
void MapCanvas::resizeEvent(QResizeEvent*) {
    if (!viewSet_) ShowHome();
}

// The ratio is made sane first. The image is tagged with the ratio, so drawing it at (0,0) covers
// the widget at its logical size.
QImage MapCanvas::Picture(double ratio) {
    ratio = SanePixelRatio(ratio);
    ImageSurface image(static_cast<int>(W()), static_cast<int>(H()), 0xFFFFFF, GothicFace, 9, WindowTextColour, ratio);
    map_.Draw(image, view_, W(), H());
    QImage picture = image.Image();
    picture.setDevicePixelRatio(ratio);
    return picture;
}

void MapCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Drawn at the screen's device pixels: sharp at 1.5 and 2.
    p.drawImage(QPoint(0, 0), Picture(devicePixelRatioF()));
}

void MapCanvas::Redraw() { update(); }

// Only the left button starts a press. pressAt_ measures the slack, and lastAt_ measures each pan
// step.
void MapCanvas::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    pressed_ = true;
    dragged_ = false;
    pressAt_ = lastAt_ = e->position().toPoint();
}

void MapCanvas::mouseMoveEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    if (pressed_) {
        // Once set, dragged_ stays set until the next press, even if the pointer comes back within
        // the slack.
        if ((at - pressAt_).manhattanLength() > DragSlack) dragged_ = true;
        if (dragged_) {
            // Pans by the motion since the last event, then moves lastAt_ forward so steps are not
            // counted twice. For example, 3 pixels to the right pans by 45.
            view_ = PannedView(view_, (at.x() - lastAt_.x()) * 15.0, (at.y() - lastAt_.y()) * 15.0, W(), H());
            lastAt_ = at;
            update();
        }
        return;
    }
    // The port under the pointer: its name, prefecture and position.
    const MapHit hit = map_.HitTest(at.x() * 15.0, at.y() * 15.0);
    if (hit.kind == MapHitKind::Port) {
        const PortPosition& port = map_.Ports()[hit.index];
        // The entry is built only to ask which prefecture heading the port is listed under.
        const CatalogueEntry entry{port.code, port.name, port.fileName};
        const QString tip = Q(port.name) + "（" + Q(PrefectureCaption(ListedUnder(entry))) + "）\n" +
                            Q(FormatPosition(port.lat, port.lon));
        QToolTip::showText(e->globalPosition().toPoint(), tip, this);
        setCursor(Qt::PointingHandCursor);
    } else if (hit.kind == MapHitKind::Mark) {
        const MapMark& mark = map_.Marks()[hit.index];
        QToolTip::showText(e->globalPosition().toPoint(), Q(mark.name) + "\n" + Q(FormatPosition(mark.lat, mark.lon)),
                           this);
        setCursor(Qt::PointingHandCursor);
    } else {
        QToolTip::hideText();
        unsetCursor();
    }
}

void MapCanvas::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !pressed_) return;
    pressed_ = false;
    // A release that ends a drag is not a click.
    if (dragged_) return;
    const QPoint at = e->position().toPoint();
    const MapHit hit = map_.HitTest(at.x() * 15.0, at.y() * 15.0);
    if (hit.kind == MapHitKind::Port) {
        emit portClicked(hit.index);
    } else if (hit.kind == MapHitKind::Mark) {
        emit markClicked(hit.index);
    } else {
        double lat, lon;
        // For a click on open water, the point is projected to latitude and longitude. Longitudes
        // above 180 wrap to negative, e.g. 190 becomes -170.
        MapProjection(view_, W(), H()).ToEarth(at.x() * 15.0, at.y() * 15.0, lat, lon);
        if (lon > 180) lon -= 360;
        emit spotClicked(lat, lon);
    }
}

void MapCanvas::wheelEvent(QWheelEvent* e) {
    // One notch is 120 units, and finer wheels give fractions: 60 units is half a notch and zooms
    // by about 1.118. The zoom is centred at the pointer. A delta of zero, such as horizontal
    // scrolling, is ignored.
    const double notches = e->angleDelta().y() / 120.0;
    if (notches == 0) return;
    const QPointF at = e->position();
    SetView(ZoomedView(view_, std::pow(WheelStep, notches), at.x() * 15, at.y() * 15, W(), H()));
}

void MapCanvas::MoveFocus(bool forward) {
    // Cycles the focus through the ports in view and wraps at the ends. With no focus, or a focus
    // outside the view, it starts at the first port going forward or the last going back. For
    // example, with 3 ports and the focus on the third, forward goes to the first.
    const std::vector<size_t> in = map_.PortsInView();
    if (in.empty()) return;
    size_t next = forward ? 0 : in.size() - 1;
    if (const auto f = map_.Focus())
        for (size_t k = 0; k < in.size(); ++k)
            if (in[k] == *f) next = forward ? (k + 1) % in.size() : (k + in.size() - 1) % in.size();
    map_.SetFocus(in[next]);
    update();
}

void MapCanvas::keyPressEvent(QKeyEvent* e) {
    // Arrows pan by a quarter of the canvas. Left passes +stepX, the same sign a rightward drag
    // gives. +/= double the zoom at the centre and - halves it. Keys not handled here go to
    // QWidget and are not accepted.
    const double stepX = W() / 4, stepY = H() / 4;
    switch (e->key()) {
        case Qt::Key_Left: SetView(PannedView(view_, stepX, 0, W(), H())); break;
        case Qt::Key_Right: SetView(PannedView(view_, -stepX, 0, W(), H())); break;
        case Qt::Key_Up: SetView(PannedView(view_, 0, stepY, W(), H())); break;
        case Qt::Key_Down: SetView(PannedView(view_, 0, -stepY, W(), H())); break;
        case Qt::Key_Plus:
        case Qt::Key_Equal: SetView(ZoomedView(view_, 2, W() / 2, H() / 2, W(), H())); break;
        case Qt::Key_Minus: SetView(ZoomedView(view_, 0.5, W() / 2, H() / 2, W(), H())); break;
        case Qt::Key_Home: ShowHome(); break;
        case Qt::Key_Tab: MoveFocus(true); break;
        case Qt::Key_Backtab: MoveFocus(false); break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (const auto f = map_.Focus()) emit portClicked(*f);
            break;
        default: QWidget::keyPressEvent(e); return;
    }
    e->accept();
}

// ---------------------------------------------------------------- window

namespace {
// Returns null when the coast file cannot be read; the map then draws the ports alone, and the
// error text is dropped.
std::shared_ptr<const Coast> CoastOf(const std::string& dataDir) {
    auto coast = std::make_shared<Coast>();
    std::string error;
    if (!ReadCoast(CoastPathFor(dataDir), *coast, error)) return nullptr;  // the ports alone
    return coast;
}
}  // namespace

MapWindow::MapWindow(const std::string& dataDir, const std::string& currentPortFile,
                     const MapWindowSettings& settings, QWidget* parent)
    : QWidget(parent, Qt::Window), map_(CoastOf(dataDir), ReadPortPositions(dataDir)) {
    setObjectName("frmMAP");
    setWindowTitle("地図から選ぶ");
    setWindowIcon(MapIcon());
    map_.SetCurrentPort(currentPortFile);
    canvas_ = new MapCanvas(map_, this);

    panel_ = new QWidget(this);
    panel_->setObjectName("pnlNEAREST");
    auto* side = new QVBoxLayout(panel_);
    spotLabel_ = new QLabel(panel_);
    spotLabel_->setObjectName("lblSPOT");
    nearest_ = new QListWidget(panel_);
    nearest_->setObjectName("lstNEAREST");
    auto* note = new QLabel(Q(NearestPortNote), panel_);
    note->setObjectName("lblNEARNOTE");
    note->setWordWrap(true);
    placeButton_ = new QPushButton("ここを自分の場所にする...", panel_);
    placeButton_->setObjectName("cmdMYPLACE");
    side->addWidget(spotLabel_);
    side->addWidget(nearest_, 1);
    side->addWidget(note);
    side->addWidget(placeButton_);
    // The panel is fixed at 260 pixels wide and stays hidden until the first spot is shown.
    panel_->setFixedWidth(260);
    panel_->hide();

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(canvas_, 1);
    row->addWidget(panel_);

    connect(canvas_, &MapCanvas::portClicked, this, [this](size_t port) { OpenPort(port); });
    connect(canvas_, &MapCanvas::markClicked, this, [this](size_t mark) { emit markChosen(mark); });
    connect(canvas_, &MapCanvas::spotClicked, this, [this](double lat, double lon) { ShowSpot(lat, lon); });
    connect(nearest_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        const int at = nearest_->row(item);
        // Rows map through listed_ to port indices; a row outside it is ignored.
        if (at >= 0 && static_cast<size_t>(at) < listed_.size()) OpenPort(listed_[static_cast<size_t>(at)]);
    });
    // Sends the spot shown last.
    connect(placeButton_, &QPushButton::clicked, this, [this] { emit placeAsked(spotLat_, spotLon_); });

    const int px = TwipsPerPixel;
    // A kept size in twips is divided by TwipsPerPixel and truncated; without one, the window
    // opens at 900 by 700 pixels.
    resize(settings.width ? static_cast<int>(*settings.width / px) : 900,
           settings.height ? static_cast<int>(*settings.height / px) : 700);
    // A kept place is brought back onto a screen; with none the map opens
    // beside the window it belongs to, never half off the screen.
    if (settings.left && settings.top)
        PlaceOnScreens(*this, QPoint(static_cast<int>(*settings.left / px), static_cast<int>(*settings.top / px)), size());
    else if (parent && parent->isVisible())
        PlaceBesideWindow(*this, *parent);
    // Applied after sizing; because SetView marks the view as set, the resize at show does not
    // replace it with the home view.
    if (settings.view) canvas_->SetView(*settings.view);
    canvas_->setFocus(Qt::OtherFocusReason);
}

void MapWindow::SetMarks(std::vector<MapMark> marks) {
    map_.SetMarks(std::move(marks));
    canvas_->update();
}

void MapWindow::SetCurrentPort(const std::string& fileName) {
    map_.SetCurrentPort(fileName);
    canvas_->update();
}

// Converts the window's position and size back to twips with the same factor used when reading,
// and adds the canvas's current view.
MapWindowSettings MapWindow::Settings() const {
    MapWindowSettings s;
    const double px = TwipsPerPixel;
    s.left = pos().x() * px;
    s.top = pos().y() * px;
    s.width = width() * px;
    s.height = height() * px;
    s.view = canvas_->View();
    return s;
}

void MapWindow::OpenPort(size_t port) {
    // An index past the port list is ignored. Otherwise the port becomes the current one on the
    // map before it is announced.
    if (port >= map_.Ports().size()) return;
    const PortPosition& p = map_.Ports()[port];
    map_.SetCurrentPort(p.fileName);
    canvas_->update();
    emit portChosen(p.code, p.name);
}

void MapWindow::ShowSpot(double lat, double lon) {
    spotLat_ = lat;
    spotLon_ = lon;
    listed_.clear();
    nearest_->clear();
    // Lists up to 5 nearest ports, each as its name, its distance to a tenth of a km and its
    // direction. listed_ holds their port indices in row order.
    for (const NearPort& n : NearestPorts(map_.Ports(), lat, lon, 5)) {
        listed_.push_back(n.index);
        char km[32];
        std::snprintf(km, sizeof km, "%.1f km", n.km);
        nearest_->addItem(Q(map_.Ports()[n.index].name) + "　" + QString::fromLatin1(km) + "　" +
                          Q(DirectionName(n.bearingDeg)));
    }
    map_.SetSpot(lat, lon, listed_);
    spotLabel_->setText("地点 " + Q(FormatPosition(lat, lon)) + " から近い港");
    panel_->show();
    canvas_->update();
}

MapWindow* ShowPortMap(QPointer<MapWindow>& open, QWidget* owner, const std::string& dataDir,
                       const std::string& portFile, const MapWindowSettings& settings, std::vector<MapMark> marks,
                       const MapHooks& hooks) {
    // The QPointer becomes null once the window is deleted, so a new window is built then. An open
    // window only has its current port updated. The hooks are captured by value, and an empty hook
    // is skipped.
    if (!open) {
        open = new MapWindow(dataDir, portFile, settings, owner);
        QObject::connect(open, &MapWindow::portChosen, owner, [hooks](int16_t code, const std::string& name) {
            if (hooks.choose) hooks.choose(code, name);
        });
        QObject::connect(open, &MapWindow::markChosen, owner, [hooks](size_t mark) {
            if (hooks.chooseMark) hooks.chooseMark(mark);
        });
        QObject::connect(open, &MapWindow::placeAsked, owner, [hooks](double lat, double lon) {
            if (hooks.askPlace) hooks.askPlace(lat, lon);
        });
    } else {
        open->SetCurrentPort(portFile);
    }
    // The marks are replaced on every call, and the window is brought to the front.
    open->SetMarks(std::move(marks));
    open->show();
    open->raise();
    open->activateWindow();
    return open;
}

// An open map gives its live place and view; otherwise the values read at start are kept.
MapWindowSettings KeptMapSettings(const QPointer<MapWindow>& open, const MapWindowSettings& read) {
    return open ? open->Settings() : read;
}

// Draws the icon in code: land, with a round mark on it.
QIcon MapIcon() {
    QPixmap pm(32, 32);
    pm.fill(QColor(0xD4, 0xE6, 0xF1));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x8F, 0xA3, 0xAE), 1.5));
    p.setBrush(QColor(0xF3, 0xF0, 0xE2));
    const QPointF land[] = {{4, 30}, {10, 18}, {18, 12}, {26, 3}, {30, 8}, {22, 18}, {14, 26}, {8, 31}};
    p.drawPolygon(land, 8);
    p.setPen(Qt::white);
    p.setBrush(QColor(0xD7, 0x26, 0x1E));
    p.drawEllipse(QPointF(16, 17), 5, 5);
    p.end();
    return QIcon(pm);
}

}  // namespace varnokel
