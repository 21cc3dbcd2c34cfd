// Where the parts of the main window sit, in twips of its client area: the
// toolbar across the top, the side tab strip with its two panes, the
// splitter and the graph area. Each rule changes only what it can: a
// negative width or height is never assigned, and the element keeps its
// previous size instead.
#pragma once

namespace varnokel {

struct Rect {
    double left = 0, top = 0, width = 0, height = 0;
};

struct WindowLayout {
    // Given by the window.
    double clientWidth = 0, clientHeight = 0;
    double toolbarHeight = 420;
    bool toolbarVisible = true;
    // Placed by the rules (design values until the first layout).
    Rect strip{0, 480, 2175, 2265};
    Rect splitter{2055, 420, 75, 6150};
    Rect graphArea{2250, 420, 8040, 5070};
    Rect pane{60, 855, 2025, 2115};  // both side panes, always alike
    long long partitionWidth = 1965;
};

// The toolbar, tab strip, splitter, graph area and panes placed vertically.
void VerticalPlacement(WindowLayout& l);
// A change of the window's size.
void WindowResized(WindowLayout& l);
// The layout at start, after the settings are applied.
void InitialLayout(WindowLayout& l);
// The toolbar switch: flips toolbarVisible and places everything again.
void SwitchToolbar(WindowLayout& l);
// One pointer movement over the splitter with the left button held; x is
// the pointer's position inside the splitter. False when refused (the new
// left edge would be at 0 or less, or the splitter past the right edge).
bool DragSplitter(WindowLayout& l, double x);
// Width the panes get for a tab strip width.
double PaneWidthFor(double stripWidth);

// The graph surface fitted into the graph area, keeping its proportions:
// the size it is shown at and its scale (shown pixels per pixel of the
// graph surface), all in pixels. An area less than 2 pixels wide or high
// fits nothing: size 0 × 0, scale 0.
struct GraphFit {
    int width = 0, height = 0;
    double scale = 0;
};
GraphFit FitGraph(int areaWidth, int areaHeight, int graphWidth, int graphHeight);

// Inside a side pane.
struct PaneLayout {
    double paneWidth = 2025, paneHeight = 2115;
    double toolbarHeight = 390;
    Rect tree{0, 420, 2025, 1265};
    double toolbarTop = 1725;
};
void PaneResized(PaneLayout& p);

}  // namespace varnokel
