/*
 * Places text and draws polygons on any graph surface. PrintAt fixes only the face and the start
 * point, so size, weight and colour come from the caller. The default Polygon fills the shape with
 * boxes one pixel row at a time, then draws the outline with Line. Because Line moves the current
 * point, Polygon saves that point first and puts it back at the end.
 */
#include "graph_surface.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace varnokel {

// Text leaves the current point at the start of the next text line, not after the text.
void PrintAt(int32_t x, int32_t y, const std::string& text, GraphSurface& surface) {
    surface.SetFontName(GothicFace);
    surface.SetCurrentPoint(x, y);
    surface.Text(text);
}

void GraphSurface::Polygon(const double* xy, size_t n, uint32_t fill, uint32_t outline) {
    if (n < 2) return;
    const double x0 = CurrentX(), y0 = CurrentY();
    // A fill needs at least three points; two points only get an outline.
    if (fill != NoColour && n >= 3) {
        double top = xy[1], bottom = xy[1];
        for (size_t i = 1; i < n; ++i) {
            top = std::min(top, xy[2 * i + 1]);
            bottom = std::max(bottom, xy[2 * i + 1]);
        }
        constexpr double Row = 15;
        std::vector<double> crossings;
        // Rows start on a multiple of 15 at or above the top: a top of 40 starts rows at 30, 45,
        // 60 and so on.
        for (double y = std::floor(top / Row) * Row; y <= bottom; y += Row) {
            const double yc = y + Row / 2;  // each row sampled at its middle
            crossings.clear();
            for (size_t i = 0; i < n; ++i) {
                const size_t j = (i + 1) % n;
                const double ya = xy[2 * i + 1], yb = xy[2 * j + 1];
                // The half-open test counts a vertex exactly on yc once. It skips horizontal
                // edges, so the division below never has yb equal to ya.
                if ((ya <= yc) == (yb <= yc)) continue;
                const double xa = xy[2 * i], xb = xy[2 * j];
                crossings.push_back(xa + (xb - xa) * (yc - ya) / (yb - ya));
            }
            std::sort(crossings.begin(), crossings.end());
            // Sorted crossings pair into inside spans by the even-odd rule; an odd last crossing
            // is left unpaired.
            for (size_t k = 0; k + 1 < crossings.size(); k += 2)
                FilledBox(crossings[k], y, crossings[k + 1], y + Row - 1, fill);
        }
    }
    if (outline != NoColour)
        for (size_t i = 0; i < n; ++i) {
            const size_t j = (i + 1) % n;
            Line(xy[2 * i], xy[2 * i + 1], xy[2 * j], xy[2 * j + 1], outline);
        }
    SetCurrentPoint(x0, y0);
}

}  // namespace varnokel
