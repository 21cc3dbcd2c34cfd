/*
 * Places the main window's parts in twips from its client size, the toolbar switch and splitter
 * drags, each rule changing a WindowLayout in place; VerticalPlacement is the vertical step that
 * WindowResized and SwitchToolbar both run first. The rest works in screen pixels: ScreenForFrame
 * picks a screen, PlaceOnScreen pulls a restored window inside it, and PlaceBeside chooses a side
 * for a second window and then passes it through PlaceOnScreen. WrapToWidth breaks UTF-8 text into
 * lines with a caller-given measure, and FitGraph scales the graph surface into its area.
 */
#include "layout.h"

#include <algorithm>

#include <cmath>

namespace varnokel {

namespace {
// Sizes that cannot be applied are skipped.
void SetSize(double& field, double value) {
    // NaN and infinities fail isfinite, so a size computed from a broken dimension leaves the
    // field as it was; zero is accepted.
    if (std::isfinite(value) && value >= 0) field = value;
}
}  // namespace

// The strip's height is set first because the pane, splitter and graph heights derive from it; if
// it is refused they follow its previous height. Example: client height 6000 with the 420-twip
// toolbar shown gives strip height 5580, pane height 5175 and pane top 765.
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

// Example: client width 10290, splitter 75 and strip 2175 leave 8040 for the graph area; a width
// of 0 or less is not assigned, so the area keeps its last width.
void WindowResized(WindowLayout& l) {
    VerticalPlacement(l);
    const double w = l.clientWidth - l.splitter.width - l.strip.width;
    if (w > 0) l.graphArea.width = w;
}

// Example: a 2175-twip strip gives 2055-twip panes; a strip of 120 twips or less gives 0.
double PaneWidthFor(double stripWidth) { return stripWidth - 120 > 0 ? stripWidth - 120 : 0; }

// Example: entry 1800 and extras 400 need 2320 twips, rounded up to 155 whole 15-twip pixels,
// 2325; the cap is 5115 twips.
double FirstPartitionWidth(double entryTwips, double extrasTwips) {
    const double need = entryTwips + extrasTwips + 120;  // the pane is 120 twips narrower than the strip
    if (!std::isfinite(need) || need <= 1965) return 1965;
    // In whole pixels, and never more than a third of a 1024-pixel screen.
    return std::min(std::ceil(need / 15) * 15, 15.0 * 341);
}

// The splitter, graph and pane heights here come from the strip's height as it stands on entry,
// before it is set from the client height further down.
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

// x is relative to the splitter's current left edge, so 30 twips left from 2175 gives 2145;
// nothing changes until both bounds pass, and partitionWidth holds the strip width rounded to
// whole twips.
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

// Example: pane height 2115 gives a tree 1265 high and a toolbar top of 1725, so the toolbar ends
// at the pane's bottom; a lower pane keeps the older values.
void PaneResized(PaneLayout& p) {
    p.tree.width = p.paneWidth;
    if (p.paneHeight - 850 >= 0) p.tree.height = p.paneHeight - 850;
    if (p.paneHeight - p.toolbarHeight >= 0) p.toolbarTop = p.paneHeight - p.toolbarHeight;
}

int ScreenForFrame(const PixelRect& frame, const std::vector<PixelRect>& screens) {
    // The screen of the title bar's corner, else the one overlapped most.
    for (size_t i = 0; i < screens.size(); ++i) {
        // Containment is half-open, so a corner on the shared edge of two side-by-side screens
        // belongs to the right or lower one; the first match in list order wins.
        const PixelRect& s = screens[i];
        if (frame.x >= s.x && frame.x < s.x + s.width && frame.y >= s.y && frame.y < s.y + s.height)
            return static_cast<int>(i);
    }
    int best = -1;
    long long bestArea = 0;
    for (size_t i = 0; i < screens.size(); ++i) {
        const PixelRect& s = screens[i];
        // Edges are summed in long long so frames near the int limit cannot overflow; ties keep
        // the earlier screen, since only a larger area replaces bestArea.
        const long long w = std::min<long long>(frame.x + static_cast<long long>(frame.width), s.x + s.width) -
                            std::max(frame.x, s.x);
        const long long h = std::min<long long>(frame.y + static_cast<long long>(frame.height), s.y + s.height) -
                            std::max(frame.y, s.y);
        if (w > 0 && h > 0 && w * h > bestArea) {
            bestArea = w * h;
            best = static_cast<int>(i);
        }
    }
    // Also -1 when screens is empty.
    return best;
}

WindowPlace PlaceOnScreen(const WindowPlace& wanted, const FrameMargins& m,
                          const std::vector<PixelRect>& availableAreas) {
    if (availableAreas.empty()) return wanted;
    const long long mw = m.left + m.right, mh = m.top + m.bottom;
    // The outer frame is the client size plus margins, clamped to 0..2^30 so it fits an int.
    PixelRect frame{wanted.x, wanted.y,
                    static_cast<int>(std::clamp<long long>(wanted.width + mw, 0, 1 << 30)),
                    static_cast<int>(std::clamp<long long>(wanted.height + mh, 0, 1 << 30))};
    int screen = ScreenForFrame(frame, availableAreas);
    if (screen < 0) {
        screen = 0;
        frame.x = availableAreas[0].x;
        frame.y = availableAreas[0].y;
    }
    const PixelRect& a = availableAreas[static_cast<size_t>(screen)];
    frame.width = std::min(frame.width, a.width);
    frame.height = std::min(frame.height, a.height);
    // The frame's right and bottom edges within the area; its left and top
    // edges up to the allowance beyond it.
    const int e = FrameEdgeAllowance;
    // Example: area 0,0 at 1920×1040, margins 8,31,8,8 and wanted 1800,100 at 800×600 give an
    // 816×639 frame; x is clamped into -4..1104 to 1104, y stays 100, and the result is
    // 1104,100,800,600.
    frame.x = std::clamp(frame.x, a.x - e, std::max(a.x - e, a.x + a.width - frame.width));
    frame.y = std::clamp(frame.y, a.y - e, std::max(a.y - e, a.y + a.height - frame.height));
    // The client size is the frame minus margins, at least 1 pixel even when the margins alone
    // fill the area.
    return {frame.x, frame.y, static_cast<int>(std::max<long long>(1, frame.width - mw)),
            static_cast<int>(std::max<long long>(1, frame.height - mh))};
}

WindowPlace PlaceBeside(const PixelRect& mainFrame, int width, int height, const FrameMargins& frame,
                        const std::vector<PixelRect>& availableAreas) {
    // With no screens known the window goes straight to the main frame's right edge, unchecked.
    if (availableAreas.empty()) return {mainFrame.x + mainFrame.width, mainFrame.y, width, height};
    const int screen = std::max(0, ScreenForFrame(mainFrame, availableAreas));
    const PixelRect& a = availableAreas[static_cast<size_t>(screen)];
    const long long outer = static_cast<long long>(width) + frame.left + frame.right;
    const long long right = static_cast<long long>(mainFrame.x) + mainFrame.width;
    long long x;
    // Example: area from 0, 1920 wide, main frame at 100 and 1000 wide, a 600-wide client with
    // 8-pixel side margins (outer 616): 1100 + 616 ≤ 1920, so x = 1100.
    if (right + outer <= static_cast<long long>(a.x) + a.width) x = right;
    else if (mainFrame.x - outer >= a.x) x = mainFrame.x - outer;
    else x = static_cast<long long>(a.x) + a.width - outer;
    const WindowPlace wanted{static_cast<int>(std::clamp<long long>(x, a.x, static_cast<long long>(a.x) + a.width)),
                             mainFrame.y, width, height};
    // Only the chosen area is passed on, so PlaceOnScreen cannot move the window to another
    // screen.
    return PlaceOnScreen(wanted, frame, {a});
}

std::vector<std::string> WrapToWidth(const std::string& text, double width,
                                     const std::function<double(const std::string&)>& measure) {
    std::vector<std::string> lines;
    std::string line;
    size_t lastBlank = std::string::npos;  // in line, just after a blank
    for (size_t i = 0; i < text.size();) {
        size_t n = 1;
        const auto c = static_cast<unsigned char>(text[i]);
        // The sequence length is read from the UTF-8 lead byte; any other byte counts alone, and a
        // sequence cut off at the end is shortened to what is left.
        if (c >= 0xF0) n = 4;
        else if (c >= 0xE0) n = 3;
        else if (c >= 0xC0) n = 2;
        n = std::min(n, text.size() - i);
        const std::string ch = text.substr(i, n);
        i += n;
        if (ch == "\n") {
            lines.push_back(line);
            line.clear();
            lastBlank = std::string::npos;
            continue;
        }
        // A line's first character is never measured, so a character wider than width still gets a
        // line of its own.
        if (!line.empty() && measure(line + ch) > width) {
            if (ch == " ") {
                // The line ends here; the blank is not carried over.
                lines.push_back(line);
                line.clear();
                lastBlank = std::string::npos;
                continue;
            }
            // lastBlank points just past the blank, so the blank is dropped and the text after it
            // starts the next line; when the blank is the line's last character the whole line
            // goes out.
            if (lastBlank != std::string::npos && lastBlank < line.size()) {
                lines.push_back(line.substr(0, lastBlank - 1));  // without its last blank
                line.erase(0, lastBlank);
            } else {
                lines.push_back(line);
                line.clear();
            }
            lastBlank = std::string::npos;
        }
        line += ch;
        if (ch == " ") lastBlank = line.size();
    }
    // Empty text gives one empty line; a text ending in a newline gets no empty line after it.
    if (!line.empty() || lines.empty()) lines.push_back(line);
    return lines;
}

}  // namespace varnokel

namespace varnokel {

GraphFit FitGraph(int areaWidth, int areaHeight, int graphWidth, int graphHeight) {
    // Example: an 800×600 area and a 1000×500 graph give scales 0.8 and 1.2, so 0.8 and 800×400;
    // the lower clamp keeps each side at 1 pixel at least.
    if (areaWidth < 2 || areaHeight < 2 || graphWidth <= 0 || graphHeight <= 0) return {};
    const double scale = std::min(static_cast<double>(areaWidth) / graphWidth,
                                  static_cast<double>(areaHeight) / graphHeight);
    // Rounded to whole pixels, never past the area.
    const int w = std::clamp(static_cast<int>(std::floor(graphWidth * scale + 0.5)), 1, areaWidth);
    const int h = std::clamp(static_cast<int>(std::floor(graphHeight * scale + 0.5)), 1, areaHeight);
    return {w, h, scale};
}

}  // namespace varnokel
