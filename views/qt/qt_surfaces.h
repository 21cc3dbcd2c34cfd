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

#include "basic_surface.h"
#include "panels.h"
#include "views.h"

class QPagedPaintDevice;

namespace varnokel {

inline constexpr int TwipsPerPixel = 15;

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

// The screen font of a face at a size in points (96 pixels an inch).
QFont ScreenFont(const std::string& face, double points, bool bold);

// A picture that keeps its image: 15 twips a pixel.
class ImageSurface : public BasicSurface {
public:
    ImageSurface(int widthTwips, int heightTwips, uint32_t background, std::string fontName = GothicFace,
                 double fontSize = 9.75, uint32_t textColour = WindowTextColour);
    ~ImageSurface() override;

    void Clear() override;
    void Line(double x1, double y1, double x2, double y2, uint32_t colour) override;
    void Box(double x1, double y1, double x2, double y2, uint32_t colour) override;
    void FilledBox(double x1, double y1, double x2, double y2, uint32_t colour) override;
    void Point(double x, double y, uint32_t colour) override;
    void Text(const std::string& text) override;
    double TextWidth(const std::string& text) const override;
    double TextHeight(const std::string& text) const override;
    TextExtent MeasureText(const std::string& text, const std::string& fontName, double points,
                           bool bold) const override;

    // The image as it stands (drawing may go on afterwards).
    const QImage& Image();
    uint32_t Background() const { return background_; }

protected:
    void FontChanged() override;

private:
    QPainter& Painter();
    void Fill(int x1, int y1, int x2, int y2, uint32_t colour);
    void ApplyMode();

    QImage image_;
    uint32_t background_;
    std::unique_ptr<QPainter> painter_;
    QFont font_;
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

protected:
    void FontChanged() override;

private:
    QPainter& Painter();
    QPen LinePen(uint32_t colour) const;

    QPagedPaintDevice* device_;
    std::unique_ptr<QPainter> painter_;
    QFont font_;
    bool ended_ = false;
};

// The graph picture, the two pictures inside the one-day panels and the
// panels' model: everything a screen drawing writes.
struct ScreenViews {
    ScreenViews();
    ImageSurface graph;
    ImageSurface moon;
    ImageSurface table;
    OneDayPanels panels;
    // Targets for a drawing on these (printer, message and pointer services
    // to be added by the caller).
    ViewTargets Targets();
};

// What the screen shows in the graph area: the graph picture with the
// visible one-day panels, badge and separator over it.
QImage ComposeScreen(ScreenViews& views);

}  // namespace varnokel
