// Common state of a graph surface: font, colours, line style, drawing mode
// and the current point. Implementations add the pixels.
#pragma once

#include "graph_surface.h"

namespace varnokel {

// Holds the drawing state that all surfaces share; subclasses provide Line, Text and the pixels.
// Setters only store values, and just the font setters also call FontChanged.
class BasicSurface : public GraphSurface {
public:
    // Draws from the stored current point through Line; this method does not itself move the
    // current point.
    void LineTo(double x2, double y2, uint32_t colour) override { Line(curX_, curY_, x2, y2, colour); }

    // Each font setter stores its value before calling FontChanged, so the hook sees the new font.
    void SetFontName(const std::string& name) override { fontName_ = name; FontChanged(); }
    void SetFontSize(double points) override { fontSize_ = points; FontChanged(); }
    void SetBold(bool bold) override { bold_ = bold; FontChanged(); }
    void SetTextColour(uint32_t colour) override { textColour_ = colour; }
    void SetLineStyle(LineStyle style) override { lineStyle_ = style; }
    void SetDrawMode(DrawMode mode) override { drawMode_ = mode; }
    void SetCurrentPoint(double x, double y) override { curX_ = x; curY_ = y; }

    std::string FontName() const override { return fontName_; }
    double FontSize() const override { return fontSize_; }
    bool Bold() const override { return bold_; }
    uint32_t TextColour() const override { return textColour_; }
    double CurrentX() const override { return curX_; }
    double CurrentY() const override { return curY_; }
    LineStyle CurrentLineStyle() const { return lineStyle_; }
    DrawMode CurrentDrawMode() const { return drawMode_; }

protected:
    BasicSurface(std::string fontName, double fontSize, uint32_t textColour)
        : fontName_(std::move(fontName)), fontSize_(fontSize), textColour_(textColour) {}
    // Does nothing by default; a subclass can override it to rebuild its font after the name, size
    // or bold flag changes.
    virtual void FontChanged() {}
    // After a text: the start of the next line.
    void NextTextLine(double height) { curX_ = 0; curY_ += height; }

    std::string fontName_;
    double fontSize_;
    bool bold_ = false;
    uint32_t textColour_;
    LineStyle lineStyle_ = LineStyle::Solid;
    DrawMode drawMode_ = DrawMode::Copy;
    // The current point starts at the origin.
    double curX_ = 0, curY_ = 0;
};

}  // namespace varnokel
