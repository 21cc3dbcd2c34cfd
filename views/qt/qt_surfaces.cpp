#include "qt_surfaces.h"

#include <fontconfig/fontconfig.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPen>
#include <algorithm>
#include <cmath>

namespace varnokel {

namespace {

QColor Rgb(uint32_t c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }
QString Q(const std::string& s) { return QString::fromStdString(s); }
// Twips to the nearest pixel. A place far off the image (heights the port
// reader would refuse) is held at a million pixels, so the cast and the
// arithmetic on the result stay within an int.
int Px(double twips) {
    const double px = std::floor(twips / TwipsPerPixel + 0.5);
    if (!(px == px)) return 0;  // not a number
    return static_cast<int>(std::clamp(px, -1e6, 1e6));
}

}  // namespace

QStringList FontFamilyNames(const char* family) {
    QStringList names;
    if (!FcInit()) return names;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    if (FcFontSet* fonts = FcFontList(nullptr, pattern, objects)) {
        for (int f = 0; f < fonts->nfont; ++f) {
            FcChar8* name = nullptr;
            for (int i = 0; FcPatternGetString(fonts->fonts[f], FC_FAMILY, i, &name) == FcResultMatch; ++i) {
                const QString n = QString::fromUtf8(reinterpret_cast<const char*>(name));
                if (!names.contains(n)) names << n;
            }
        }
        FcFontSetDestroy(fonts);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return names;
}

bool SetUpViewFonts(std::string* error) {
    // The faces are found by what they are, not by one spelling of their
    // name: the check holds under every locale.
    const struct {
        const char* face;
        const char* family;
    } faces[] = {{GothicFace, "IPAGothic"}, {PGothicFace, "IPAPGothic"}};
    for (const auto& f : faces) {
        const QStringList names = FontFamilyNames(f.family);
        if (names.isEmpty()) {
            if (error) *error = std::string("the font ") + f.family + " is not installed (package fonts-ipafont-gothic)";
            return false;
        }
        QFont::insertSubstitution(QString::fromUtf8(f.face), QString::fromUtf8(f.family));
        QFont probe(QString::fromUtf8(f.face));
        probe.setPixelSize(12);
        const QString got = QFontInfo(probe).family();
        if (!names.contains(got)) {
            if (error) *error = "\"" + std::string(f.face) + "\" resolves to " + got.toStdString() + ", not " + f.family;
            return false;
        }
    }
    return true;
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

ImageSurface::ImageSurface(int widthTwips, int heightTwips, uint32_t background, std::string fontName,
                           double fontSize, uint32_t textColour)
    : BasicSurface(std::move(fontName), fontSize, textColour),
      image_((widthTwips + TwipsPerPixel - 1) / TwipsPerPixel, (heightTwips + TwipsPerPixel - 1) / TwipsPerPixel,
             QImage::Format_RGB32),
      background_(background) {
    image_.fill(Rgb(background));
    FontChanged();
}

ImageSurface::~ImageSurface() = default;

QPainter& ImageSurface::Painter() {
    if (!painter_) {
        painter_ = std::make_unique<QPainter>(&image_);
        painter_->setRenderHint(QPainter::Antialiasing, false);
        painter_->setFont(font_);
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
    if (painter_) painter_->setFont(font_);
}

void ImageSurface::Fill(int x1, int y1, int x2, int y2, uint32_t colour) {
    QPainter& p = Painter();
    ApplyMode();
    p.fillRect(QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2))),
               Rgb(colour));
}

void ImageSurface::Clear() {
    QPainter& p = Painter();
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(image_.rect(), Rgb(background_));
    ApplyMode();
    curX_ = curY_ = 0;
}

void ImageSurface::Line(double x1, double y1, double x2, double y2, uint32_t colour) {
    curX_ = x2;
    curY_ = y2;
    if (x1 == x2 && y1 == y2) return;  // a line of no length leaves no pixel
    QPainter& p = Painter();
    ApplyMode();
    QPen pen(Rgb(colour));
    pen.setWidth(0);
    if (lineStyle_ == LineStyle::Dotted) pen.setDashPattern({1.0, 1.0});
    p.setPen(pen);
    p.drawLine(QPoint(Px(x1), Px(y1)), QPoint(Px(x2), Px(y2)));
}

void ImageSurface::Box(double x1, double y1, double x2, double y2, uint32_t colour) {
    // Four sides that share no pixel, so that XOR drawn twice restores.
    int l = std::min(Px(x1), Px(x2)), r = std::max(Px(x1), Px(x2));
    int t = std::min(Px(y1), Px(y2)), b = std::max(Px(y1), Px(y2));
    Fill(l, t, r, t, colour);
    if (b > t) Fill(l, b, r, b, colour);
    if (b - t > 1) {
        Fill(l, t + 1, l, b - 1, colour);
        if (r > l) Fill(r, t + 1, r, b - 1, colour);
    }
}

void ImageSurface::FilledBox(double x1, double y1, double x2, double y2, uint32_t colour) {
    Fill(Px(x1), Px(y1), Px(x2), Px(y2), colour);
}

void ImageSurface::Point(double x, double y, uint32_t colour) {
    Fill(Px(x), Px(y), Px(x), Px(y), colour);
    curX_ = x;
    curY_ = y;
}

void ImageSurface::Text(const std::string& text) {
    QPainter& p = Painter();
    ApplyMode();
    p.setPen(Rgb(textColour_));
    const QFontMetrics fm(font_);
    p.drawText(QPoint(Px(curX_), Px(curY_) + fm.ascent()), Q(text));
    NextTextLine(fm.height() * TwipsPerPixel);
}

double ImageSurface::TextWidth(const std::string& text) const {
    return QFontMetrics(font_).horizontalAdvance(Q(text)) * TwipsPerPixel;
}

double ImageSurface::TextHeight(const std::string&) const { return QFontMetrics(font_).height() * TwipsPerPixel; }

TextExtent ImageSurface::MeasureText(const std::string& text, const std::string& fontName, double points,
                                     bool bold) const {
    const QFontMetrics fm(ScreenFont(fontName, points, bold));
    return {static_cast<double>(fm.horizontalAdvance(Q(text)) * TwipsPerPixel),
            static_cast<double>(fm.height() * TwipsPerPixel)};
}

// ---------------------------------------------------------------- printer page

PageSurface::PageSurface(QPagedPaintDevice* device)
    : BasicSurface(GothicFace, 9, 0x000000), device_(device) {
    FontChanged();
}

PageSurface::~PageSurface() {
    if (painter_ && !ended_) painter_->end();
}

bool PageSurface::Begin() { return Painter().isActive(); }

QPainter& PageSurface::Painter() {
    if (!painter_) {
        painter_ = std::make_unique<QPainter>(device_);
        const double scale = device_->logicalDpiX() / 1440.0;
        painter_->scale(scale, device_->logicalDpiY() / 1440.0);
        painter_->setFont(font_);
    }
    return *painter_;
}

void PageSurface::FontChanged() {
    font_ = QFont(Q(fontName_));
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
    p.fillRect(QRectF(0, 0, device_->width() * 1440.0 / device_->logicalDpiX(),
                      device_->height() * 1440.0 / device_->logicalDpiY()),
               Qt::white);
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

void PageSurface::Text(const std::string& text) {
    QPainter& p = Painter();
    p.setPen(Rgb(textColour_));
    const QFontMetricsF fm(font_);
    p.drawText(QPointF(curX_, curY_ + fm.ascent()), Q(text));
    NextTextLine(fm.height());
}

double PageSurface::TextWidth(const std::string& text) const {
    return QFontMetricsF(font_).horizontalAdvance(Q(text));
}

double PageSurface::TextHeight(const std::string&) const { return QFontMetricsF(font_).height(); }

TextExtent PageSurface::MeasureText(const std::string& text, const std::string& fontName, double points,
                                    bool bold) const {
    QFont f(Q(fontName));
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(points * 20.0))));
    f.setBold(bold);
    const QFontMetricsF fm(f);
    return {fm.horizontalAdvance(Q(text)), fm.height()};
}

void PageSurface::EndDocument() {
    if (painter_ && !ended_) painter_->end();
    ended_ = true;
}

// ---------------------------------------------------------------- the graph area

ScreenViews::ScreenViews()
    : graph(GraphWidthTwips, GraphHeightTwips, ControlFaceColour, GothicFace, 9.75, WindowTextColour),
      moon(MoonPictureLayout.width, MoonPictureLayout.height, MoonPictureLayout.background),
      table(TableLayout.width, TableRowHeight * 12, TableLayout.background, GothicFace, TablePoints) {}

ViewTargets ScreenViews::Targets() {
    ViewTargets t;
    t.graph = &graph;
    t.moon = &moon;
    t.table = &table;
    t.panels = &panels;
    return t;
}

namespace {

QRect PxRect(int left, int top, int width, int height) {
    return QRect(Px(left), Px(top), Px(left + width) - Px(left), Px(top + height) - Px(top));
}

// An auto-sized label: its background under exactly its text.
void DrawLabel(QPainter& p, int left, int top, const LabelLayout& l, const std::string& text, bool centred = false) {
    const QFont f = ScreenFont(GothicFace, l.points, l.bold);
    const QFontMetrics fm(f);
    const QString s = Q(text);
    const int w = fm.horizontalAdvance(s), h = fm.height();
    const QRect r(Px(left), Px(top), w, h);
    p.fillRect(r, Rgb(l.background));
    p.setFont(f);
    p.setPen(Rgb(WindowTextColour));
    if (centred)
        p.drawText(r, Qt::AlignCenter, s);
    else
        p.drawText(QPoint(r.left(), r.top() + fm.ascent()), s);
}

}  // namespace

QImage ComposeScreen(ScreenViews& v) {
    QImage out = v.graph.Image().copy();
    const QImage& moon = v.moon.Image();
    const QImage& table = v.table.Image();
    const OneDayPanels& pm = v.panels;
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing, false);

    auto panel = [&](const PanelLayout& l) {
        const QRect r = PxRect(l.left, l.top, l.width, l.height);
        p.setClipRect(r);
        p.fillRect(r, Rgb(l.background));
    };
    if (pm.datumVisible) {
        panel(DatumPanelLayout);
        for (size_t i = 0; i < DatumLabels.size(); ++i)
            DrawLabel(p, DatumPanelLayout.left + DatumLabels[i].left, DatumPanelLayout.top + DatumLabels[i].top,
                      DatumLabels[i], pm.datum[i]);
    }
    if (pm.sunMoonVisible) {
        const PanelLayout& l = SunMoonPanelLayout;
        panel(l);
        for (size_t i = 0; i < SunLabels.size(); ++i)
            DrawLabel(p, l.left + SunLabels[i].left, l.top + SunLabels[i].top, SunLabels[i], pm.sun[i]);
        for (size_t i = 0; i < MoonLabels.size(); ++i)
            DrawLabel(p, l.left + MoonLabels[i].left, l.top + MoonLabels[i].top, MoonLabels[i], pm.moon[i]);
        p.drawImage(QPoint(Px(l.left + MoonPictureLayout.left), Px(l.top + MoonPictureLayout.top)), moon);
    }
    if (pm.tableVisible) {
        const PanelLayout& l = TablePanelLayout;
        panel(l);
        for (size_t i = 0; i < TableHeaderLabels.size(); ++i)
            DrawLabel(p, l.left + TableHeaderLabels[i].left, l.top + TableHeaderLabels[i].top, TableHeaderLabels[i],
                      TableHeaderTexts[i]);
        const QRect r = PxRect(l.left + TableLayout.left, l.top + TableLayout.top, TableLayout.width, pm.tableHeight);
        p.setClipRect(r.intersected(PxRect(l.left, l.top, l.width, l.height)));
        p.drawImage(r.topLeft(), table);
    }
    p.setClipping(false);
    if (pm.separatorVisible) {
        p.setPen(QPen(Rgb(WindowTextColour), 0));
        p.drawLine(Px(SeparatorX), Px(SeparatorTop), Px(SeparatorX), Px(SeparatorBottom));
    }
    if (pm.badgeVisible) DrawLabel(p, BadgeLayout.left, BadgeLayout.top, BadgeLayout, pm.badge, true);
    p.end();
    return out;
}

}  // namespace varnokel
