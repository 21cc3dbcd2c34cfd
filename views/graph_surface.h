// The drawing surface of the tide views: the on-screen graph picture, the
// pictures inside the one-day panels, or a printer page. Every coordinate is
// in twips (1/1440 inch), x to the right and y downwards from the surface's
// top-left corner; colours are 0xRRGGBB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace varnokel {

enum class LineStyle { Solid, Dotted };
enum class DrawMode { Copy, Xor };

// Colours the views take from the system rather than from the state.
inline constexpr uint32_t WindowTextColour = 0x000000;   // system window text
inline constexpr uint32_t LabelTextColour = 0x000000;    // default label text
inline constexpr uint32_t ControlFaceColour = 0xF0F0F0;  // default control face

// A colour that draws nothing (a polygon without outline or fill).
inline constexpr uint32_t NoColour = 0xFF000000;

// The face every text of the views is drawn in.
inline constexpr const char* GothicFace = "ＭＳ ゴシック";
inline constexpr const char* PGothicFace = "ＭＳ Ｐゴシック";

struct TextExtent {
    double width = 0;   // twips
    double height = 0;  // twips
};

class GraphSurface {
public:
    virtual ~GraphSurface() = default;

    // Fills the whole surface with its background colour; the current point
    // becomes (0, 0).
    virtual void Clear() = 0;
    // A straight line in the current line style; the current point becomes
    // (x2, y2).
    virtual void Line(double x1, double y1, double x2, double y2, uint32_t colour) = 0;
    // A straight line from the current point.
    virtual void LineTo(double x2, double y2, uint32_t colour) = 0;
    // The four sides of the rectangle with these opposite corners.
    virtual void Box(double x1, double y1, double x2, double y2, uint32_t colour) = 0;
    // The rectangle filled, border included.
    virtual void FilledBox(double x1, double y1, double x2, double y2, uint32_t colour) = 0;
    // One pixel; the current point becomes (x, y).
    virtual void Point(double x, double y, uint32_t colour) = 0;
    // A closed polygon through n points (xy holds x0, y0, x1, y1, …), its
    // inside (by the even-odd rule) filled in fill and its outline drawn in
    // outline, either of them NoColour for none. Shapes on a map: a surface
    // may smooth their edges. The current point is left as it was. This one
    // fills it row by row of a pixel (15 twips) with boxes and draws the
    // outline with lines.
    virtual void Polygon(const double* xy, size_t n, uint32_t fill, uint32_t outline);
    // Draws text with its top-left corner at the current point on a
    // transparent background; the current point then moves to the start of
    // the next text line (x = 0, one text height lower).
    virtual void Text(const std::string& text) = 0;
    // Extent of a text in the current font.
    virtual double TextWidth(const std::string& text) const = 0;
    virtual double TextHeight(const std::string& text) const = 0;
    // Extent of a text in a given font, as a label auto-sized to it shows it
    // on this surface (the current font is not changed).
    virtual TextExtent MeasureText(const std::string& text, const std::string& fontName, double points,
                                   bool bold) const = 0;

    virtual void SetFontName(const std::string& name) = 0;
    virtual void SetFontSize(double points) = 0;
    virtual void SetBold(bool bold) = 0;
    virtual void SetTextColour(uint32_t colour) = 0;
    virtual void SetLineStyle(LineStyle style) = 0;
    virtual void SetDrawMode(DrawMode mode) = 0;
    virtual void SetCurrentPoint(double x, double y) = 0;

    virtual std::string FontName() const = 0;
    virtual double FontSize() const = 0;
    virtual bool Bold() const = 0;
    virtual uint32_t TextColour() const = 0;
    virtual double CurrentX() const = 0;
    virtual double CurrentY() const = 0;

    // Ends the print document (printer pages only; sends the page out).
    virtual void EndDocument() {}
};

// Draws text in "ＭＳ ゴシック" with its top-left corner at (x, y); font size,
// bold and colour stay as the caller set them.
void PrintAt(int32_t x, int32_t y, const std::string& text, GraphSurface& surface);

}  // namespace varnokel
