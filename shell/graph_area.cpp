#include "graph_area.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "graph_widget.h"
#include "layout.h"
#include "refresh_core.h"

namespace varnokel {

namespace {
constexpr int GraphWidthPx = GraphWidthTwips / TwipsPerPixel;    // 614
constexpr int GraphHeightPx = GraphHeightTwips / TwipsPerPixel;  // 391
}  // namespace

GraphArea::GraphArea(TideState& st, ScreenViews& screen, std::function<DateFields()> fields,
                     std::function<double()> pixelRatio, QWidget* parent)
    : QFrame(parent), screen_(screen), pixelRatio_(std::move(pixelRatio)) {
    setObjectName("picMAIN");
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    graph_ = new GraphWidget(st, screen, std::move(fields), this);
    graph_->move(contentsRect().topLeft());
}

void GraphArea::paintEvent(QPaintEvent*) {
    // The border is what the contents leave of the area. Drawn as a line of
    // one pixel, its inner edge at a fractional device pixel ratio (1.5)
    // rounds to another device pixel than the picture's edge does, and the
    // border looks a device pixel thinner along the picture than beyond it;
    // filled up to the contents, it ends where the picture begins, all along.
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::WindowText));
    p.fillRect(contentsRect(), palette().color(QPalette::Window));
}

void GraphArea::SetFit(bool fit) {
    fit_ = fit;
    UpdateScale();
}

void GraphArea::resizeEvent(QResizeEvent* e) {
    QFrame::resizeEvent(e);
    if (fit_) UpdateScale();
}

void GraphArea::UpdateScale() {
    const double ratio = pixelRatio_();
    double zoom = 1;
    QSize shown(GraphWidthPx, GraphHeightPx);
    if (fit_) {
        const QSize inner = contentsRect().size();
        const GraphFit f = FitGraph(inner.width(), inner.height(), GraphWidthPx, GraphHeightPx);
        zoom = f.scale;
        shown = QSize(f.width, f.height);
    }
    graph_->setFixedSize(shown);
    if (zoom <= 0) return;  // no room: nothing is drawn, the picture waits for a larger area
    graph_->SetZoom(zoom);
    if (screen_.graph.Scale() == ratio * zoom && screen_.pixelRatio == ratio) return;
    screen_.SetScale(ratio * zoom, ratio);
    graph_->Recompose();
}

void GraphArea::ShowDrawn() {
    graph_->SetDrawn(true);
    graph_->Recompose();
}

void GraphArea::ShowProblem(const std::vector<std::string>& lines) {
    graph_->SetDrawn(false);
    ShowOneDayPanels(screen_.panels, 7);
    GraphSurface& g = screen_.graph;
    g.SetDrawMode(DrawMode::Copy);
    g.Clear();
    g.SetFontName(GothicFace);
    g.SetFontSize(9.75);
    g.SetBold(false);
    g.SetTextColour(WindowTextColour);
    // Each line is wrapped within the graph area (a long reason names a long path).
    int y = 300;
    for (const std::string& text : lines)
        for (const std::string& line :
             WrapToWidth(text, GraphWidthTwips - 600, [&g](const std::string& t) { return g.TextWidth(t); })) {
            PrintAt(300, y, line, g);
            y += 300;
        }
    graph_->Recompose();
}

void GraphArea::ShowCompanionProblem(const std::string& reason) {
    // Drawn over the whole graph area, panels and labels included.
    screen_.notice = {"補助定数ファイルを使えません。港のデータファイルの40分潮で表示しています。", reason};
}

QImage GraphArea::ShownPicture() const {
    // The graph with its panels as drawn (scaled, when fitted to the
    // window), as far as the area shows it; not the empty area around it.
    const QSize inner = contentsRect().size().boundedTo(graph_->size());
    if (inner.width() <= 0 || inner.height() <= 0) return {};
    // In device pixels, as the screen shows it.
    const double ratio = screen_.pixelRatio;
    auto device = [ratio](int logical) { return std::max(1, static_cast<int>(std::floor(logical * ratio + 0.5))); };
    QImage out(device(inner.width()), device(inner.height()), QImage::Format_RGB32);
    out.fill(palette().color(QPalette::Window));
    QPainter p(&out);
    const QImage& pic = graph_->Picture();
    if (pic.isNull())
        p.fillRect(QRect(0, 0, device(graph_->width()), device(graph_->height())), QColor(0xF0, 0xF0, 0xF0));
    else
        p.drawImage(QRect(QPoint(0, 0), pic.size()), pic, pic.rect());
    p.end();
    out.setDevicePixelRatio(ratio);
    return out;
}

}  // namespace varnokel
