// Where the parts of the main window sit, in twips of its client area: the
// toolbar across the top, the side tab strip with its two panes, the
// splitter and the graph area. Each rule changes only what it can: a
// negative width or height is never assigned, and the element keeps its
// previous size instead.
#pragma once

#include <functional>
#include <string>
#include <vector>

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
// The tab strip width at first start (no width stored): the design's 1965
// twips, or more when a pane's tree needs more to show an entry whole:
// entryTwips is the widest typical entry's text, extrasTwips what the tree
// puts beside it (indentation, picture, frame, scroll bar).
double FirstPartitionWidth(double entryTwips, double extrasTwips);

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

// ---------------------------------------------------------------- the window on the screen

// A rectangle of screen pixels.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};
// The window frame around the client area, in pixels (the title bar is
// most of the top).
struct FrameMargins {
    int left = 0, top = 0, right = 0, bottom = 0;
};
// A window's place as the window system takes it: the frame's top-left
// corner and the client area's size.
struct WindowPlace {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const WindowPlace&) const = default;
};
// How far a frame may reach past the screen's edge: the resize border a
// maximised window puts beyond it (a stored −60 twips, 4 pixels).
inline constexpr int FrameEdgeAllowance = 4;
// The screen a window belongs on: the one with the frame's top-left corner
// (where the title bar starts), else the one its frame overlaps most; -1
// when it overlaps none.
int ScreenForFrame(const PixelRect& frame, const std::vector<PixelRect>& screens);
// A window restored from the settings, brought within the available area
// of its screen so that the whole window is seen, its title bar and its
// bottom buttons included: no larger than that area, and placed inside it
// (its left and top edges up to FrameEdgeAllowance beyond it). A window on
// no screen goes to the top-left corner of the first.
WindowPlace PlaceOnScreen(const WindowPlace& wanted, const FrameMargins& frame,
                          const std::vector<PixelRect>& availableAreas);

// Where a second window (the help) goes beside the main window's frame:
// to its right when it fits on the main window's screen, else to its left,
// else against the screen's right edge; its top level with the main
// window's; and then wholly on that screen as PlaceOnScreen puts it.
// width and height are the client area's, frame the margins it will get.
WindowPlace PlaceBeside(const PixelRect& mainFrame, int width, int height, const FrameMargins& frame,
                        const std::vector<PixelRect>& availableAreas);

// A text cut into lines no wider than width as measure measures them:
// between characters (never inside one), at a blank where the line has one.
std::vector<std::string> WrapToWidth(const std::string& text, double width,
                                     const std::function<double(const std::string&)>& measure);

}  // namespace varnokel
