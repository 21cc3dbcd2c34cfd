// The map of the ports in its window, driven by its keys and pointer; its
// settings; and 場所 → 地図から選ぶ in the real window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QWheelEvent>
#include <cmath>

#include "map_window.h"
#include "window_fixture.h"

namespace varnokel {
namespace {

struct Chosen {
    std::vector<std::string> ports;
    std::vector<std::pair<double, double>> places;
};

struct MapFixture {
    MapWindow window{VARNOKEL_SHIPPED_DT, "13東京.TD2", MapWindowSettings{}};
    Chosen chosen;
    MapFixture() {
        QObject::connect(&window, &MapWindow::portChosen, &window,
                         [this](int16_t, const std::string& name) { chosen.ports.push_back(name); });
        QObject::connect(&window, &MapWindow::placeAsked, &window,
                         [this](double lat, double lon) { chosen.places.push_back({lat, lon}); });
        window.resize(900, 700);
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
        Draw();
    }
    MapCanvas* c() { return window.Canvas(); }
    // Lays the map out as it is shown (the canvas's size, its view).
    void Draw() { (void)c()->grab(); }
    QPoint PortAt(const std::string& name) {
        Draw();
        const auto& ports = window.Map().Ports();
        for (size_t i = 0; i < ports.size(); ++i)
            if (ports[i].name == name) {
                double x, y;
                window.Map().PortPoint(i, x, y);
                return QPoint(static_cast<int>(std::lround(x / 15)), static_cast<int>(std::lround(y / 15)));
            }
        ADD_FAILURE() << name;
        return {};
    }
    void Key(Qt::Key key) {
        QTest::keyClick(c(), key);
        Draw();
    }
};

TEST(MapWindow, KeysPanZoomAndMoveBetweenPorts) {
    MapFixture f;
    const double w = f.c()->width() * 15.0, h = f.c()->height() * 15.0;
    EXPECT_EQ(f.c()->View(), HomeView(w, h));  // all of Japan at first
    const MapView home = f.c()->View();
    f.Key(Qt::Key_Plus);
    EXPECT_NEAR(f.c()->View().kmAcross, home.kmAcross / 2, 1e-6);
    f.Key(Qt::Key_Minus);
    EXPECT_NEAR(f.c()->View().kmAcross, home.kmAcross, 1e-6);
    f.Key(Qt::Key_Right);
    EXPECT_GT(f.c()->View().lon, home.lon);
    f.Key(Qt::Key_Up);
    EXPECT_GT(f.c()->View().lat, home.lat);
    f.Key(Qt::Key_Home);
    EXPECT_EQ(f.c()->View(), home);
    // Tab goes from port to port of those in view, north to south; Enter
    // opens the one with the focus.
    const std::vector<size_t> in = f.window.Map().PortsInView();
    ASSERT_GT(in.size(), 200u);
    f.Key(Qt::Key_Tab);
    EXPECT_EQ(f.window.Map().Focus(), in[0]);
    f.Key(Qt::Key_Tab);
    EXPECT_EQ(f.window.Map().Focus(), in[1]);
    f.Key(Qt::Key_Backtab);
    EXPECT_EQ(f.window.Map().Focus(), in[0]);
    f.Key(Qt::Key_Return);
    ASSERT_EQ(f.chosen.ports.size(), 1u);
    EXPECT_EQ(f.chosen.ports[0], f.window.Map().Ports()[in[0]].name);
    EXPECT_EQ(f.chosen.ports[0], "稚内");
}

TEST(MapWindow, PointerOpensPortsMarksSpotsZoomsAndPans) {
    MapFixture f;
    // A click on a port opens it.
    QTest::mouseClick(f.c(), Qt::LeftButton, {}, f.PortAt("南鳥島"));
    ASSERT_EQ(f.chosen.ports.size(), 1u);
    EXPECT_EQ(f.chosen.ports[0], "南鳥島");
    // The wheel zooms at the pointer, to about 20 km across at the nearest.
    const QPoint at = f.PortAt("油壺");
    const double w = f.c()->width() * 15.0, h = f.c()->height() * 15.0;
    double lat0, lon0;
    MapProjection(f.c()->View(), w, h).ToEarth(at.x() * 15.0, at.y() * 15.0, lat0, lon0);
    for (int i = 0; i < 40; ++i) {
        QWheelEvent wheel(at, f.c()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(f.c(), &wheel);
    }
    f.Draw();
    EXPECT_NEAR(f.c()->View().kmAcross, MapMinKmAcross, 1e-6);
    // What was under the pointer stays there.
    double lat1, lon1;
    MapProjection(f.c()->View(), w, h).ToEarth(at.x() * 15.0, at.y() * 15.0, lat1, lon1);
    EXPECT_NEAR(lat1, lat0, 1e-6);
    EXPECT_NEAR(lon1, lon0, 1e-6);
    // A drag pans and opens nothing.
    const MapView before = f.c()->View();
    QTest::mousePress(f.c(), Qt::LeftButton, {}, QPoint(400, 300));
    QTest::mouseMove(f.c(), QPoint(450, 330));
    QTest::mouseMove(f.c(), QPoint(500, 360));
    QTest::mouseRelease(f.c(), Qt::LeftButton, {}, QPoint(500, 360));
    EXPECT_LT(f.c()->View().lon, before.lon);
    EXPECT_GT(f.c()->View().lat, before.lat);
    EXPECT_EQ(f.chosen.ports.size(), 1u);
    // A click where there is no port marks the spot and lists its five
    // nearest ports, each openable; the place button asks for a place there.
    f.Key(Qt::Key_Home);
    QTest::keyClick(f.c(), Qt::Key_Plus);
    QTest::keyClick(f.c(), Qt::Key_Plus);
    f.Draw();
    double lat, lon;
    const QPoint sea(30, f.c()->height() - 40);
    MapProjection(f.c()->View(), f.c()->width() * 15.0, f.c()->height() * 15.0).ToEarth(sea.x() * 15.0, sea.y() * 15.0, lat, lon);
    QTest::mouseClick(f.c(), Qt::LeftButton, {}, sea);
    ASSERT_TRUE(f.window.NearestList()->isVisible());
    ASSERT_EQ(f.window.NearestList()->count(), 5);
    const auto near = NearestPorts(f.window.Map().Ports(), lat, lon, 5);
    for (int i = 0; i < 5; ++i) {
        const QString text = f.window.NearestList()->item(i)->text();
        const PortPosition& p = f.window.Map().Ports()[near[static_cast<size_t>(i)].index];
        EXPECT_TRUE(text.startsWith(QString::fromStdString(p.name))) << text.toStdString();
        char km[32];
        std::snprintf(km, sizeof km, "%.1f km", near[static_cast<size_t>(i)].km);
        EXPECT_TRUE(text.contains(km)) << text.toStdString();
        EXPECT_TRUE(text.endsWith(DirectionName(near[static_cast<size_t>(i)].bearingDeg))) << text.toStdString();
    }
    EXPECT_TRUE(f.window.findChild<QLabel*>("lblNEARNOTE")->text().contains("岬"));
    EXPECT_TRUE(f.window.Map().HasSpot());
    QTest::mouseClick(f.window.PlaceButton(), Qt::LeftButton);
    ASSERT_EQ(f.chosen.places.size(), 1u);
    EXPECT_NEAR(f.chosen.places[0].first, lat, 1e-9);
    EXPECT_NEAR(f.chosen.places[0].second, lon, 1e-9);
    emit f.window.NearestList()->itemActivated(f.window.NearestList()->item(0));
    ASSERT_EQ(f.chosen.ports.size(), 2u);
    EXPECT_EQ(f.chosen.ports[1], f.window.Map().Ports()[near[0].index].name);
}

TEST(MapWindow, SharpAtScalesAboveOne) {
    MapFixture f;
    for (double ratio : {1.5, 2.0}) {
        const QImage picture = f.c()->Picture(ratio);
        EXPECT_EQ(picture.width(), static_cast<int>(std::lround(f.c()->width() * ratio)));
        EXPECT_EQ(picture.devicePixelRatio(), ratio);
    }
}

TEST(MapWindow, KeepsItsPlaceSizeAndViewInTheSettings) {
    MapFixture f;
    QTest::keyClick(f.c(), Qt::Key_Plus);
    const MapWindowSettings kept = f.window.Settings();
    Profile p = Profile::FromBytes("[TideFormSize]\r\nTop=0000000\r\n");
    StoreMapSettings(p, kept);
    const std::string bytes = p.ToBytes();
    EXPECT_LT(bytes.find("Top=0000000"), bytes.find("[PortMap]"));  // after the existing keys
    const MapWindowSettings read = ReadMapSettings(Profile::FromBytes(bytes));
    ASSERT_TRUE(read.view && read.width && read.height);
    EXPECT_NEAR(read.view->kmAcross, kept.view->kmAcross, 0.05);
    EXPECT_NEAR(read.view->lat, kept.view->lat, 1e-6);
    EXPECT_NEAR(*read.width, 900 * 15, 1);
    // Bad values are left out: the map shows all of Japan, the window its
    // default size.
    const MapWindowSettings bad =
        ReadMapSettings(Profile::FromBytes("[PortMap]\r\nWidth=abc\r\nHeight=-5\r\nLat=35\r\nLon=x\r\nKm=10\r\n"));
    EXPECT_FALSE(bad.width || bad.height || bad.view);
    MapWindow again(VARNOKEL_SHIPPED_DT, "", read);
    again.show();
    (void)QTest::qWaitForWindowExposed(&again);
    // The kept place and size, brought onto the screen where it does not fit.
    const QRect screen = again.screen()->availableGeometry();
    EXPECT_EQ(again.size(), QSize(std::min(900, screen.width()), std::min(700, screen.height())));
    EXPECT_TRUE(screen.contains(again.frameGeometry().topLeft()));
    EXPECT_NEAR(again.Canvas()->View().kmAcross, kept.view->kmAcross, 0.05);
}

// 場所 → 地図から選ぶ in the program's window: a port clicked on the map
// becomes the current port; the map's window and view are kept at the close.
TEST(MapWindow, OpenedFromThePlaceMenu) {
    test::ProgramFolder folder;
    test::Program program(folder);
    QAction* item = program.w().Action("mnuPORTMAP");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));
    EXPECT_TRUE(program.Find<QToolBar>("tolBUTTON")->actions().contains(item));
    item->trigger();
    auto* map = program.w().findChild<MapWindow*>("frmMAP");
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(map));
    // With no kept place it opens beside the window, wholly on the screen.
    EXPECT_TRUE(map->screen()->availableGeometry().contains(map->frameGeometry()));
    (void)map->Canvas()->grab();
    double x, y;
    map->Map().PortPoint(0, x, y);  // 01函館 (the fixture's ports all lie at 東京's place)
    QTest::mouseClick(map->Canvas(), Qt::LeftButton, {},
                      QPoint(static_cast<int>(std::lround(x / 15)), static_cast<int>(std::lround(y / 15))));
    EXPECT_EQ(program.st.PortFile, "01函館.TD2");
    program.Close();
    const std::string ini = test::ReadBytes(folder.Settings());
    EXPECT_NE(ini.find("[PortMap]"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Km="), std::string::npos) << ini;
}

}  // namespace
}  // namespace varnokel
