// The map of the ports: the coast, every port as a dot, marks of the
// user's own, the current port and a marked spot, drawn through a graph
// surface on a Mercator projection; names beside the dots where there is
// room for them, and what lies under a point of the picture. Plain C++:
// the map window and the command-line tool draw it on their surfaces.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "coast.h"
#include "geo.h"
#include "graph_surface.h"

namespace varnokel {

// What part of the Earth a picture shows: its centre, and how many
// kilometres its width spans at the centre's latitude.
struct MapView {
    double lat = 35;
    double lon = 137;
    double kmAcross = 2900;
    bool operator==(const MapView&) const = default;
};
// How near and how far the map goes.
inline constexpr double MapMinKmAcross = 20;
inline constexpr double MapMaxKmAcross = 9000;
// A view held to what can be shown: the width within the limits above, the
// centre within 80° of the equator, the longitude within -30 … 330 (the
// Pacific in one piece). Not a number gives the default of the field.
MapView SaneView(MapView view);

// The Mercator projection of a view onto a picture of w × h twips: x to
// the east, y to the south, the view's centre in the middle.
class MapProjection {
public:
    MapProjection(const MapView& view, double widthTwips, double heightTwips);
    void ToPicture(double lat, double lon, double& x, double& y) const;
    void ToEarth(double x, double y, double& lat, double& lon) const;
    // Twips per unit of the projection (a radian of longitude).
    double Scale() const { return scale_; }
    double Width() const { return width_; }
    double Height() const { return height_; }
    // The projection's own coordinates (x: longitude in radians, taken
    // within -30° … 330°; y: the Mercator ordinate) and back to the picture.
    static double MercatorX(double lon);
    static double MercatorY(double lat);
    double PictureX(double mx) const { return width_ / 2 + (mx - cx_) * scale_; }
    double PictureY(double my) const { return height_ / 2 - (my - cy_) * scale_; }

private:
    double width_, height_, cx_, cy_, scale_;
};

// The view that shows all of Japan, 与那国 to 南鳥島 and 沖縄 to 稚内, on a
// picture of w × h twips.
MapView HomeView(double widthTwips, double heightTwips);
// The view moved so that the map moves dx, dy twips (positive: to the
// right and down) on a picture of w × h twips, at the same scale.
MapView PannedView(const MapView& view, double dx, double dy, double widthTwips, double heightTwips);
// The view zoomed by factor (above 1: nearer) so that the point of the
// picture at (x, y) stays where it is; held within the limits.
MapView ZoomedView(const MapView& view, double factor, double x, double y, double widthTwips, double heightTwips);

// A mark of the user's own on the map (a place of one's own).
struct MapMark {
    std::string name;
    double lat = 0, lon = 0;
};

enum class MapHitKind { None, Port, Mark };
struct MapHit {
    MapHitKind kind = MapHitKind::None;
    size_t index = 0;  // into the ports or the marks
};

// A name placed beside its dot: the port's (or mark's) index and its box
// in twips.
struct MapLabel {
    MapHitKind kind = MapHitKind::Port;
    size_t index = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// The map with what it shows. Draw lays the picture out; HitTest and
// PortsInView answer for the picture drawn last.
class PortMap {
public:
    // coast may be null (a map without land: the ports alone).
    PortMap(std::shared_ptr<const Coast> coast, std::vector<PortPosition> ports);

    const std::vector<PortPosition>& Ports() const { return ports_; }
    const std::vector<MapMark>& Marks() const { return marks_; }
    void SetMarks(std::vector<MapMark> marks);
    // The port highlighted, by file name, the extension in any case (none
    // when empty or not listed).
    void SetCurrentPort(const std::string& fileName);
    std::optional<size_t> CurrentPort() const { return current_; }
    // The port with the keyboard's focus (a ring around it).
    void SetFocus(std::optional<size_t> port) { focus_ = port; }
    std::optional<size_t> Focus() const { return focus_; }
    // A spot marked on the map, and the ports joined to it by dotted lines.
    void SetSpot(double lat, double lon, std::vector<size_t> joined);
    void ClearSpot();
    bool HasSpot() const { return spot_.has_value(); }
    // A title in the top left corner (a printed chart); none when empty.
    void SetTitle(std::string title) { title_ = std::move(title); }

    // Draws the map at a view on a surface of w × h twips.
    void Draw(GraphSurface& surface, const MapView& view, double widthTwips, double heightTwips);

    // After Draw: what lies under a point of the picture (a dot, or the name
    // beside it; the nearest when several do), or nothing.
    MapHit HitTest(double x, double y) const;
    // After Draw: the ports whose dots are in the picture, north to south
    // (west to east in a row).
    std::vector<size_t> PortsInView() const;
    // After Draw: the names placed, in the order they were placed.
    const std::vector<MapLabel>& Labels() const { return labels_; }
    // After Draw: where a port's dot is on the picture.
    void PortPoint(size_t port, double& x, double& y) const;

private:
    struct Projected {
        double mx, my;  // projection coordinates
    };
    void DrawCoast(GraphSurface& s, const MapProjection& p);
    void PlaceLabels(GraphSurface& s);
    void DrawScale(GraphSurface& s, const MapView& view);

    std::shared_ptr<const Coast> coast_;
    std::vector<std::vector<Projected>> coastXY_;  // each ring in projection coordinates
    std::vector<std::array<double, 4>> coastBox_;  // each ring's box: mx west, mx east, my south, my north
    std::vector<PortPosition> ports_;
    std::vector<Projected> portXY_;
    std::vector<MapMark> marks_;
    std::optional<size_t> current_, focus_;
    std::optional<std::array<double, 2>> spot_;
    std::vector<size_t> joined_;
    std::string title_;
    std::string currentFile_;

    // The picture drawn last.
    double width_ = 0, height_ = 0;
    std::vector<std::array<double, 2>> portAt_, markAt_;
    std::array<double, 2> spotAt_{};
    std::vector<MapLabel> reserved_;  // the title, the scale, the source's note
    std::vector<MapLabel> labels_;
    std::vector<double> buffer_;
};

}  // namespace varnokel
