/*
 * Draws a Mercator map with the coast, the ports, marks, an optional spot joined to ports, a
 * title, a scale bar and port names placed where they fit, and finds what lies under a point. A
 * MapView (a centre and a width in kilometres) is sanitised into a MapProjection, which maps
 * Mercator radians to picture twips about the picture centre; HomeView, PannedView and ZoomedView
 * derive new views. PortMap projects the coast and the ports once when built. Each Draw turns them
 * into picture positions in portAt_, markAt_ and spotAt_, which HitTest, PortPoint and PortsInView
 * read.
 */
#include "port_map.h"

#include <algorithm>
#include <cmath>

#include "portfile.h"

namespace varnokel {

namespace {

constexpr double MapPi = 3.14159265358979323846;
constexpr double Degree = MapPi / 180;

// Colours of the map.
constexpr uint32_t SeaColour = 0xD4E6F1;
constexpr uint32_t LandColour = 0xF3F0E2;
constexpr uint32_t CoastColour = 0x8FA3AE;
constexpr uint32_t PortColour = 0x1C5BA6;
constexpr uint32_t PortEdgeColour = 0xFFFFFF;
constexpr uint32_t CurrentColour = 0xD7261E;
constexpr uint32_t MarkColour = 0x1E8C4E;
constexpr uint32_t SpotColour = 0xC8102E;
constexpr uint32_t JoinColour = 0x6A3D9A;
constexpr uint32_t LabelColour = 0x1A1A1A;
constexpr uint32_t FocusColour = 0x000000;
constexpr uint32_t ScaleColour = 0x333333;
constexpr uint32_t NoteColour = 0x5A5A5A;

// Sizes in twips (15 a pixel of the screen).
constexpr double DotRadius = 45;
constexpr double CurrentRadius = 75;
constexpr double MarkRadius = 80;
constexpr double LabelGap = 30;
constexpr double Margin = 45;
constexpr double LabelPoints = 9;
constexpr double HitSlack = 60;  // a pointer this near a dot is on it
// Ports within 600 twips of each other count as neighbours when the names are ordered.
constexpr double CrowdDistance = 600;
// Coast points nearer than this to the one drawn before are left out: a
// pixel holds many of them when the whole country is shown.
constexpr double CoastStep = 8;

// The home view fits this box of longitudes and latitudes.
constexpr double JapanWest = 122.5, JapanEast = 154.5, JapanSouth = 23.9, JapanNorth = 45.8;

// The inverse of MercatorY: atan(sinh y) turns a Mercator y back into a latitude in degrees.
double MercatorLat(double my) { return std::atan(std::sinh(my)) / Degree; }

// The comparisons are strict, so boxes that only share an edge do not overlap.
bool Overlap(const MapLabel& a, double x1, double y1, double x2, double y2) {
    return a.x1 < x2 && x1 < a.x2 && a.y1 < y2 && y1 < a.y2;
}

// A circle as a polygon of 16 sides.
void Circle(GraphSurface& s, double x, double y, double r, uint32_t fill, uint32_t outline) {
    // Sixteen vertices at 22.5° steps, stored as x, y pairs.
    double xy[32];
    for (int i = 0; i < 16; ++i) {
        xy[2 * i] = x + r * std::cos(i * MapPi / 8);
        xy[2 * i + 1] = y + r * std::sin(i * MapPi / 8);
    }
    s.Polygon(xy, 16, fill, outline);
}

}  // namespace

// Non-finite fields fall back to a default MapView's values. Then the latitude is held to ±80°,
// the longitude to −30 … 330° (the range MercatorX yields after its wrap), and the width to the km
// limits.
MapView SaneView(MapView v) {
    const MapView d;
    if (!std::isfinite(v.lat)) v.lat = d.lat;
    if (!std::isfinite(v.lon)) v.lon = d.lon;
    if (!std::isfinite(v.kmAcross)) v.kmAcross = d.kmAcross;
    v.lat = std::clamp(v.lat, -80.0, 80.0);
    v.lon = std::clamp(v.lon, -30.0, 330.0);
    v.kmAcross = std::clamp(v.kmAcross, MapMinKmAcross, MapMaxKmAcross);
    return v;
}

// Longitudes below −30° are raised by 360°, so −150° becomes 210° and x keeps growing eastward
// across the Pacific. The result is the longitude in radians.
double MapProjection::MercatorX(double lon) {
    // The Pacific in one piece: Honolulu lies east of Japan.
    if (lon < -30) lon += 360;
    return lon * Degree;
}

// Latitude is clamped to ±85° because tan(π/4 + lat/2) grows without bound towards the poles,
// which would make the log infinite at 90°.
double MapProjection::MercatorY(double lat) {
    lat = std::clamp(lat, -85.0, 85.0);
    return std::log(std::tan(MapPi / 4 + lat * Degree / 2));
}

// Width and height are at least one twip, so a zero or negative size gives a one-twip picture.
// scale_ is twips per Mercator radian: the picture spans the view's width in km divided by R
// cos(lat) radians.
MapProjection::MapProjection(const MapView& view, double widthTwips, double heightTwips)
    : width_(std::max(1.0, widthTwips)), height_(std::max(1.0, heightTwips)) {
    const MapView v = SaneView(view);
    cx_ = MercatorX(v.lon);
    cy_ = MercatorY(v.lat);
    // kmAcross spans width_ at the centre, where a radian of longitude is
    // R cos(lat) kilometres.
    scale_ = width_ / (v.kmAcross / (EarthRadiusKm * std::cos(v.lat * Degree)));
}

void MapProjection::ToPicture(double lat, double lon, double& x, double& y) const {
    x = PictureX(MercatorX(lon));
    y = PictureY(MercatorY(lat));
}

// Inverts the picture mapping. The picture centre is the view centre, and y grows downward, so a
// point below the centre lies south of it.
void MapProjection::ToEarth(double x, double y, double& lat, double& lon) const {
    lon = (cx_ + (x - width_ / 2) / scale_) / Degree;
    lat = MercatorLat(cy_ - (y - height_ / 2) / scale_);
}

namespace {
// The view of a centre in projection coordinates at a scale (twips per
// unit) on a picture w twips wide.
MapView ViewAt(double mx, double my, double scale, double width) {
    // The width in km is the picture's span in radians (width / scale) times R cos(lat) at the new
    // centre, the inverse of the projection's scale.
    MapView v;
    v.lon = mx / Degree;
    v.lat = MercatorLat(my);
    v.kmAcross = width / scale * EarthRadiusKm * std::cos(v.lat * Degree);
    return v;
}
}  // namespace

// Fits the Japan box in both directions using the smaller of the two scales, then shrinks it by 6%
// to leave a margin.
MapView HomeView(double widthTwips, double heightTwips) {
    const double w = std::max(1.0, widthTwips), h = std::max(1.0, heightTwips);
    const double x1 = MapProjection::MercatorX(JapanWest), x2 = MapProjection::MercatorX(JapanEast);
    const double y1 = MapProjection::MercatorY(JapanSouth), y2 = MapProjection::MercatorY(JapanNorth);
    const double scale = std::min(w / (x2 - x1), h / (y2 - y1)) * 0.94;
    return SaneView(ViewAt((x1 + x2) / 2, (y1 + y2) / 2, scale, w));
}

// A drag of dx twips to the right moves the centre dx / scale radians west, and a drag downward
// moves it north, so the map follows the pointer. The centre's latitude is held within ±80° before
// the width is recomputed.
MapView PannedView(const MapView& view, double dx, double dy, double widthTwips, double heightTwips) {
    const MapProjection p(view, widthTwips, heightTwips);
    const double mx = MapProjection::MercatorX(SaneView(view).lon) - dx / p.Scale();
    const double my = MapProjection::MercatorY(SaneView(view).lat) + dy / p.Scale();
    MapView v = ViewAt(mx, std::clamp(my, MapProjection::MercatorY(-80), MapProjection::MercatorY(80)), p.Scale(),
                       p.Width());
    // At the same scale: a width past the limits (near a pole) is let be
    // what the scale makes it, within the limits.
    return SaneView(v);
}

// A factor above 1 zooms in, since the width is divided by it. A zero, negative, NaN or infinite
// factor returns the view unchanged apart from sanitising. Example: a width of 400 km and a factor
// of 4 want 100 km. If the minimum were larger than that, km would become the minimum and the
// factor would shrink to 400 / km.
MapView ZoomedView(const MapView& view, double factor, double x, double y, double widthTwips, double heightTwips) {
    if (!(factor > 0) || !std::isfinite(factor)) return SaneView(view);
    const MapView from = SaneView(view);
    const MapProjection p(from, widthTwips, heightTwips);
    // The width held within the limits first, then the factor it leaves.
    const double wanted = from.kmAcross / factor;
    const double km = std::clamp(wanted, MapMinKmAcross, MapMaxKmAcross);
    factor = from.kmAcross / km;
    if (std::fabs(factor - 1) < 1e-9) return from;  // at the limit already: nothing moves
    const double mx0 = MapProjection::MercatorX(from.lon), my0 = MapProjection::MercatorY(from.lat);
    // The point under (x, y) stays: its projection coordinates are kept.
    const double px = mx0 + (x - p.Width() / 2) / p.Scale(), py = my0 - (y - p.Height() / 2) / p.Scale();
    auto at = [&](double scale) {
        const double mx = px - (x - p.Width() / 2) / scale, my = py + (y - p.Height() / 2) / scale;
        return ViewAt(mx, std::clamp(my, MapProjection::MercatorY(-80), MapProjection::MercatorY(80)), scale,
                      p.Width());
    };
    // The new scale is the old one times the factor, since at a fixed latitude the width in km is
    // inversely proportional to the scale.
    MapView v = at(p.Scale() * factor);
    // The width is measured at the centre, which has moved: a width past
    // the limits there is held to them, with the point kept again.
    if (v.kmAcross < MapMinKmAcross || v.kmAcross > MapMaxKmAcross) {
        const double held = std::clamp(v.kmAcross, MapMinKmAcross, MapMaxKmAcross);
        v = at(p.Scale() * factor * v.kmAcross / held);
    }
    // A zoom that reached a limit ends exactly on it (the width at a moved
    // centre would otherwise miss it by the change of scale with latitude;
    // the point under the pointer may then drift by that much).
    if (km != wanted) v.kmAcross = km;
    return SaneView(v);
}

PortMap::PortMap(std::shared_ptr<const Coast> coast, std::vector<PortPosition> ports)
    : coast_(std::move(coast)), ports_(std::move(ports)) {
    // A null coast leaves the map without land. Each ring's points and its bounding box are
    // projected once here; the box is stored as west x, east x, south y, north y, the order in
    // which DrawCoast tests it.
    if (coast_) {
        coastXY_.reserve(coast_->rings.size());
        for (const CoastRing& r : coast_->rings) {
            std::vector<Projected> xy;
            xy.reserve(r.lon.size());
            for (size_t i = 0; i < r.lon.size(); ++i)
                xy.push_back({MapProjection::MercatorX(r.lon[i]), MapProjection::MercatorY(r.lat[i])});
            coastBox_.push_back({MapProjection::MercatorX(r.west), MapProjection::MercatorX(r.east),
                                 MapProjection::MercatorY(r.south), MapProjection::MercatorY(r.north)});
            coastXY_.push_back(std::move(xy));
        }
    }
    // portXY_ follows ports_ index for index, as do portAt_ and every port index used elsewhere.
    for (const PortPosition& p : ports_)
        portXY_.push_back({MapProjection::MercatorX(p.lon), MapProjection::MercatorY(p.lat)});
}

void PortMap::SetMarks(std::vector<MapMark> marks) { marks_ = std::move(marks); }

void PortMap::SetCurrentPort(const std::string& fileName) {
    // The current port is cleared first, so a name that fails the port file name test or matches
    // no port leaves none.
    current_.reset();
    if (!IsPortFileName(fileName)) return;
    // "13東京.TD2" as the window names it is "13東京.td2" on disk.
    const std::string stem = fileName.substr(0, fileName.size() - 4);
    // A port matches when its name has the same length and the same characters apart from the last
    // four, so an extension in another case still matches. If several ports match, the last one
    // wins.
    for (size_t i = 0; i < ports_.size(); ++i)
        if (ports_[i].fileName.compare(0, ports_[i].fileName.size() - 4, stem) == 0 &&
            ports_[i].fileName.size() == fileName.size())
            current_ = i;
}

// joined holds indices into the ports; Draw skips any that are out of range.
void PortMap::SetSpot(double lat, double lon, std::vector<size_t> joined) {
    spot_ = std::array<double, 2>{lat, lon};
    joined_ = std::move(joined);
}

void PortMap::ClearSpot() {
    spot_.reset();
    joined_.clear();
}

void PortMap::DrawCoast(GraphSurface& s, const MapProjection& p) {
    // The part of the projection the picture shows, with a margin.
    const double slack = 4 * CoastStep / p.Scale();
    double lat1, lon1, lat2, lon2;
    // The bottom-left and top-right corners give the west and south limits and the east and north
    // limits. Multiplying the longitude by Degree undoes ToEarth's division and gives the Mercator
    // x.
    p.ToEarth(0, p.Height(), lat1, lon1);
    p.ToEarth(p.Width(), 0, lat2, lon2);
    const double mxW = lon1 * Degree - slack, mxE = lon2 * Degree + slack;
    const double myS = MapProjection::MercatorY(lat1) - slack, myN = MapProjection::MercatorY(lat2) + slack;
    for (size_t r = 0; r < coastXY_.size(); ++r) {
        const auto& box = coastBox_[r];
        // A ring is skipped when its box lies wholly outside the window on any side.
        if (box[1] < mxW || box[0] > mxE || box[3] < myS || box[2] > myN) continue;
        const std::vector<Projected>& ring = coastXY_[r];
        buffer_.clear();
        double lastX = 0, lastY = 0;
        for (size_t i = 0; i < ring.size(); ++i) {
            const double x = p.PictureX(ring[i].mx), y = p.PictureY(ring[i].my);
            // A point is dropped only when it lies within 8 twips of the last kept point in both x
            // and y; the first point is always kept.
            if (i > 0 && std::fabs(x - lastX) < CoastStep && std::fabs(y - lastY) < CoastStep) continue;
            buffer_.push_back(x);
            buffer_.push_back(y);
            lastX = x;
            lastY = y;
        }
        // Fewer than three kept points cannot make a polygon.
        if (buffer_.size() < 6) {
            // Under a pixel or two: shown as a speck, so small islands stay.
            if (!buffer_.empty()) s.FilledBox(buffer_[0], buffer_[1], buffer_[0], buffer_[1], CoastColour);
            continue;
        }
        s.Polygon(buffer_.data(), buffer_.size() / 2, LandColour, CoastColour);
    }
}

// Reads the position from the last Draw. at() throws std::out_of_range when the index is beyond
// it, as it is before any Draw.
void PortMap::PortPoint(size_t port, double& x, double& y) const {
    x = portAt_.at(port)[0];
    y = portAt_.at(port)[1];
}

void PortMap::PlaceLabels(GraphSurface& s) {
    labels_.clear();
    s.SetFontName(PGothicFace);
    s.SetFontSize(LabelPoints);
    s.SetBold(false);
    // One height, that of 港 in the label font, serves for every label.
    const double h = s.TextHeight("港");
    auto inside = [&](double x, double y, double m) { return x >= -m && x <= width_ + m && y >= -m && y <= height_ + m; };
    // The dots a name must not cover.
    std::vector<std::array<double, 3>> dots;  // x, y, radius
    std::vector<size_t> shown;
    // A port counts as shown when it lies within a dot's radius past the edges; the current port's
    // dot uses its larger radius.
    for (size_t i = 0; i < ports_.size(); ++i)
        if (inside(portAt_[i][0], portAt_[i][1], DotRadius)) {
            shown.push_back(i);
            dots.push_back({portAt_[i][0], portAt_[i][1], current_ == i ? CurrentRadius : DotRadius});
        }
    for (const auto& m : markAt_) dots.push_back({m[0], m[1], MarkRadius});
    if (spot_) dots.push_back({spotAt_[0], spotAt_[1], MarkRadius});
    // Where nothing may go: the title, the scale and the source's note.
    std::vector<MapLabel> placed = reserved_;
    // A label box must stay 15 twips (a third of the margin) inside the picture and clear of
    // placed labels and reserved areas. It must also stay clear of every dot's square except its
    // own, which is found by its exact position.
    auto fits = [&](double x1, double y1, double x2, double y2, double ownX, double ownY) {
        if (x1 < Margin / 3 || y1 < Margin / 3 || x2 > width_ - Margin / 3 || y2 > height_ - Margin / 3) return false;
        for (const MapLabel& l : placed)
            if (Overlap(l, x1, y1, x2, y2)) return false;
        for (const auto& d : dots) {
            if (d[0] == ownX && d[1] == ownY) continue;
            if (d[0] + d[2] > x1 && d[0] - d[2] < x2 && d[1] + d[2] > y1 && d[1] - d[2] < y2) return false;
        }
        return true;
    };
    // Tries eight places in turn: right, left, above, below, then the four diagonals at 0.7 of the
    // gap. The first place that fits is drawn and recorded; a name with no room is left out.
    // Example: a dot radius of 45 gives a gap of 75, so the first place starts 75 twips right of
    // the centre.
    auto place = [&](MapHitKind kind, size_t index, const std::string& name, double x, double y, double r) {
        const double w = s.TextWidth(name);
        const double g = r + LabelGap;
        const double candidates[8][2] = {
            {x + g, y - h / 2},         {x - g - w, y - h / 2},     {x - w / 2, y - g - h}, {x - w / 2, y + g},
            {x + g * 0.7, y - g * 0.7 - h}, {x + g * 0.7, y + g * 0.7}, {x - g * 0.7 - w, y - g * 0.7 - h},
            {x - g * 0.7 - w, y + g * 0.7}};
        for (const auto& c : candidates) {
            if (!fits(c[0], c[1], c[0] + w, c[1] + h, x, y)) continue;
            MapLabel l{kind, index, c[0], c[1], c[0] + w, c[1] + h};
            placed.push_back(l);
            labels_.push_back(l);
            s.SetCurrentPoint(c[0], c[1]);
            s.Text(name);
            return;
        }
    };
    // The current port and the focused one first, then the marks, then the
    // ports with the fewest neighbours, so that more names find room.
    std::vector<std::pair<int, size_t>> order;
    for (size_t a = 0; a < shown.size(); ++a) {
        const size_t i = shown[a];
        // crowd counts the shown ports nearer than 600 twips. The current port gets −2 and the
        // focused port −1 so that they sort first; the stable sort keeps index order among equal
        // counts.
        int crowd = 0;
        for (size_t b : shown)
            if (b != i && std::hypot(portAt_[b][0] - portAt_[i][0], portAt_[b][1] - portAt_[i][1]) < CrowdDistance)
                ++crowd;
        if (current_ == i) crowd = -2;
        else if (focus_ == i) crowd = -1;
        order.push_back({crowd, i});
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    size_t next = 0;
    // Only the negative entries, the current and the focused port, are named before the marks.
    for (; next < order.size() && order[next].first < 0; ++next) {
        const size_t i = order[next].second;
        s.SetBold(current_ == i);
        s.SetTextColour(current_ == i ? CurrentColour : LabelColour);
        place(MapHitKind::Port, i, ports_[i].name, portAt_[i][0], portAt_[i][1],
              current_ == i ? CurrentRadius : DotRadius);
    }
    s.SetBold(false);
    s.SetTextColour(MarkColour);
    // A mark is named only if its point is inside the picture itself, with no margin.
    for (size_t m = 0; m < marks_.size(); ++m)
        if (inside(markAt_[m][0], markAt_[m][1], 0))
            place(MapHitKind::Mark, m, marks_[m].name, markAt_[m][0], markAt_[m][1], MarkRadius);
    s.SetTextColour(LabelColour);
    // The remaining ports follow in order from the fewest neighbours up, each with the ordinary
    // dot radius.
    for (; next < order.size(); ++next) {
        const size_t i = order[next].second;
        place(MapHitKind::Port, i, ports_[i].name, portAt_[i][0], portAt_[i][1], DotRadius);
    }
}

void PortMap::DrawScale(GraphSurface& s, const MapView& view) {
    // A bar of a round length near a fifth of the width.
    const double target = view.kmAcross / 5;
    // Example: a width of 1300 km gives a target of 260. The power of ten below it is 100, and 5 ×
    // 100 exceeds 260, so the bar is 2 × 100 = 200 km. It is drawn as 200 / 1300 of the picture's
    // width.
    double step = std::pow(10.0, std::floor(std::log10(target)));
    for (double k : {5.0, 2.0, 1.0})
        if (step * k <= target) {
            step *= k;
            break;
        }
    const double len = step / view.kmAcross * width_;
    s.SetFontName(PGothicFace);
    s.SetFontSize(8);
    s.SetBold(false);
    s.SetTextColour(ScaleColour);
    // Steps of 1 km or more are printed as whole numbers; anything smaller is labelled 0.5.
    const std::string text = (step >= 1 ? std::to_string(static_cast<long>(step)) : std::string("0.5")) + " km";
    const double th = s.TextHeight(text);
    // The bar sits 180 twips in from the left and bottom edges, with 60-twip end ticks and its
    // text above it.
    const double x = 180, y = height_ - 180;
    s.SetLineStyle(LineStyle::Solid);
    s.Line(x, y, x + len, y, ScaleColour);
    s.Line(x, y - 60, x, y, ScaleColour);
    s.Line(x + len, y - 60, x + len, y, ScaleColour);
    s.SetCurrentPoint(x + 30, y - th - 15);
    s.Text(text);
    // The bar and its text are reserved with 30 twips around them so that no name covers them. The
    // source note's reserved area runs to the bottom-right corner.
    reserved_.push_back({MapHitKind::None, 0, x - 30, y - th - 30, x + std::max(len, s.TextWidth(text)) + 30, y + 30});
    // Where the land comes from.
    const std::string source = "地図：Natural Earth";
    const double sw = s.TextWidth(source), sh = s.TextHeight(source);
    s.SetTextColour(NoteColour);
    s.SetCurrentPoint(width_ - Margin - sw, height_ - Margin / 2 - sh);
    s.Text(source);
    reserved_.push_back({MapHitKind::None, 0, width_ - Margin - sw - 30, height_ - Margin - sh, width_, height_});
}

// Draws in a fixed order, so later items lie over earlier ones: sea, land, join lines, dots,
// marks, current port, focus box, spot, title, scale, names. width_, height_ and reserved_ are
// reset first because the scale, the labels, HitTest and PortsInView use them.
void PortMap::Draw(GraphSurface& s, const MapView& view, double widthTwips, double heightTwips) {
    const MapProjection p(view, widthTwips, heightTwips);
    width_ = p.Width();
    height_ = p.Height();
    reserved_.clear();
    s.SetDrawMode(DrawMode::Copy);
    s.SetLineStyle(LineStyle::Solid);
    s.FilledBox(0, 0, width_, height_, SeaColour);
    DrawCoast(s, p);

    portAt_.clear();
    // Picture positions are recomputed on every Draw from the stored projection coordinates.
    for (const Projected& q : portXY_) portAt_.push_back({p.PictureX(q.mx), p.PictureY(q.my)});
    markAt_.clear();
    for (const MapMark& m : marks_) {
        double x, y;
        p.ToPicture(m.lat, m.lon, x, y);
        markAt_.push_back({x, y});
    }
    if (spot_) p.ToPicture((*spot_)[0], (*spot_)[1], spotAt_[0], spotAt_[1]);

    // Dotted lines from the spot to the ports listed for it.
    if (spot_) {
        s.SetLineStyle(LineStyle::Dotted);
        for (size_t i : joined_)
            if (i < ports_.size()) s.Line(spotAt_[0], spotAt_[1], portAt_[i][0], portAt_[i][1], JoinColour);
        s.SetLineStyle(LineStyle::Solid);
    }
    auto visible = [&](double x, double y, double r) {
        return x >= -r && x <= width_ + r && y >= -r && y <= height_ + r;
    };
    // The current port is left out here and drawn larger after the marks, so it stays on top.
    for (size_t i = 0; i < ports_.size(); ++i)
        if (current_ != i && visible(portAt_[i][0], portAt_[i][1], DotRadius))
            Circle(s, portAt_[i][0], portAt_[i][1], DotRadius, PortColour, PortEdgeColour);
    for (const auto& m : markAt_)
        if (visible(m[0], m[1], MarkRadius)) {
            const double r = MarkRadius;
            // A diamond of four points at the radius above, right, below and left of the mark.
            const double xy[8] = {m[0], m[1] - r, m[0] + r, m[1], m[0], m[1] + r, m[0] - r, m[1]};
            s.Polygon(xy, 4, MarkColour, PortEdgeColour);
        }
    if (current_) {
        const auto& c = portAt_[*current_];
        Circle(s, c[0], c[1], CurrentRadius, CurrentColour, 0x000000);
    }
    // The focus box is dotted and sits 45 twips outside the dot; an index past the ports draws no
    // box.
    if (focus_ && *focus_ < ports_.size()) {
        const auto& f = portAt_[*focus_];
        const double r = (current_ == focus_ ? CurrentRadius : DotRadius) + 45;
        s.SetLineStyle(LineStyle::Dotted);
        s.Box(f[0] - r, f[1] - r, f[0] + r, f[1] + r, FocusColour);
        s.SetLineStyle(LineStyle::Solid);
    }
    if (spot_) {
        // Each bar is a quadrilateral along one diagonal, cut t = 18 twips in from the corners.
        const double r = 75, x = spotAt_[0], y = spotAt_[1], t = 18;
        // A cross of two bars.
        const double a[8] = {x - r, y - r + t, x - r + t, y - r, x + r, y + r - t, x + r - t, y + r};
        const double b[8] = {x + r - t, y - r, x + r, y - r + t, x - r + t, y + r, x - r, y + r - t};
        s.Polygon(a, 4, SpotColour, SpotColour);
        s.Polygon(b, 4, SpotColour, SpotColour);
    }

    // The title, the scale and the source's note keep their places; the
    // names go where there is room.
    if (!title_.empty()) {
        s.SetFontName(PGothicFace);
        s.SetFontSize(12);
        s.SetBold(true);
        s.SetTextColour(LabelColour);
        const double tw = s.TextWidth(title_), th = s.TextHeight(title_);
        // The title's reserved area reaches the top-left corner and extends 30 twips past the
        // white box on the right and at the bottom.
        s.FilledBox(Margin, Margin, Margin * 2 + tw + 30, Margin + th + 30, 0xFFFFFF);
        s.Box(Margin, Margin, Margin * 2 + tw + 30, Margin + th + 30, CoastColour);
        s.SetCurrentPoint(Margin * 1.5 + 15, Margin + 15);
        s.Text(title_);
        reserved_.push_back({MapHitKind::None, 0, 0, 0, Margin * 2 + tw + 60, Margin + th + 60});
    }
    // The scale uses the sanitised view, whose width in km is the one the projection used.
    // PlaceLabels comes last because it reads the areas reserved above.
    DrawScale(s, SaneView(view));
    PlaceLabels(s);
}

// The nearest dot within its radius plus 60 twips wins, with ports before marks at equal distance.
// Only when no dot is near are the name boxes tried, and the first box containing the point wins.
// All positions are those of the last Draw.
MapHit PortMap::HitTest(double x, double y) const {
    MapHit best;
    double bestDistance = 0;
    auto consider = [&](MapHitKind kind, size_t index, double px, double py, double r) {
        const double d = std::hypot(px - x, py - y);
        if (d > r + HitSlack) return;
        if (best.kind == MapHitKind::None || d < bestDistance) {
            best = {kind, index};
            bestDistance = d;
        }
    };
    for (size_t i = 0; i < portAt_.size(); ++i)
        consider(MapHitKind::Port, i, portAt_[i][0], portAt_[i][1], current_ == i ? CurrentRadius : DotRadius);
    for (size_t m = 0; m < markAt_.size(); ++m) consider(MapHitKind::Mark, m, markAt_[m][0], markAt_[m][1], MarkRadius);
    if (best.kind != MapHitKind::None) return best;
    for (const MapLabel& l : labels_)
        if (x >= l.x1 && x <= l.x2 && y >= l.y1 && y <= l.y2) return {l.kind, l.index};
    return {};
}

// Returns the ports inside the picture itself, without margin, ordered north to south and then
// west to east at equal latitude. The stable sort keeps index order for equal positions.
std::vector<size_t> PortMap::PortsInView() const {
    std::vector<size_t> in;
    for (size_t i = 0; i < portAt_.size(); ++i)
        if (portAt_[i][0] >= 0 && portAt_[i][0] <= width_ && portAt_[i][1] >= 0 && portAt_[i][1] <= height_)
            in.push_back(i);
    std::stable_sort(in.begin(), in.end(), [&](size_t a, size_t b) {
        if (ports_[a].lat != ports_[b].lat) return ports_[a].lat > ports_[b].lat;
        return ports_[a].lon < ports_[b].lon;
    });
    return in;
}

}  // namespace varnokel
