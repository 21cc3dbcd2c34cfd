#include "layout.h"

#include <algorithm>
#include <cmath>

namespace varnokel {

namespace {
// Sizes that cannot be applied are skipped.
void SetSize(double& field, double value) {
    if (std::isfinite(value) && value >= 0) field = value;
}
}  // namespace

void VerticalPlacement(WindowLayout& l) {
    const double top = l.toolbarVisible ? l.toolbarHeight : 0;
    l.strip.top = top;
    SetSize(l.strip.height, l.clientHeight - top);
    SetSize(l.pane.height, l.strip.height - 405);
    SetSize(l.splitter.height, l.strip.height);
    SetSize(l.graphArea.height, l.strip.height);
    l.pane.top = l.strip.top + 345;
    l.splitter.top = l.strip.top;
    l.graphArea.top = l.strip.top;
}

void WindowResized(WindowLayout& l) {
    VerticalPlacement(l);
    const double w = l.clientWidth - l.splitter.width - l.strip.width;
    if (w > 0) l.graphArea.width = w;
}

double PaneWidthFor(double stripWidth) { return stripWidth - 120 > 0 ? stripWidth - 120 : 0; }

void InitialLayout(WindowLayout& l) {
    SetSize(l.splitter.height, l.strip.height);
    SetSize(l.graphArea.height, l.strip.height);
    SetSize(l.pane.height, l.strip.height - 405);
    l.splitter.top = l.strip.top;
    l.graphArea.top = l.strip.top;
    l.strip.left = 0;
    l.splitter.left = l.strip.width;
    l.graphArea.left = l.splitter.left + l.splitter.width;
    SetSize(l.graphArea.width, l.clientWidth - l.splitter.width - l.strip.width);
    l.pane.width = PaneWidthFor(l.strip.width);
    const double top = l.toolbarVisible ? l.toolbarHeight : 0;
    l.strip.top = top;
    l.splitter.top = top;
    l.graphArea.top = top;
    SetSize(l.strip.height, l.clientHeight - top);
    l.pane.top = l.strip.top + 345;
}

void SwitchToolbar(WindowLayout& l) {
    l.toolbarVisible = !l.toolbarVisible;
    VerticalPlacement(l);
}

bool DragSplitter(WindowLayout& l, double x) {
    const double left = l.splitter.left + x;
    if (!(left > 0 && left + l.splitter.width < l.clientWidth)) return false;
    l.splitter.left = left;
    l.strip.width = left;
    l.graphArea.left = left + l.splitter.width;
    SetSize(l.graphArea.width, l.clientWidth - l.splitter.width - l.strip.width);
    l.pane.width = PaneWidthFor(l.strip.width);
    l.partitionWidth = std::llround(l.strip.width);
    return true;
}

void PaneResized(PaneLayout& p) {
    p.tree.width = p.paneWidth;
    if (p.paneHeight - 850 >= 0) p.tree.height = p.paneHeight - 850;
    if (p.paneHeight - p.toolbarHeight >= 0) p.toolbarTop = p.paneHeight - p.toolbarHeight;
}

}  // namespace varnokel

namespace varnokel {

GraphFit FitGraph(int areaWidth, int areaHeight, int graphWidth, int graphHeight) {
    if (areaWidth < 2 || areaHeight < 2 || graphWidth <= 0 || graphHeight <= 0) return {};
    const double scale = std::min(static_cast<double>(areaWidth) / graphWidth,
                                  static_cast<double>(areaHeight) / graphHeight);
    // Rounded to whole pixels, never past the area.
    const int w = std::clamp(static_cast<int>(std::floor(graphWidth * scale + 0.5)), 1, areaWidth);
    const int h = std::clamp(static_cast<int>(std::floor(graphHeight * scale + 0.5)), 1, areaHeight);
    return {w, h, scale};
}

}  // namespace varnokel
