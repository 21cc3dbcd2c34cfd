// Graph surfaces drawn with Qt: the persistent screen image and the printer
// page, the picture of the graph area with its one-day panels, and the font
// set-up the views need.
#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "basic_surface.h"
#include "panels.h"
#include "views.h"

class QPagedPaintDevice;

namespace varnokel {

inline constexpr int TwipsPerPixel = 15;

// The device pixel ratio a screen reports, made safe to draw with: a ratio
// of 0 or less, not a number or above 8 is taken as 1. Every device pixel
// ratio the program uses goes through here.
double SanePixelRatio(double ratio);

// Device pixels of a line drawn one pixel wide at a drawing scale (device
// pixels per pixel of the graph: the ratio, times the fit to the window):
// a whole number, never less than one, the same for every line of a
// picture.
int LineWidthAt(double scale);

// Maps "ＭＳ ゴシック" and "ＭＳ Ｐゴシック" to IPAGothic and IPAPGothic. Call
// right after the Q(Gui)Application is made. False, with the reason, when
// IPAGothic is not installed or the mapping does not take: the views must
// then not draw (a proportional stand-in would run texts out of their
// places).
bool SetUpViewFonts(std::string* error = nullptr);

// Every name fontconfig knows an installed family by (IPAGothic has an
// English and a Japanese one, and Qt reports the one of the user's
// language), or none when no font of that family is installed.
QStringList FontFamilyNames(const char* family);

// Whether the face the views draw with resolves to one of the names of the
// family meant for it; false with the reason otherwise.
bool FaceResolvesTo(const char* face, const QStringList& names, const char* family, std::string* error);

// The screen font of a face at a size in points (96 pixels an inch).
QFont ScreenFont(const std::string& face, double points, bool bold);
// The same font drawn at a scale (device pixels per screen pixel): its
// pixel size is the screen font's times the scale, rounded; unhinted at
// any scale but 1.
QFont ScaledScreenFont(const std::string& face, double points, bool bold, double scale);

// The background of a surface laid over another: nothing (see-through).
inline constexpr uint32_t SeeThrough = 0x01000000;

// A picture that keeps its image: 15 twips a pixel, drawn at a scale of
// device pixels per pixel (1 by default). Whatever the scale, places and
// text measures are those of scale 1, so a view is laid out the same; the
// pixels are drawn at the scale's resolution: texts in a font of the scaled
// size, lines LineWidthAt(scale) device pixels wide.
class ImageSurface : public BasicSurface {
public:
    ImageSurface(int widthTwips, int heightTwips, uint32_t background, std::string fontName = GothicFace,
                 double fontSize = 9.75, uint32_t textColour = WindowTextColour, double scale = 1);
    ~ImageSurface() override;

    void Clear() override;
    void Line(double x1, double y1, double x2, double y2, uint32_t colour) override;
    void Box(double x1, double y1, double x2, double y2, uint32_t colour) override;
    void FilledBox(double x1, double y1, double x2, double y2, uint32_t colour) override;
    void Point(double x, double y, uint32_t colour) override;
    // Smoothed edges; the outline one device pixel wide.
    void Polygon(const double* xy, size_t n, uint32_t fill, uint32_t outline) override;
    void Text(const std::string& text) override;
    double TextWidth(const std::string& text) const override;
    double TextHeight(const std::string& text) const override;
    TextExtent MeasureText(const std::string& text, const std::string& fontName, double points,
                           bool bold) const override;

    // The image as it stands (drawing may go on afterwards), in device
    // pixels: the surface's size in pixels times the scale, rounded.
    const QImage& Image();
    uint32_t Background() const { return background_; }

    // Draws again, at another scale, everything drawn since the last Clear
    // (pointer marks included); the image then has the new scale's size.
    // A scale that is not a positive number counts as 1; scales are held
    // within 1/64 … 16.
    void SetScale(double scale);
    double Scale() const { return scale_; }
    // The device pixel of a place in twips.
    int Device(double twips) const;
    // The device width of a line.
    int LineWidth() const { return lineWidth_; }

protected:
    void FontChanged() override;

private:
    struct Drawn;  // one drawing operation with the state it was done in
    QPainter& Painter();
    void Fill(int x1, int y1, int x2, int y2, uint32_t colour);
    void ApplyMode();
    void Remember(Drawn op);
    void MakeImage();

    int widthTwips_, heightTwips_;
    double scale_;
    int lineWidth_;
    QImage image_;
    uint32_t background_;
    std::unique_ptr<QPainter> painter_;
    QFont font_;        // for measures: scale 1
    QFont deviceFont_;  // for drawing: at the scale
    std::vector<Drawn> drawn_;
    std::vector<std::vector<double>> polygons_;  // the points of the polygons drawn
    bool replaying_ = false;
};

// A printer page (a QPrinter or QPdfWriter): twips mapped to the device's
// resolution, origin at the top-left of the printable area. Starts in
// "ＭＳ ゴシック" 9 point, black. XOR drawing falls back to copy.
class PageSurface : public BasicSurface {
public:
    explicit PageSurface(QPagedPaintDevice* device);
    ~PageSurface() override;

    void Clear() override;
    void Line(double x1, double y1, double x2, double y2, uint32_t colour) override;
    void Box(double x1, double y1, double x2, double y2, uint32_t colour) override;
    void FilledBox(double x1, double y1, double x2, double y2, uint32_t colour) override;
    void Point(double x, double y, uint32_t colour) override;
    void Polygon(const double* xy, size_t n, uint32_t fill, uint32_t outline) override;
    void Text(const std::string& text) override;
    double TextWidth(const std::string& text) const override;
    double TextHeight(const std::string& text) const override;
    TextExtent MeasureText(const std::string& text, const std::string& fontName, double points,
                           bool bold) const override;
    // Ends the painter, which finishes the document.
    void EndDocument() override;
    bool Ended() const { return ended_; }
    // Opens the page for drawing; false when the device cannot be drawn on
    // (a file that cannot be written, a printer that refuses the job).
    bool Begin();
    // Scales what is drawn from now on so that a picture of this size in
    // twips fills the printable area, keeping its proportions, centred.
    // Call before the first drawing.
    void FitTo(double widthTwips, double heightTwips);

protected:
    void FontChanged() override;

private:
    QPainter& Painter();
    QPen LinePen(uint32_t colour) const;

    QPagedPaintDevice* device_;
    std::unique_ptr<QPainter> painter_;
    QFont font_;
    bool ended_ = false;
    double fitWidth_ = 0, fitHeight_ = 0;
};

// The graph picture, the two pictures inside the one-day panels and the
// panels' model: everything a screen drawing writes.
struct ScreenViews {
    // scale: device pixels per pixel of the graph; pixelRatio: the device
    // pixel ratio of the screen the picture is shown on (the scale too,
    // unless the graph is fitted to the window).
    explicit ScreenViews(double scale = 1, double pixelRatio = 0);
    ImageSurface graph;
    ImageSurface moon;
    ImageSurface table;
    OneDayPanels panels;
    double pixelRatio;
    // A notice over the whole graph area, drawn last, above every text of
    // the view (why a port's companion file was not used): its lines, each
    // wrapped within the graph; none when empty.
    std::vector<std::string> notice;
    // The present on the view (now_mark.h), drawn on a see-through surface
    // of its own laid over the graph picture under the one-day panels;
    // shown only while nowShown holds.
    ImageSurface now;
    bool nowShown = false;
    // Targets for a drawing on these (printer, message and pointer services
    // to be added by the caller).
    ViewTargets Targets();
    // Draws the three pictures again at another scale.
    void SetScale(double scale, double pixelRatio);
};

// What the screen shows in the graph area: the graph picture with the
// visible one-day panels, badge and separator over it, in device pixels,
// with the screen's device pixel ratio set.
QImage ComposeScreen(ScreenViews& views);

}  // namespace varnokel
