// The graph area (picMAIN): a framed area holding the graph picture at the
// screen's pixel ratio, scaled to fit the area when asked; what it shows
// inside its frame (for the clipboard); and the notes it shows instead of
// or over a graph (no port, a port file that cannot be used).
#pragma once

#include <QFrame>
#include <QImage>
#include <functional>
#include <string>
#include <vector>

#include "qt_surfaces.h"
#include "views.h"

namespace varnokel {

class GraphWidget;

class GraphArea : public QFrame {
    Q_OBJECT
public:
    // pixelRatio: the device pixel ratio the graph is to be drawn for now.
    GraphArea(TideState& st, ScreenViews& screen, std::function<DateFields()> fields,
              std::function<double()> pixelRatio, QWidget* parent);
    GraphWidget* Graph() const { return graph_; }
    // "ｸﾞﾗﾌをｳｨﾝﾄﾞｳに合わせる": the graph scaled to fit the area.
    void SetFit(bool fit);
    bool Fit() const { return fit_; }
    // Draws the graph again when the screen's ratio or the fitted size
    // changed (a move to another screen, a resize with the fit on).
    void UpdateScale();
    // Shows the screen views as drawn now, as a drawn view.
    void ShowDrawn();
    // Instead of a graph: the lines saying why there is none, each wrapped
    // within the area.
    void ShowProblem(const std::vector<std::string>& lines);
    // Over the drawn graph: why the port's companion file could not be used
    // (the port was drawn from its port file alone), in a box.
    void ShowCompanionProblem(const std::string& reason);
    // What the area shows of the graph (its panels included, scaled when
    // fitted): the graph's size, or less when the area is smaller; in
    // device pixels with the screen's ratio set.
    QImage ShownPicture() const;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    ScreenViews& screen_;
    std::function<double()> pixelRatio_;
    GraphWidget* graph_ = nullptr;
    bool fit_ = false;
};

}  // namespace varnokel
