// A graph surface that draws nothing and logs every operation, with the
// state it was done in. Texts are measured as a fixed-pitch Gothic face
// measures them: full-width characters one em (20 twips a point) wide,
// half-width ones (ASCII and half-width katakana) half an em, one em high.
#pragma once

#include <string>
#include <vector>

#include "basic_surface.h"

namespace varnokel {

struct DrawOp {
    enum Kind {
        Clear, Line, Box, FilledBox, Point, Text,
        SetFontName, SetFontSize, SetBold, SetTextColour, SetLineStyle, SetDrawMode, SetCurrentPoint,
        EndDocument, Polygon
    };
    Kind kind = Clear;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // lines and boxes; the position of a text
    uint32_t colour = 0;                    // drawing colour, or the text colour of a text
    std::string text;                       // a text, or a font name set
    double value = 0;                       // a size, bold, style or mode set
    // The state the operation was done in.
    std::string fontName;
    double fontSize = 0;
    bool bold = false;
    LineStyle lineStyle = LineStyle::Solid;
    DrawMode drawMode = DrawMode::Copy;
    bool lineTo = false;  // a line drawn from the current point
    std::vector<double> points;  // a polygon's x0, y0, x1, y1, …; colour its fill, value its outline
};

class RecordingSurface : public BasicSurface {
public:
    explicit RecordingSurface(std::string fontName = GothicFace, double fontSize = 9.0,
                              uint32_t textColour = WindowTextColour);

    void Clear() override;
    void Line(double x1, double y1, double x2, double y2, uint32_t colour) override;
    void LineTo(double x2, double y2, uint32_t colour) override;
    void Box(double x1, double y1, double x2, double y2, uint32_t colour) override;
    void FilledBox(double x1, double y1, double x2, double y2, uint32_t colour) override;
    void Point(double x, double y, uint32_t colour) override;
    void Text(const std::string& text) override;
    double TextWidth(const std::string& text) const override;
    double TextHeight(const std::string& text) const override;
    TextExtent MeasureText(const std::string& text, const std::string& fontName, double points,
                           bool bold) const override;
    void SetFontName(const std::string& name) override;
    void SetFontSize(double points) override;
    void SetBold(bool bold) override;
    void SetTextColour(uint32_t colour) override;
    void SetLineStyle(LineStyle style) override;
    void SetDrawMode(DrawMode mode) override;
    void SetCurrentPoint(double x, double y) override;
    void EndDocument() override;
    void Polygon(const double* xy, size_t n, uint32_t fill, uint32_t outline) override;

    const std::vector<DrawOp>& Ops() const { return ops_; }
    void Reset() { ops_.clear(); }
    // The operations of one kind, in order.
    std::vector<DrawOp> OpsOf(DrawOp::Kind kind) const;
    // The texts drawn, in order.
    std::vector<std::string> Texts() const;
    // The first text operation with exactly this text, or nullptr.
    const DrawOp* FindText(const std::string& text) const;

    // Width in twips of a text in the fixed-pitch model at a size in points.
    static double ModelWidth(const std::string& text, double points);

private:
    DrawOp Make(DrawOp::Kind kind) const;
    std::vector<DrawOp> ops_;
};

}  // namespace varnokel
