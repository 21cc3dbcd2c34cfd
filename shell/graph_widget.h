// The graph picture (picGRAPH): shows the composed screen picture, and
// turns the pointer on it into the hover and click of the views (the hand
// over a day of the calendars, a click opening that day).
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

#include "qt_surfaces.h"
#include "views.h"

namespace varnokel {

class GraphWidget : public QWidget {
    Q_OBJECT
public:
    // fields: the date fields as they are now (a click counts days from them).
    GraphWidget(TideState& st, ScreenViews& screen, std::function<DateFields()> fields, QWidget* parent);
    // The picture in device pixels, shown at its device pixel ratio.
    void SetPicture(const QImage& image);
    const QImage& Picture() const { return picture_; }
    // Shows the screen views as they are drawn now.
    void Recompose();
    // The same where only a part changed (twips of the graph surface): only
    // that part is painted again.
    void RecomposeArea(double left, double top, double right, double bottom);
    // Shown pixels per pixel of the graph surface (1 unless fitted to the
    // window): the pointer's place is turned back into the surface's twips.
    void SetZoom(double zoom) { zoom_ = zoom; }
    double Zoom() const { return zoom_; }
    // Whether the picture is a drawn view: the pointer acts only on one.
    void SetDrawn(bool drawn) { drawn_ = drawn; }
    // The pointer at (x, y) twips of the graph surface: moved, released.
    void PointerMovedTo(float x, float y);
    void PointerReleasedAt(float x, float y);

signals:
    // A click on a day of a calendar: that day is to be opened in the
    // one-day view.
    void dayChosen(const DateFields& day);

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    TideState& st_;
    ScreenViews& screen_;
    std::function<DateFields()> fields_;
    QImage picture_;
    double zoom_ = 1;
    bool drawn_ = false;
};

}  // namespace varnokel
