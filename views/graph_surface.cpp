#include "graph_surface.h"

namespace varnokel {

void PrintAt(int32_t x, int32_t y, const std::string& text, GraphSurface& surface) {
    surface.SetFontName(GothicFace);
    surface.SetCurrentPoint(x, y);
    surface.Text(text);
}

}  // namespace varnokel
