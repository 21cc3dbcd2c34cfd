/*
 * Records each drawing call as a DrawOp in ops_ and draws nothing. Make stamps each op with the
 * font, size, bold, line style and draw mode current at that moment. Line, Point and Clear move a
 * current point that LineTo and Text start from. Setters pass to BasicSurface first, then log the
 * change. Text is measured by ModelWidth's fixed-pitch model, and OpsOf, Texts and FindText read
 * the log back in call order.
 */
#include "recording_surface.h"

namespace varnokel {

namespace {
// Decodes one UTF-8 character starting at s[i]; advances i.
char32_t NextChar(const std::string& s, size_t& i) {
    // A lead byte of 0xF0 or more takes three continuation bytes, 0xE0 or more two, any other one;
    // the mask keeps the lead's payload bits. For 日 (E6 97 A5): extra 2, v = 6, then 0x197, then
    // 0x65E5. A sequence cut off by the string's end stops there with the bits read so far.
    unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
    char32_t v = c & (0x3F >> extra);
    for (int k = 0; k < extra && i < s.size(); ++k) v = (v << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    return v;
}
// ASCII and U+FF61 to U+FF9F count as half an em; every other code point counts as a full em.
bool HalfWidth(char32_t c) { return c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F); }
}  // namespace

RecordingSurface::RecordingSurface(std::string fontName, double fontSize, uint32_t textColour)
    : BasicSurface(std::move(fontName), fontSize, textColour) {}

double RecordingSurface::ModelWidth(const std::string& text, double points) {
    // At 10 points an em is 200 twips, so " 6月28日" is four half-width characters (400) plus two
    // full-width ones (400): 800 twips.
    const double em = points * 20.0;
    double w = 0;
    for (size_t i = 0; i < text.size();) w += HalfWidth(NextChar(text, i)) ? em / 2 : em;
    return w;
}

// Each op keeps a copy of the state at call time, so the font size a text was drawn in can be
// checked without replaying the setters.
DrawOp RecordingSurface::Make(DrawOp::Kind kind) const {
    DrawOp op;
    op.kind = kind;
    op.fontName = fontName_;
    op.fontSize = fontSize_;
    op.bold = bold_;
    op.lineStyle = lineStyle_;
    op.drawMode = drawMode_;
    return op;
}

void RecordingSurface::Clear() {
    ops_.push_back(Make(DrawOp::Clear));
    curX_ = curY_ = 0;
}

void RecordingSurface::Line(double x1, double y1, double x2, double y2, uint32_t colour) {
    DrawOp op = Make(DrawOp::Line);
    op.x1 = x1; op.y1 = y1; op.x2 = x2; op.y2 = y2; op.colour = colour;
    ops_.push_back(op);
    // The line's end becomes the current point, so LineTo and Text continue from it.
    curX_ = x2;
    curY_ = y2;
}

void RecordingSurface::LineTo(double x2, double y2, uint32_t colour) {
    Line(curX_, curY_, x2, y2, colour);
    // Flags the op Line just pushed, which sets polyline segments apart from lines drawn on their
    // own.
    ops_.back().lineTo = true;
}

void RecordingSurface::Box(double x1, double y1, double x2, double y2, uint32_t colour) {
    DrawOp op = Make(DrawOp::Box);
    op.x1 = x1; op.y1 = y1; op.x2 = x2; op.y2 = y2; op.colour = colour;
    ops_.push_back(op);
}

void RecordingSurface::FilledBox(double x1, double y1, double x2, double y2, uint32_t colour) {
    DrawOp op = Make(DrawOp::FilledBox);
    op.x1 = x1; op.y1 = y1; op.x2 = x2; op.y2 = y2; op.colour = colour;
    ops_.push_back(op);
}

void RecordingSurface::Point(double x, double y, uint32_t colour) {
    DrawOp op = Make(DrawOp::Point);
    op.x1 = op.x2 = x; op.y1 = op.y2 = y; op.colour = colour;
    ops_.push_back(op);
    curX_ = x;
    curY_ = y;
}

void RecordingSurface::Text(const std::string& text) {
    DrawOp op = Make(DrawOp::Text);
    // The text's box runs from the current point one model width across and one em down.
    op.x1 = curX_; op.y1 = curY_; op.colour = textColour_; op.text = text;
    op.x2 = curX_ + TextWidth(text);
    op.y2 = curY_ + TextHeight(text);
    ops_.push_back(op);
    NextTextLine(TextHeight(text));
}

double RecordingSurface::TextWidth(const std::string& text) const { return ModelWidth(text, fontSize_); }
double RecordingSurface::TextHeight(const std::string&) const { return fontSize_ * 20.0; }

TextExtent RecordingSurface::MeasureText(const std::string& text, const std::string&, double points, bool) const {
    // Uses the points given, not the current size; the font name and bold are ignored.
    return {ModelWidth(text, points), points * 20.0};
}

void RecordingSurface::SetFontName(const std::string& name) {
    // The base call comes first, so the state Make copies already reflects the new setting.
    BasicSurface::SetFontName(name);
    DrawOp op = Make(DrawOp::SetFontName);
    op.text = name;
    ops_.push_back(op);
}
void RecordingSurface::SetFontSize(double points) {
    BasicSurface::SetFontSize(points);
    DrawOp op = Make(DrawOp::SetFontSize);
    op.value = points;
    ops_.push_back(op);
}
void RecordingSurface::SetBold(bool bold) {
    BasicSurface::SetBold(bold);
    DrawOp op = Make(DrawOp::SetBold);
    op.value = bold ? 1 : 0;
    ops_.push_back(op);
}
void RecordingSurface::SetTextColour(uint32_t colour) {
    BasicSurface::SetTextColour(colour);
    DrawOp op = Make(DrawOp::SetTextColour);
    op.colour = colour;
    ops_.push_back(op);
}
void RecordingSurface::SetLineStyle(LineStyle style) {
    BasicSurface::SetLineStyle(style);
    DrawOp op = Make(DrawOp::SetLineStyle);
    // Logged as 1 for Dotted and 0 otherwise, in the same 1/0 form as bold and the draw mode.
    op.value = style == LineStyle::Dotted ? 1 : 0;
    ops_.push_back(op);
}
void RecordingSurface::SetDrawMode(DrawMode mode) {
    BasicSurface::SetDrawMode(mode);
    DrawOp op = Make(DrawOp::SetDrawMode);
    op.value = mode == DrawMode::Xor ? 1 : 0;
    ops_.push_back(op);
}
void RecordingSurface::SetCurrentPoint(double x, double y) {
    BasicSurface::SetCurrentPoint(x, y);
    DrawOp op = Make(DrawOp::SetCurrentPoint);
    op.x1 = x; op.y1 = y;
    ops_.push_back(op);
}
void RecordingSurface::EndDocument() { ops_.push_back(Make(DrawOp::EndDocument)); }

void RecordingSurface::Polygon(const double* xy, size_t n, uint32_t fill, uint32_t outline) {
    DrawOp op = Make(DrawOp::Polygon);
    // n counts points, so 2n doubles are copied, x then y for each; the outline colour is kept in
    // value, which a 32-bit colour fits exactly.
    op.points.assign(xy, xy + 2 * n);
    op.colour = fill;
    op.value = outline;
    ops_.push_back(std::move(op));
}

std::vector<DrawOp> RecordingSurface::OpsOf(DrawOp::Kind kind) const {
    std::vector<DrawOp> out;
    for (const auto& op : ops_)
        if (op.kind == kind) out.push_back(op);
    return out;
}

std::vector<std::string> RecordingSurface::Texts() const {
    std::vector<std::string> out;
    for (const auto& op : ops_)
        if (op.kind == DrawOp::Text) out.push_back(op.text);
    return out;
}

// The pointer refers into ops_ and holds only until the next recording or Reset, since either may
// move or free the vector's storage.
const DrawOp* RecordingSurface::FindText(const std::string& text) const {
    for (const auto& op : ops_)
        if (op.kind == DrawOp::Text && op.text == text) return &op;
    return nullptr;
}

}  // namespace varnokel
