// The map of the ports: its projection and views, names that never cover
// each other, what lies under the pointer, and the picture at scale 2.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <memory>

#include "coast.h"
#include "geo.h"
#include "port_map.h"
#include "qt_surfaces.h"
#include "recording_surface.h"

using namespace varnokel;

namespace {

constexpr double W = 900 * 15, H = 700 * 15;

struct Shipped {
    std::shared_ptr<Coast> coast = std::make_shared<Coast>();
    std::vector<PortPosition> ports;
    Shipped() {
        std::string error;
        if (!ReadCoast(std::string(VARNOKEL_DATA_DIR) + "/coast/japan-coast.txt", *coast, error)) ADD_FAILURE() << error;
        ports = ReadPortPositions(std::string(VARNOKEL_DATA_DIR) + "/DT");
    }
    size_t Named(const std::string& name) const {
        for (size_t i = 0; i < ports.size(); ++i)
            if (ports[i].name == name) return i;
        ADD_FAILURE() << name;
        return 0;
    }
};
const Shipped& Data() {
    static const Shipped data;
    return data;
}

}  // namespace

TEST(PortMap, ProjectionAndViews) {
    const MapView home = HomeView(W, H);
    const MapProjection p(home, W, H);
    // All of Japan: the ends of the country inside the picture.
    for (const auto& [lat, lon] : {std::pair{24.45, 122.99}, {24.28, 153.98}, {45.52, 141.94}, {20.42, 136.08}}) {
        double x, y;
        p.ToPicture(lat, lon, x, y);
        if (lat < 21) {  // 沖ノ鳥島 lies south of the box the view fits
            EXPECT_GT(y, H);
            continue;
        }
        EXPECT_GT(x, 0);
        EXPECT_LT(x, W);
        EXPECT_GT(y, 0);
        EXPECT_LT(y, H);
        double la, lo;
        p.ToEarth(x, y, la, lo);
        EXPECT_NEAR(la, lat, 1e-9);
        EXPECT_NEAR(lo, lon, 1e-9);
    }
    // The width in km at the centre: a kilometre east of the centre is
    // W / kmAcross twips away.
    const MapView v{35, 139, 100};
    const MapProjection q(v, W, H);
    double x1, y1, x2, y2;
    q.ToPicture(35, 139, x1, y1);
    q.ToPicture(35, 139 + 1 / (EarthRadiusKm * std::cos(35 * 3.14159265358979 / 180) * 3.14159265358979 / 180), x2, y2);
    EXPECT_NEAR(x1, W / 2, 1e-6);
    EXPECT_NEAR(y1, H / 2, 1e-6);
    EXPECT_NEAR(x2 - x1, W / 100, 1e-3);
    // Zooming keeps the point under the pointer; panning moves the map.
    const MapView z = ZoomedView(v, 2, 1000, 2000, W, H);
    EXPECT_NEAR(z.kmAcross, 50, 0.5);
    double la, lo, la2, lo2;
    q.ToEarth(1000, 2000, la, lo);
    MapProjection(z, W, H).ToEarth(1000, 2000, la2, lo2);
    EXPECT_NEAR(la2, la, 1e-9);
    EXPECT_NEAR(lo2, lo, 1e-9);
    const MapView moved = PannedView(v, 300, -150, W, H);
    double px, py;
    MapProjection(moved, W, H).ToPicture(35, 139, px, py);
    EXPECT_NEAR(px, W / 2 + 300, 1e-6);
    EXPECT_NEAR(py, H / 2 - 150, 1e-6);
    // The limits: about 20 km across at the nearest.
    EXPECT_DOUBLE_EQ(ZoomedView(v, 1000, 0, 0, W, H).kmAcross, MapMinKmAcross);
    EXPECT_DOUBLE_EQ(ZoomedView(home, 1e-6, 0, 0, W, H).kmAcross, MapMaxKmAcross);
    const MapView bad = SaneView({std::nan(""), 1e9, -5});
    EXPECT_EQ(bad.lat, MapView{}.lat);
    EXPECT_EQ(bad.lon, 330);
    EXPECT_EQ(bad.kmAcross, MapMinKmAcross);
}

// Names sit beside their own dots, inside the picture, never over each
// other or over another dot; nearer, more of them find room.
TEST(PortMap, NamesNeverCoverEachOther) {
    PortMap map(Data().coast, Data().ports);
    map.SetCurrentPort("13東京.td2");
    map.SetMarks({{"城ヶ島の磯", 35.13, 139.62}});
    double before = 0;
    for (double km : {3000.0, 600.0, 150.0, 40.0}) {
        RecordingSurface s;
        const MapView view = SaneView({35.3, 139.7, km});
        map.Draw(s, view, W, H);
        const std::vector<MapLabel>& labels = map.Labels();
        ASSERT_FALSE(labels.empty()) << km;
        for (size_t a = 0; a < labels.size(); ++a) {
            const MapLabel& l = labels[a];
            EXPECT_GE(l.x1, 0);
            EXPECT_LE(l.x2, W);
            EXPECT_GE(l.y1, 0);
            EXPECT_LE(l.y2, H);
            for (size_t b = a + 1; b < labels.size(); ++b) {
                const MapLabel& o = labels[b];
                EXPECT_FALSE(l.x1 < o.x2 && o.x1 < l.x2 && l.y1 < o.y2 && o.y1 < l.y2) << km << " " << a << " " << b;
            }
            if (l.kind != MapHitKind::Port) continue;
            double x, y;
            map.PortPoint(l.index, x, y);
            // Beside its dot: the nearest edge of the box within a few pixels.
            const double dx = std::max({l.x1 - x, 0.0, x - l.x2}), dy = std::max({l.y1 - y, 0.0, y - l.y2});
            EXPECT_LT(std::hypot(dx, dy), 200) << Data().ports[l.index].name;
            for (size_t i : map.PortsInView()) {
                if (i == l.index) continue;
                double ox, oy;
                map.PortPoint(i, ox, oy);
                EXPECT_FALSE(ox > l.x1 && ox < l.x2 && oy > l.y1 && oy < l.y2)
                    << Data().ports[l.index].name << " covers " << Data().ports[i].name;
            }
        }
        // The current port's name comes first, in its colour and bold (東京
        // is out of the picture at 40 km).
        if (km == 600.0 || km == 150.0) {
            EXPECT_EQ(labels.front().index, Data().Named("東京"));
            const DrawOp* t = s.FindText("東京");
            ASSERT_NE(t, nullptr);
            EXPECT_TRUE(t->bold);
        }
        // A larger share of the ports in view is named as the map comes nearer.
        size_t portLabels = 0;
        for (const MapLabel& l : labels) portLabels += l.kind == MapHitKind::Port;
        const double share = static_cast<double>(portLabels) / static_cast<double>(map.PortsInView().size());
        EXPECT_LE(share, 1.0);
        EXPECT_GE(share, before) << km;
        before = share;
    }
}

TEST(PortMap, WhatLiesUnderThePointer) {
    PortMap map(Data().coast, Data().ports);
    map.SetMarks({{"城ヶ島の磯", 35.13, 139.62}});
    RecordingSurface s;
    map.Draw(s, SaneView({35.2, 139.7, 120}), W, H);
    const size_t aburatsubo = Data().Named("油壺");
    double x, y;
    map.PortPoint(aburatsubo, x, y);
    MapHit hit = map.HitTest(x + 20, y - 20);
    EXPECT_EQ(hit.kind, MapHitKind::Port);
    EXPECT_EQ(hit.index, aburatsubo);
    double mx, my;
    MapProjection(SaneView({35.2, 139.7, 120}), W, H).ToPicture(35.13, 139.62, mx, my);
    hit = map.HitTest(mx, my + 10);
    EXPECT_EQ(hit.kind, MapHitKind::Mark);
    EXPECT_EQ(hit.index, 0u);
    EXPECT_EQ(map.HitTest(200, H / 2).kind, MapHitKind::None);  // open sea, west of Izu
    // A name placed is as good as its dot.
    for (const MapLabel& l : map.Labels())
        if (l.kind == MapHitKind::Port) {
            const MapHit h = map.HitTest((l.x1 + l.x2) / 2, (l.y1 + l.y2) / 2);
            EXPECT_NE(h.kind, MapHitKind::None);
        }
    // The ports in view, north to south.
    const std::vector<size_t> in = map.PortsInView();
    ASSERT_GT(in.size(), 3u);
    for (size_t k = 1; k < in.size(); ++k) EXPECT_GE(Data().ports[in[k - 1]].lat, Data().ports[in[k]].lat);
}

// At scale 2 the picture has twice the pixels, the land and the sea where
// they belong, and the current port's red dot.
TEST(PortMap, SharpAtScaleTwo) {
    PortMap map(Data().coast, Data().ports);
    map.SetCurrentPort("13東京.td2");
    const MapView view = SaneView({35.0, 137.0, 900});
    for (double scale : {1.0, 1.5, 2.0}) {
        ImageSurface image(static_cast<int>(W), static_cast<int>(H), 0xFFFFFF, GothicFace, 9, 0, scale);
        map.Draw(image, view, W, H);
        const QImage& img = image.Image();
        EXPECT_EQ(img.width(), static_cast<int>(std::lround(900 * scale)));
        auto pixel = [&](double lat, double lon) {
            double x, y;
            MapProjection(view, W, H).ToPicture(lat, lon, x, y);
            return img.pixelColor(image.Device(x), image.Device(y)).rgb() & 0xFFFFFF;
        };
        EXPECT_EQ(pixel(36.2, 138.2), 0xF3F0E2u) << scale;  // 長野: land
        EXPECT_EQ(pixel(33.0, 137.0), 0xD4E6F1u) << scale;  // 遠州灘 offshore: sea
        const PortPosition& tokyo = Data().ports[Data().Named("東京")];
        EXPECT_EQ(pixel(tokyo.lat, tokyo.lon), 0xD7261Eu) << scale;
    }
}
