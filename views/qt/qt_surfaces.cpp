/*
 * Provides the Qt drawing surfaces the views draw on. ImageSurface rasterises twip coordinates
 * into a QImage at a chosen scale and records what was drawn, so it can replay it when the scale
 * changes. PageSurface draws in twips directly on a printer or PDF device through a QPainter
 * scaled to its dpi. ComposeScreen stacks the graph image, the now layer, the panels, labels and a
 * notice into one screen image. Both surfaces open their QPainter lazily on first use;
 * ImageSurface closes it when its image is asked for, PageSurface when the document ends or the
 * surface is destroyed.
 */
#include "qt_surfaces.h"


#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPen>
#include <QTextLayout>
#include <memory>
#include <algorithm>
#include <cmath>

#include "recording_surface.h"

namespace varnokel {

namespace {

// Unpacks 0xRRGGBB into an opaque QColor; any bits above the low 24 are ignored.
QColor Rgb(uint32_t c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }
QString Q(const std::string& s) { return QString::fromStdString(s); }
// Twips to the nearest pixel. A place far off the image (heights the port
// reader would refuse) is held at a million pixels, so the cast and the
// arithmetic on the result stay within an int.
int Px(double twips) {
    // Adding 0.5 and flooring rounds halves upward, so -0.5 pixel becomes 0, not -1.
    const double px = std::floor(twips / TwipsPerPixel + 0.5);
    if (!(px == px)) return 0;  // not a number
    return static_cast<int>(std::clamp(px, -1e6, 1e6));
}

}  // namespace

// Asks Qt which installed family a face name really resolves to; true when that family is among
// names, otherwise error (when given) names the family it became.
bool FaceResolvesTo(const char* face, const QStringList& names, const char* family, std::string* error) {
    QFont probe(QString::fromUtf8(face));
    probe.setPixelSize(12);
    const QString got = QFontInfo(probe).family();
    if (names.contains(got)) return true;
    if (error) *error = std::string("\"") + face + "\" resolves to " + got.toStdString() + ", not " + family;
    return false;
}

QFont ScreenFont(const std::string& face, double points, bool bold) {
    QFont f(Q(face));
    // Pixels at 96 dpi, rounded as the screen rounds them (9 pt 12 px,
    // 9.75 and 10 pt 13 px, 12 pt 16 px, 12.75 and 13 pt 17 px).
    f.setPixelSize(std::max(1, static_cast<int>(std::floor(points * 96.0 / 72.0 + 0.5))));
    f.setBold(bold);
    f.setKerning(false);
    return f;
}

// ---------------------------------------------------------------- image

double SanePixelRatio(double ratio) {
    if (!(ratio > 0) || ratio > 8) return 1;  // NaN fails the first test
    return ratio;
}

namespace {
// A drawing scale the images can be made at: a graph fitted to a large
// window on a dense screen goes above the screens' ratios, but not without
// bound.
double UsableScale(double scale) {
    if (!(scale > 0) || !std::isfinite(scale)) return 1;
    return std::clamp(scale, 1.0 / 64, 16.0);
}
}  // namespace

int LineWidthAt(double scale) { return std::max(1, static_cast<int>(std::floor(UsableScale(scale) + 0.5))); }

QFont ScaledScreenFont(const std::string& face, double points, bool bold, double scale) {
    QFont f = ScreenFont(face, points, bold);
    if (scale != 1) {
        // The device font's pixel size is the 96-dpi size times the scale, rounded: a 9.75 pt font
        // (13 px) at scale 1.5 becomes 20 px.
        f.setPixelSize(std::max(1, static_cast<int>(std::floor(f.pixelSize() * scale + 0.5))));
        // Said outright: Qt drops the hinting by itself when the screen is
        // scaled, so a window on a scaled screen and a picture drawn
        // elsewhere get the same glyphs only this way.
        f.setHintingPreference(QFont::PreferNoHinting);
    }
    return f;
}

// One recorded drawing call with the surface state it was made in, so SetScale can redraw it at a
// new scale; Same compares geometry, colour, style, mode and text, not the font.
struct ImageSurface::Drawn {
    DrawOp::Kind kind;
    double x1, y1, x2, y2;
    uint32_t colour;
    std::string text;
    std::string fontName;
    double fontSize;
    bool bold;
    LineStyle lineStyle;
    DrawMode drawMode;

    bool Same(const Drawn& o) const {
        return kind == o.kind && x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2 && colour == o.colour &&
               lineStyle == o.lineStyle && drawMode == o.drawMode && text == o.text;
    }
};

ImageSurface::ImageSurface(int widthTwips, int heightTwips, uint32_t background, std::string fontName,
                           double fontSize, uint32_t textColour, double scale)
    : BasicSurface(std::move(fontName), fontSize, textColour),
      widthTwips_(widthTwips),
      heightTwips_(heightTwips),
      scale_(UsableScale(scale)),
      lineWidth_(LineWidthAt(scale_)),
      background_(background) {
    MakeImage();
    FontChanged();
}

ImageSurface::~ImageSurface() = default;

void ImageSurface::MakeImage() {
    const int w = (widthTwips_ + TwipsPerPixel - 1) / TwipsPerPixel;
    const int h = (heightTwips_ + TwipsPerPixel - 1) / TwipsPerPixel;
    image_ = QImage(std::max(1, static_cast<int>(std::floor(w * scale_ + 0.5))),
                    std::max(1, static_cast<int>(std::floor(h * scale_ + 0.5))),
                    background_ == SeeThrough ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    // The fill gives the image its background before anything is drawn.
    image_.fill(background_ == SeeThrough ? QColor(Qt::transparent) : Rgb(background_));
}

// Scale 1 goes through Px with its million-pixel bound; other scales multiply before dividing into
// pixels and round halves upward.
int ImageSurface::Device(double twips) const {
    if (scale_ == 1) return Px(twips);
    const double px = std::floor(twips * scale_ / TwipsPerPixel + 0.5);
    if (!(px == px)) return 0;
    // Held where the rasteriser's fixed-point coordinates still reach.
    return static_cast<int>(std::clamp(px, -4e6, 4e6));
}

void ImageSurface::SetScale(double scale) {
    scale = UsableScale(scale);
    if (scale == scale_) return;
    // The painter is dropped first because it paints on the old image, which MakeImage replaces.
    painter_.reset();
    scale_ = scale;
    lineWidth_ = LineWidthAt(scale_);
    MakeImage();
    FontChanged();  // the drawing font of the new scale
    // Replay in the state each operation was done in, then return to the
    // state of now.
    const std::string fontName = fontName_;
    const double fontSize = fontSize_, curX = curX_, curY = curY_;
    const bool bold = bold_;
    const uint32_t textColour = textColour_;
    const LineStyle lineStyle = lineStyle_;
    const DrawMode drawMode = drawMode_;
    // replaying_ keeps Remember and Polygon from recording the replayed calls again, so drawn_ and
    // polygons_ stay exactly as they were.
    replaying_ = true;
    for (const Drawn& d : drawn_) {
        // FontChanged rebuilds both fonts, so it runs only when the recorded font differs from the
        // one in use.
        if (d.fontName != fontName_ || d.fontSize != fontSize_ || d.bold != bold_) {
            fontName_ = d.fontName;
            fontSize_ = d.fontSize;
            bold_ = d.bold;
            FontChanged();
        }
        lineStyle_ = d.lineStyle;
        drawMode_ = d.drawMode;
        switch (d.kind) {
            // Line, Point and Text move curX_/curY_ as they replay; the saved pen position is put
            // back after the loop.
            case DrawOp::Line: Line(d.x1, d.y1, d.x2, d.y2, d.colour); break;
            case DrawOp::Box: Box(d.x1, d.y1, d.x2, d.y2, d.colour); break;
            case DrawOp::FilledBox: FilledBox(d.x1, d.y1, d.x2, d.y2, d.colour); break;
            case DrawOp::Point: Point(d.x1, d.y1, d.colour); break;
            case DrawOp::Polygon:
                // x1: the polygon's points in polygons_, x2: its outline colour.
                Polygon(polygons_[static_cast<size_t>(d.x1)].data(), polygons_[static_cast<size_t>(d.x1)].size() / 2,
                        d.colour, static_cast<uint32_t>(d.x2));
                break;
            case DrawOp::Text:
                // Text draws at the pen position in the text colour, so both are set from the
                // record before the call.
                textColour_ = d.colour;
                curX_ = d.x1;
                curY_ = d.y1;
                Text(d.text);
                break;
            default: break;
        }
    }
    replaying_ = false;
    fontName_ = fontName;
    fontSize_ = fontSize;
    bold_ = bold;
    // Runs unconditionally so the fonts match the restored state whatever the last replayed
    // operation set.
    FontChanged();
    textColour_ = textColour;
    lineStyle_ = lineStyle;
    drawMode_ = drawMode;
    curX_ = curX;
    curY_ = curY;
}

void ImageSurface::Remember(Drawn op) {
    if (replaying_) return;
    // A shape drawn twice in XOR is gone: the pointer's marks do not pile up.
    if (op.drawMode == DrawMode::Xor && !drawn_.empty() && drawn_.back().Same(op)) {
        drawn_.pop_back();
        return;
    }
    drawn_.push_back(std::move(op));
}

QPainter& ImageSurface::Painter() {
    // Made on first use after construction, SetScale or Image(), with antialiasing off, the device
    // font and the current composition mode.
    if (!painter_) {
        painter_ = std::make_unique<QPainter>(&image_);
        painter_->setRenderHint(QPainter::Antialiasing, false);
        painter_->setFont(deviceFont_);
        ApplyMode();
    }
    return *painter_;
}

void ImageSurface::ApplyMode() {
    if (painter_)
        painter_->setCompositionMode(drawMode_ == DrawMode::Xor ? QPainter::RasterOp_SourceXorDestination
                                                                : QPainter::CompositionMode_SourceOver);
}

const QImage& ImageSurface::Image() {
    painter_.reset();  // finish what is being painted
    return image_;
}

void ImageSurface::FontChanged() {
    font_ = ScreenFont(fontName_, fontSize_, bold_);
    // At scale 1 the device font is the measuring font; otherwise only deviceFont_ is scaled, and
    // font_ stays at scale 1 so widths and heights in twips do not change with the scale.
    deviceFont_ = scale_ == 1 ? font_ : ScaledScreenFont(fontName_, fontSize_, bold_, scale_);
    if (painter_) painter_->setFont(deviceFont_);
}

void ImageSurface::Fill(int x1, int y1, int x2, int y2, uint32_t colour) {
    QPainter& p = Painter();
    ApplyMode();
    // The corners are put in order, and a QRect from two points includes both, so the fill covers
    // x1…x2 and y1…y2 inclusive.
    p.fillRect(QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2))),
               Rgb(colour));
}

void ImageSurface::Clear() {
    QPainter& p = Painter();
    // Source mode writes the background, transparent included, whatever the XOR state; the record
    // and polygons are emptied as nothing drawn remains.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(image_.rect(), background_ == SeeThrough ? QColor(Qt::transparent) : Rgb(background_));
    ApplyMode();
    curX_ = curY_ = 0;
    drawn_.clear();
    polygons_.clear();
}

void ImageSurface::Line(double x1, double y1, double x2, double y2, uint32_t colour) {
    // The pen position moves to the end point even when nothing is drawn.
    curX_ = x2;
    curY_ = y2;
    if (x1 == x2 && y1 == y2) return;  // a line of no length leaves no pixel
    // Recorded in twips, before conversion, so a replay at another scale works out the device
    // pixels afresh.
    Remember({DrawOp::Line, x1, y1, x2, y2, colour, {}, fontName_, fontSize_, bold_, lineStyle_, drawMode_});
    const int X1 = Device(x1), Y1 = Device(y1), X2 = Device(x2), Y2 = Device(y2);
    QPainter& p = Painter();
    ApplyMode();
    const int w = lineWidth_;
    const bool dotted = lineStyle_ == LineStyle::Dotted;
    // At width 1, a cosmetic pen (width 0) of one pixel, dotted as one pixel on and one off.
    if (w == 1) {
        QPen pen(Rgb(colour));
        pen.setWidth(0);
        if (dotted) pen.setDashPattern({1.0, 1.0});
        p.setPen(pen);
        p.drawLine(QPoint(X1, Y1), QPoint(X2, Y2));
        return;
    }
    if (X1 == X2 || Y1 == Y2) {
        // Along an axis: a band w device pixels wide, its dots w long with
        // gaps of w, starting at the line's first pixel.
        const bool across = Y1 == Y2;
        const int from = std::min(across ? X1 : Y1, across ? X2 : Y2);
        // The far end is extended by w-1 so the band covers the w × w pixels from the last end
        // point on, like Point.
        const int to = std::max(across ? X1 : Y1, across ? X2 : Y2) + w - 1;
        const int at = across ? Y1 : X1;
        auto band = [&](int a, int b) {
            if (across) Fill(a, at, b, at + w - 1, colour);
            else Fill(at, a, at + w - 1, b, colour);
        };
        if (!dotted) {
            band(from, to);
            return;
        }
        // Dots beyond the larger image side plus w cannot reach the image, so the loop stops
        // there.
        const int limit = std::max(image_.width(), image_.height()) + w;
        int a = from;
        if (a < -2 * w) a += (-2 * w - a) / (2 * w) * (2 * w);  // skip the dots left of the image
        // Dots start every 2w; e.g. w = 2, from = -20: the skip moves a to -4, a whole number of
        // periods on, so the dots keep their phase.
        for (; a <= to && a <= limit; a += 2 * w) band(a, std::min(a + w - 1, to));
        return;
    }
    // Slanting: a pen w pixels wide whose square ends cover the w × w
    // pixels from each end point on.
    QPen pen(Rgb(colour), w, Qt::SolidLine, dotted ? Qt::FlatCap : Qt::SquareCap, Qt::MiterJoin);
    if (dotted) pen.setDashPattern({1.0, 1.0});
    p.setPen(pen);
    // Both ends are shifted by half a width so the pen, centred on the line, covers the pixels
    // from each end point on, as in the axis case.
    p.drawLine(QPointF(X1 + w / 2.0, Y1 + w / 2.0), QPointF(X2 + w / 2.0, Y2 + w / 2.0));
}

void ImageSurface::Box(double x1, double y1, double x2, double y2, uint32_t colour) {
    Remember({DrawOp::Box, x1, y1, x2, y2, colour, {}, fontName_, fontSize_, bold_, lineStyle_, drawMode_});
    // Four sides that share no pixel, so that XOR drawn twice restores.
    const int w = lineWidth_ - 1;
    const int l = std::min(Device(x1), Device(x2)), r = std::max(Device(x1), Device(x2));
    const int t = std::min(Device(y1), Device(y2)), b = std::max(Device(y1), Device(y2));
    // Each side spans w+1 pixels; the bottom starts below the top's last row, so a thin box draws
    // no pixel twice; e.g. w = 1, t = b = 10: the top covers rows 10–11 and neither bottom nor
    // sides are drawn.
    const int topEnd = std::min(t + w, b + w);  // last row of the top side
    Fill(l, t, r + w, topEnd, colour);
    const int bottomStart = std::max(b, topEnd + 1);
    if (bottomStart <= b + w) Fill(l, bottomStart, r + w, b + w, colour);
    if (bottomStart - 1 > topEnd) {
        const int leftEnd = std::min(l + w, r + w);
        Fill(l, topEnd + 1, leftEnd, bottomStart - 1, colour);
        const int rightStart = std::max(r, leftEnd + 1);
        if (rightStart <= r + w) Fill(rightStart, topEnd + 1, r + w, bottomStart - 1, colour);
    }
}

void ImageSurface::FilledBox(double x1, double y1, double x2, double y2, uint32_t colour) {
    Remember({DrawOp::FilledBox, x1, y1, x2, y2, colour, {}, fontName_, fontSize_, bold_, lineStyle_, drawMode_});
    // Border included: as far as a side of the same box drawn as a line.
    const int w = lineWidth_ - 1;
    Fill(std::min(Device(x1), Device(x2)), std::min(Device(y1), Device(y2)), std::max(Device(x1), Device(x2)) + w,
         std::max(Device(y1), Device(y2)) + w, colour);
}

void ImageSurface::Point(double x, double y, uint32_t colour) {
    Remember({DrawOp::Point, x, y, x, y, colour, {}, fontName_, fontSize_, bold_, lineStyle_, drawMode_});
    // A point is a square of lineWidth_ pixels from its device position down and to the right.
    const int X = Device(x), Y = Device(y), w = lineWidth_ - 1;
    Fill(X, Y, X + w, Y + w, colour);
    curX_ = x;
    curY_ = y;
}

void ImageSurface::Polygon(const double* xy, size_t n, uint32_t fill, uint32_t outline) {
    // Fewer than two points, or both colours NoColour, draw nothing and are not recorded.
    if (n < 2 || (fill == NoColour && outline == NoColour)) return;
    if (!replaying_) {
        // The points are copied into polygons_; the record keeps their index in x1 and the outline
        // colour in x2.
        polygons_.emplace_back(xy, xy + 2 * n);
        Remember({DrawOp::Polygon, static_cast<double>(polygons_.size() - 1), 0, static_cast<double>(outline), 0, fill,
                  {}, fontName_, fontSize_, bold_, lineStyle_, drawMode_});
    }
    QPolygonF poly;
    poly.reserve(static_cast<qsizetype>(n));
    const double k = scale_ / TwipsPerPixel;
    // Clamped where the rasteriser's fixed-point coordinates still reach.
    auto at = [&](double twips) { return std::isfinite(twips) ? std::clamp(twips * k, -4e6, 4e6) : 0.0; };
    for (size_t i = 0; i < n; ++i) poly.append(QPointF(at(xy[2 * i]), at(xy[2 * i + 1])));
    QPainter& p = Painter();
    ApplyMode();
    // Antialiasing is on for polygons only and switched off again afterwards, so later lines and
    // fills are drawn without it.
    p.setRenderHint(QPainter::Antialiasing, true);
    if (outline == NoColour) {
        p.setPen(Qt::NoPen);
    } else {
        // A hairline of one device pixel: a wide pen along a coast of
        // thousands of points costs ten times the fill.
        p.setPen(QPen(Rgb(outline), 0));
    }
    if (fill == NoColour) p.setBrush(Qt::NoBrush);
    else p.setBrush(Rgb(fill));
    if (n == 2) p.drawLine(poly[0], poly[1]);
    else p.drawPolygon(poly, Qt::OddEvenFill);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);
}

void ImageSurface::Text(const std::string& text) {
    Remember({DrawOp::Text, curX_, curY_, curX_, curY_, textColour_, text, fontName_, fontSize_, bold_, lineStyle_,
              drawMode_});
    QPainter& p = Painter();
    ApplyMode();
    p.setPen(Rgb(textColour_));
    const QFontMetrics fm(deviceFont_);
    // drawText takes the baseline; adding the device font's ascent puts the top of the text at the
    // pen position.
    p.drawText(QPoint(Device(curX_), Device(curY_) + fm.ascent()), Q(text));
    // The pen moves down by the scale-1 font's height in twips, so line spacing in twips is the
    // same at any scale.
    NextTextLine(QFontMetrics(font_).height() * TwipsPerPixel);
}
double ImageSurface::TextWidth(const std::string& text) const {
    // Measured with the scale-1 font in whole pixels times TwipsPerPixel, so layouts do not shift
    // with the scale.
    return QFontMetrics(font_).horizontalAdvance(Q(text)) * TwipsPerPixel;
}

double ImageSurface::TextHeight(const std::string&) const { return QFontMetrics(font_).height() * TwipsPerPixel; }

TextExtent ImageSurface::MeasureText(const std::string& text, const std::string& fontName, double points,
                                     bool bold) const {
    // Measures any font at scale 1 without touching the surface's own font.
    const QFontMetrics fm(ScreenFont(fontName, points, bold));
    return {static_cast<double>(fm.horizontalAdvance(Q(text)) * TwipsPerPixel),
            static_cast<double>(fm.height() * TwipsPerPixel)};
}

// ---------------------------------------------------------------- printer page

PageSurface::PageSurface(QPagedPaintDevice* device)
    : BasicSurface(GothicFace, 9, 0x000000), device_(device) {
    // The font is made at once; the painter, and so the document, starts only at Begin or the
    // first drawing.
    FontChanged();
}

PageSurface::~PageSurface() {
    // Ends the painting when EndDocument was not called, so no active painter is left on the
    // device.
    if (painter_ && !ended_) painter_->end();
}

// Opening the painter begins the document; false when the device refuses it.
bool PageSurface::Begin() { return Painter().isActive(); }

// Only takes effect when set before the painter is created, as Painter reads it once.
void PageSurface::FitTo(double widthTwips, double heightTwips) {
    fitWidth_ = widthTwips;
    fitHeight_ = heightTwips;
}

QPainter& PageSurface::Painter() {
    if (!painter_) {
        painter_ = std::make_unique<QPainter>(device_);
        // A twip is 1/1440 inch, so dpi/1440 maps twips to device pixels.
        const double scale = device_->logicalDpiX() / 1440.0;
        painter_->scale(scale, device_->logicalDpiY() / 1440.0);
        if (fitWidth_ > 0 && fitHeight_ > 0) {
            const double pageWidth = device_->width() * 1440.0 / device_->logicalDpiX();
            const double pageHeight = device_->height() * 1440.0 / device_->logicalDpiY();
            // The fitted area is scaled by the smaller ratio and centred: 10000 × 20000 twips on
            // an 11000 × 16000 page fit at 0.8, drawn 8000 × 16000 with 1500 each side.
            const double fit = std::min(pageWidth / fitWidth_, pageHeight / fitHeight_);
            if (fit > 0 && std::isfinite(fit)) {
                painter_->translate((pageWidth - fitWidth_ * fit) / 2, (pageHeight - fitHeight_ * fit) / 2);
                painter_->scale(fit, fit);
            }
        }
        painter_->setFont(font_);
    }
    return *painter_;
}

void PageSurface::FontChanged() {
    font_ = QFont(Q(fontName_));
    // The pixel size is in painter units, which are twips: points × 20, e.g. 9 pt is 180.
    font_.setPixelSize(std::max(1, static_cast<int>(std::lround(fontSize_ * 20.0))));  // twips
    font_.setBold(bold_);
    font_.setKerning(false);
    if (painter_) painter_->setFont(font_);
}

QPen PageSurface::LinePen(uint32_t colour) const {
    QPen pen(Rgb(colour));
    pen.setWidthF(0);  // the thinnest line the device draws
    if (lineStyle_ == LineStyle::Dotted) {
        // Dots of a screen pixel (1/96 inch), in device pixels.
        const double dot = device_->logicalDpiX() / 96.0;
        pen.setDashPattern({dot, dot});
    }
    return pen;
}

void PageSurface::Clear() {
    // A page starts blank; clearing paints it white.
    QPainter& p = Painter();
    p.save();
    // The transform is reset so the fill is in device pixels over the whole page, including
    // margins left by FitTo.
    p.resetTransform();
    p.fillRect(QRect(0, 0, device_->width(), device_->height()), Qt::white);
    p.restore();
    curX_ = curY_ = 0;
}

void PageSurface::Line(double x1, double y1, double x2, double y2, uint32_t colour) {
    QPainter& p = Painter();
    p.setPen(LinePen(colour));
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
    curX_ = x2;
    curY_ = y2;
}

void PageSurface::Box(double x1, double y1, double x2, double y2, uint32_t colour) {
    QPainter& p = Painter();
    p.setPen(LinePen(colour));
    p.setBrush(Qt::NoBrush);
    // Normalised, so a box given by any two opposite corners draws the same.
    p.drawRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized());
}

void PageSurface::FilledBox(double x1, double y1, double x2, double y2, uint32_t colour) {
    Painter().fillRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized(), Rgb(colour));
}

void PageSurface::Point(double x, double y, uint32_t colour) {
    QPainter& p = Painter();
    p.setPen(LinePen(colour));
    p.drawPoint(QPointF(x, y));
    curX_ = x;
    curY_ = y;
}

void PageSurface::Polygon(const double* xy, size_t n, uint32_t fill, uint32_t outline) {
    if (n < 2 || (fill == NoColour && outline == NoColour)) return;
    QPolygonF poly;
    poly.reserve(static_cast<qsizetype>(n));
    // Coordinates stay in twips; the painter's transform maps them to the device.
    for (size_t i = 0; i < n; ++i) poly.append(QPointF(xy[2 * i], xy[2 * i + 1]));
    QPainter& p = Painter();
    p.setRenderHint(QPainter::Antialiasing, true);
    if (outline == NoColour) p.setPen(Qt::NoPen);
    else p.setPen(LinePen(outline));
    if (fill == NoColour) p.setBrush(Qt::NoBrush);
    else p.setBrush(Rgb(fill));
    if (n == 2) p.drawLine(poly[0], poly[1]);
    else p.drawPolygon(poly, Qt::OddEvenFill);
    p.setBrush(Qt::NoBrush);
}

void PageSurface::Text(const std::string& text) {
    QPainter& p = Painter();
    p.setPen(Rgb(textColour_));
    const QFontMetricsF fm(font_);
    p.drawText(QPointF(curX_, curY_ + fm.ascent()), Q(text));
    // The pen moves down by the font height in twips, unrounded, unlike the image surface's whole
    // pixels.
    NextTextLine(fm.height());
}

double PageSurface::TextWidth(const std::string& text) const {
    return QFontMetricsF(font_).horizontalAdvance(Q(text));
}

double PageSurface::TextHeight(const std::string&) const { return QFontMetricsF(font_).height(); }

TextExtent PageSurface::MeasureText(const std::string& text, const std::string& fontName, double points,
                                    bool bold) const {
    QFont f(Q(fontName));
    // The same twenty-twips-a-point rule as FontChanged, so measurements match what Text draws.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(points * 20.0))));
    f.setBold(bold);
    const QFontMetricsF fm(f);
    return {fm.horizontalAdvance(Q(text)), fm.height()};
}

void PageSurface::EndDocument() {
    // Safe to call more than once; ended_ also keeps the destructor from ending the painting
    // again.
    if (painter_ && !ended_) painter_->end();
    ended_ = true;
}

// ---------------------------------------------------------------- the graph area

ScreenViews::ScreenViews(double scale, double ratio)
    : graph(GraphWidthTwips, GraphHeightTwips, ControlFaceColour, GothicFace, 9.75, WindowTextColour, scale),
      moon(MoonPictureLayout.width, MoonPictureLayout.height, MoonPictureLayout.background, GothicFace, 9.75,
           WindowTextColour, scale),
      table(TableLayout.width, TableRowHeight * 12, TableLayout.background, GothicFace, TablePoints,
            WindowTextColour, scale),
      pixelRatio(SanePixelRatio(ratio > 0 ? ratio : scale)),
      now(GraphWidthTwips, GraphHeightTwips, SeeThrough, GothicFace, 9, WindowTextColour, scale) {}

// The pointers are into this object's members and live only as long as it does.
ViewTargets ScreenViews::Targets() {
    ViewTargets t;
    t.graph = &graph;
    t.moon = &moon;
    t.table = &table;
    t.panels = &panels;
    return t;
}

void ScreenViews::SetScale(double scale, double ratio) {
    graph.SetScale(scale);
    moon.SetScale(scale);
    table.SetScale(scale);
    now.SetScale(scale);
    // Each surface replays its record at the new scale; a ratio that is not positive gives 1 here,
    // whereas the constructor falls back to the scale.
    pixelRatio = SanePixelRatio(ratio);
}

namespace {

// Places in twips on the composed picture, in its device pixels.
struct DeviceGrid {
    const ImageSurface& s;
    int operator()(double twips) const { return s.Device(twips); }
    QRect Rect(int left, int top, int width, int height) const {
        const int l = s.Device(left), t = s.Device(top);
        // Width and height come from the converted far corners, not from converted sizes, so
        // rounding leaves no gaps between adjacent rectangles.
        return QRect(l, t, s.Device(left + width) - l, s.Device(top + height) - t);
    }
};

// An auto-sized label: its background under exactly its text.
void DrawLabel(QPainter& p, const DeviceGrid& d, int left, int top, const LabelLayout& l, const std::string& text,
               bool centred = false) {
    // Measured with the scale-1 font so the label's box in twips matches the layout; the scaled
    // font then draws inside that box.
    const QFont f = ScreenFont(GothicFace, l.points, l.bold);
    const QFontMetrics fm(f);
    const QString s = Q(text);
    const int w = fm.horizontalAdvance(s), h = fm.height();
    const QRect r = d.Rect(left, top, w * TwipsPerPixel, h * TwipsPerPixel);
    p.fillRect(r, Rgb(l.background));
    const QFont df = ScaledScreenFont(GothicFace, l.points, l.bold, d.s.Scale());
    p.setFont(df);
    p.setPen(Rgb(WindowTextColour));
    if (centred)
        p.drawText(r, Qt::AlignCenter, s);
    else
        p.drawText(QPoint(r.left(), r.top() + QFontMetrics(df).ascent()), s);
}

// The notice box: red-edged, white, its lines in dark red, at the top left
// of the graph and never wider than it (a long line wraps, at a word where
// it can, else anywhere).
void DrawNotice(QPainter& p, const DeviceGrid& d, const std::vector<std::string>& lines) {
    constexpr int Left = 150, Top = 330, Pad = 90;
    const int maxWidth = d(GraphWidthTwips - 2 * Left - 2 * Pad);
    const QFont f = ScaledScreenFont(GothicFace, 9, false, d.s.Scale());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    std::vector<std::unique_ptr<QTextLayout>> layouts;
    qreal width = 0, height = 0;
    for (const std::string& text : lines) {
        auto layout = std::make_unique<QTextLayout>(Q(text), f);
        layout->setTextOption(option);
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            // Every line is wrapped at the graph's width less the margins and padding, in device
            // pixels.
            line.setLineWidth(maxWidth);
            line.setPosition(QPointF(0, height));
            height += line.height();
            width = std::max(width, line.naturalTextWidth());
        }
        layout->endLayout();
        layouts.push_back(std::move(layout));
    }
    const int x = d(Left), y = d(Top), pad = d(Left + Pad) - x;
    // The box height adds, above and below, the device distance of 60 twips.
    const QRect box(x, y, static_cast<int>(std::ceil(width)) + 2 * pad, static_cast<int>(std::ceil(height)) + 2 * d(Top + 60) - 2 * y);
    p.fillRect(box, Rgb(0xFFFFFF));
    p.setPen(QPen(Rgb(0xFF0000), 0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(box.adjusted(0, 0, -1, -1));
    p.setPen(Rgb(0xC00000));
    // Line positions were accumulated across all layouts, so every layout is drawn from the same
    // origin.
    for (const auto& layout : layouts) layout->draw(&p, QPointF(x + pad, box.top() + d(Top + 60) - y));
}

}  // namespace

QImage ComposeScreen(ScreenViews& v) {
    // A copy, so the composition does not paint over the graph surface's own image.
    QImage out = v.graph.Image().copy();
    const QImage& moon = v.moon.Image();
    const QImage& table = v.table.Image();
    const OneDayPanels& pm = v.panels;
    const DeviceGrid d{v.graph};
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing, false);
    // The now layer, transparent where empty, goes over the graph before the panels.
    if (v.nowShown) p.drawImage(QPoint(0, 0), v.now.Image());

    auto panel = [&](const PanelLayout& l) {
        const QRect r = d.Rect(l.left, l.top, l.width, l.height);
        // Each panel clips what follows to its rectangle until the next panel or
        // setClipping(false).
        p.setClipRect(r);
        p.fillRect(r, Rgb(l.background));
    };
    if (pm.datumVisible) {
        panel(DatumPanelLayout);
        for (size_t i = 0; i < DatumLabels.size(); ++i)
            DrawLabel(p, d, DatumPanelLayout.left + DatumLabels[i].left, DatumPanelLayout.top + DatumLabels[i].top,
                      DatumLabels[i], pm.datum[i]);
    }
    if (pm.sunMoonVisible) {
        const PanelLayout& l = SunMoonPanelLayout;
        panel(l);
        for (size_t i = 0; i < SunLabels.size(); ++i)
            DrawLabel(p, d, l.left + SunLabels[i].left, l.top + SunLabels[i].top, SunLabels[i], pm.sun[i]);
        for (size_t i = 0; i < MoonLabels.size(); ++i)
            DrawLabel(p, d, l.left + MoonLabels[i].left, l.top + MoonLabels[i].top, MoonLabels[i], pm.moon[i]);
        DrawLabel(p, d, l.left + LunarLabel.left, l.top + LunarLabel.top, LunarLabel, pm.lunar);
        p.drawImage(QPoint(d(l.left + MoonPictureLayout.left), d(l.top + MoonPictureLayout.top)), moon);
    }
    if (pm.tableVisible) {
        const PanelLayout& l = TablePanelLayout;
        panel(l);
        for (size_t i = 0; i < TableHeaderLabels.size(); ++i)
            DrawLabel(p, d, l.left + TableHeaderLabels[i].left, l.top + TableHeaderLabels[i].top,
                      TableHeaderLabels[i], TableHeaderTexts[i]);
        const QRect r = d.Rect(l.left + TableLayout.left, l.top + TableLayout.top, TableLayout.width, pm.tableHeight);
        // The table picture shows only the table height given in the panels, and never beyond the
        // panel.
        p.setClipRect(r.intersected(d.Rect(l.left, l.top, l.width, l.height)));
        p.drawImage(r.topLeft(), table);
    }
    p.setClipping(false);
    if (pm.separatorVisible) {
        const int w = v.graph.LineWidth();
        // At width 1 a cosmetic line; wider, a band w pixels wide from the separator's position,
        // as ImageSurface::Line draws along an axis.
        if (w == 1) {
            p.setPen(QPen(Rgb(WindowTextColour), 0));
            p.drawLine(d(SeparatorX), d(SeparatorTop), d(SeparatorX), d(SeparatorBottom));
        } else {
            p.fillRect(QRect(QPoint(d(SeparatorX), d(SeparatorTop)),
                             QPoint(d(SeparatorX) + w - 1, d(SeparatorBottom) + w - 1)),
                       Rgb(WindowTextColour));
        }
    }
    if (pm.badgeVisible) {
        DrawLabel(p, d, BadgeLayout.left, BadgeLayout.top, BadgeLayout, pm.badge, true);
        if (!pm.badgeNote.empty()) {
            const QFontMetrics badge(ScreenFont(GothicFace, BadgeLayout.points, BadgeLayout.bold));
            const QFontMetrics note(ScreenFont(GothicFace, BadgeNoteLayout.points, BadgeNoteLayout.bold));
            // The note follows the badge text, measured at scale 1 in twips, and is bottom-aligned
            // with it by the difference of their heights.
            DrawLabel(p, d, BadgeLayout.left + badge.horizontalAdvance(Q(pm.badge)) * TwipsPerPixel + BadgeNoteLayout.left,
                      BadgeLayout.top + (badge.height() - note.height()) * TwipsPerPixel, BadgeNoteLayout, pm.badgeNote);
        }
    }
    if (!v.notice.empty()) DrawNotice(p, d, v.notice);
    p.end();
    // The device pixel ratio gives Qt the image's logical size when it is shown.
    out.setDevicePixelRatio(v.pixelRatio);
    return out;
}

}  // namespace varnokel
