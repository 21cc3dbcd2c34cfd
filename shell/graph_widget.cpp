/*
 * Shows a picture composed from the shared ScreenViews and turns pointer positions back into twips
 * of the graph surface for the pointer rules. Recompose and RecomposeArea rebuild the picture from
 * the views. The mouse handlers divide by the zoom that the area sets. Pointer events do nothing
 * until SetDrawn(true).
 */
#include "graph_widget.h"

#include <QMouseEvent>
#include <QPainter>

#include "pointer.h"

namespace varnokel {

GraphWidget::GraphWidget(TideState& st, ScreenViews& screen, std::function<DateFields()> fields, QWidget* parent)
    : QWidget(parent), st_(st), screen_(screen), fields_(std::move(fields)) {
    setObjectName("picGRAPH");
    setFixedSize(GraphWidthTwips / TwipsPerPixel, GraphHeightTwips / TwipsPerPixel);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void GraphWidget::SetPicture(const QImage& image) {
    picture_ = image;
    update();
}

void GraphWidget::Recompose() { SetPicture(ComposeScreen(screen_)); }

void GraphWidget::RecomposeArea(double left, double top, double right, double bottom) {
    picture_ = ComposeScreen(screen_);
    // k turns twips into logical pixels: zoom divided by TwipsPerPixel. The rectangle grows by 2
    // pixels on each side, to cover edges that rounding at a fractional zoom may shift.
    const double k = zoom_ / TwipsPerPixel;
    update(QRectF(QPointF(left * k, top * k), QPointF(right * k, bottom * k)).toAlignedRect().adjusted(-2, -2, 2, 2));
}

void GraphWidget::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    if (picture_.isNull()) {
        p.fillRect(e->rect(), QColor(0xF0, 0xF0, 0xF0));
        return;
    }
    // Device pixel for device pixel: the picture was drawn at the screen's
    // ratio.
    const double ratio = picture_.devicePixelRatio();
    // The exposed rectangle is filled first, because the widget paints opaque. Any part the
    // picture does not reach is therefore painted rather than left as it was.
    p.fillRect(e->rect(), QColor(0xF0, 0xF0, 0xF0));
    p.drawImage(QRectF(0, 0, picture_.width() / ratio, picture_.height() / ratio), picture_,
                QRectF(picture_.rect()));
}

// The pointer's place (logical pixels of the widget) in twips of the graph
// surface.
static float PointerTwips(double logical, double zoom) {
    // Example: at zoom 1.5, x = 150 logical pixels is 100 surface pixels, then multiplied by
    // TwipsPerPixel.
    return static_cast<float>(logical / zoom * TwipsPerPixel);
}

void GraphWidget::mouseMoveEvent(QMouseEvent* e) {
    PointerMovedTo(PointerTwips(e->position().x(), zoom_), PointerTwips(e->position().y(), zoom_));
}

void GraphWidget::mouseReleaseEvent(QMouseEvent* e) {
    PointerReleasedAt(PointerTwips(e->position().x(), zoom_), PointerTwips(e->position().y(), zoom_));
}

void GraphWidget::PointerMovedTo(float x, float y) {
    if (!drawn_) return;
    const PointerShape shape = PointerMoved(st_, screen_.graph, x, y);
    if (shape == PointerShape::Hand) setCursor(Qt::PointingHandCursor);
    else if (shape == PointerShape::Arrow) setCursor(Qt::ArrowCursor);
    // Only a change of shape composes the picture again, so moves within one region cost nothing.
    if (shape != PointerShape::Unchanged) Recompose();
}

void GraphWidget::PointerReleasedAt(float x, float y) {
    if (!drawn_) return;
    const ReleaseResult r = PointerReleased(st_, x, y, fields_());
    if (r.shape == PointerShape::Arrow) setCursor(Qt::ArrowCursor);
    if (r.open) emit dayChosen(*r.open);
}

}  // namespace varnokel
