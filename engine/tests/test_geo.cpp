// Distances, directions and the nearest ports; the coast file's reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "coast.h"
#include "geo.h"
#include "platform.h"
#include "port_fixture.h"
#include "test_folder.h"

using namespace varnokel;

namespace {

// Degrees to radians: multiplying 180 by this gives π.
constexpr double DegRad = 3.14159265358979323846 / 180.0;

// The great-circle distance by another road than the engine's: the chord
// between the two points as vectors of the unit sphere, then the arc.
double ChordKm(double lat1, double lon1, double lat2, double lon2) {
    // Maps latitude and longitude to a point on the unit sphere: x toward 0°N 0°E, y toward 0°N
    // 90°E and z toward the north pole.
    auto v = [](double lat, double lon) {
        return std::array<double, 3>{std::cos(lat * DegRad) * std::cos(lon * DegRad), std::cos(lat * DegRad) * std::sin(lon * DegRad),
                                     std::sin(lat * DegRad)};
    };
    const auto a = v(lat1, lon1), b = v(lat2, lon2);
    // The straight-line distance c between the two unit vectors. It runs from 0 for the same point
    // to 2 for opposite points.
    const double c = std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
    // A chord c subtends the central angle 2·asin(c/2), and the 6371 km radius turns that into the
    // arc. For 0,0 to 0,180, c = 2 and asin(1) = π/2, which gives π·6371 ≈ 20015 km.
    return 2 * 6371.0 * std::asin(c / 2);
}

}  // namespace

TEST(Geo, DistancesAgreeWithTheChordOnTheSphere) {
    struct Case { double lat1, lon1, lat2, lon2; };
    const Case cases[] = {
        {35.6667, 139.7667, 34.65, 135.4333},  // 東京 to 大阪
        {45.4, 141.6833, 24.45, 122.95},       // 稚内 to 与那国
        {24.28, 153.98, 13.43, 144.65},        // 南鳥島 to Guam
        {0, 0, 0, 180},                        // half the globe
        {35, 139, 35, 139.0001},               // ten metres
        {-33.9, 151.2, 51.5, -0.1},            // across the equator and the meridian
    };
    // A tolerance of 1e-6 km, about a millimetre, means the two roads must agree to rounding. That
    // includes the ten-metre case.
    for (const Case& c : cases)
        EXPECT_NEAR(GreatCircleKm(c.lat1, c.lon1, c.lat2, c.lon2), ChordKm(c.lat1, c.lon1, c.lat2, c.lon2), 1e-6)
            << c.lat1 << "," << c.lon1 << " to " << c.lat2 << "," << c.lon2;
    // A degree of a great circle is 2πR/360.
    EXPECT_NEAR(GreatCircleKm(10, 130, 11, 130), 6371.0 * DegRad, 1e-9);
    // Identical points must give exactly zero, not a small leftover.
    EXPECT_EQ(GreatCircleKm(35, 139, 35, 139), 0);
}

TEST(Geo, BearingsAndTheirSixteenPoints) {
    struct Case { double lat1, lon1, lat2, lon2, bearing; const char* name; };
    const Case cases[] = {
        {35, 139, 36, 139, 0, "北"},
        {0, 130, 0, 131, 90, "東"},
        {35, 139, 34, 139, 180, "南"},
        {0, 131, 0, 130, 270, "西"},
        {0, 130, 1, 131, 44.9956, "北東"},
        {35, 139, 35, 140, 89.7132, "東"},  // a great circle bends toward the pole
        {35, 139, 34, 138, 219.7771, "南西"},
        {35, 139, 35, 139, 0, "北"},
    };
    // Each name is looked up from the engine's own bearing, not the table's. A bearing near a
    // sector edge is therefore judged by what the engine computed.
    for (const Case& c : cases) {
        const double b = InitialBearingDeg(c.lat1, c.lon1, c.lat2, c.lon2);
        EXPECT_NEAR(b, c.bearing, 0.05) << c.lat2 << "," << c.lon2;
        EXPECT_STREQ(DirectionName(b), c.name) << b;
    }
    const char* const all[] = {"北", "北北東", "北東", "東北東", "東", "東南東", "南東", "南南東",
                               "南", "南南西", "南西", "西南西", "西", "西北西", "北西", "北北西"};
    // Each of the 16 points covers 22.5° centred on i·22.5. Offsets of ±11.2 stay inside that
    // sector. +11.25 is the exact edge and must go to the next point clockwise: for i = 0, 11.25
    // gives 北北東.
    for (int i = 0; i < 16; ++i) {
        EXPECT_STREQ(DirectionName(i * 22.5), all[i]);
        EXPECT_STREQ(DirectionName(i * 22.5 + 11.2), all[i]);
        // Adding 360 keeps the angle positive for i = 0: −11.2 + 360 = 348.8, which is still 北.
        EXPECT_STREQ(DirectionName(i * 22.5 - 11.2 + 360), all[i]);
        EXPECT_STREQ(DirectionName(i * 22.5 + 11.25), all[(i + 1) % 16]);  // a half goes clockwise
    }
    // 359.9 lies within 11.25° of 360, so it wraps to north. The next lines show that a negative
    // bearing wraps too and that NaN falls back to north.
    EXPECT_STREQ(DirectionName(359.9), "北");
    EXPECT_STREQ(DirectionName(-90), "西");
    EXPECT_STREQ(DirectionName(std::nan("")), "北");
}

TEST(Geo, PositionsInDegreesAndMinutes) {
    // Decimal degrees become rounded minutes: 0.6667 × 60 = 40.002 → 40′ and 0.7667 × 60 = 46.002
    // → 46′.
    EXPECT_EQ(FormatPosition(35.6667, 139.7667), "35°40′N 139°46′E");
    EXPECT_EQ(FormatPosition(24.05, 123.0), "24°03′N 123°00′E");
    // 0.9999 × 60 = 59.994 rounds to 60′, which must carry into the degree: 35°00′, not 34°60′.
    EXPECT_EQ(FormatPosition(34.9999, 135.9999), "35°00′N 136°00′E");  // minutes that round up carry
    // A negative longitude is written as its size with W, a negative latitude with S, and zero
    // longitude with E.
    EXPECT_EQ(FormatPosition(21.3, -157.8667), "21°18′N 157°52′W");
    EXPECT_EQ(FormatPosition(-33.5, 0.0), "33°30′S 0°00′E");
}

// The nearest shipped ports to a few points, against every port's distance
// by the chord, sorted here.
TEST(Geo, NearestShippedPortsAreTheNearestByTheChord) {
    std::vector<std::string> problems;
    const std::vector<PortPosition> ports = ReadPortPositions(VARNOKEL_PORT_DIR, &problems);
    // Google Test streams the message only on failure, so front() is read only when the list is
    // not empty.
    EXPECT_TRUE(problems.empty()) << problems.front();
    ASSERT_GT(ports.size(), 200u);
    const auto tokyo = std::find_if(ports.begin(), ports.end(), [](const PortPosition& p) { return p.name == "東京"; });
    ASSERT_NE(tokyo, ports.end());
    EXPECT_EQ(tokyo->code, 13);
    // The file's 35.39 means 35 degrees 39 minutes, so the reader must give 35.65.
    EXPECT_NEAR(tokyo->lat, 35 + 39 / 60.0, 1e-9);  // 35.39 in the file: degrees and minutes
    EXPECT_NEAR(tokyo->lon, 139 + 46 / 60.0, 1e-9);
    const std::array<std::array<double, 2>, 5> points{{{35.15, 139.61}, {34.3, 133.9}, {43.0, 144.4}, {24.3, 123.0},
                                                       {20.0, 150.0}}};
    for (const auto& p : points) {
        std::vector<std::pair<double, size_t>> byChord;
        // Every port's chord distance is paired with its index and sorted ascending. Equal
        // distances fall back to the smaller index.
        for (size_t i = 0; i < ports.size(); ++i) byChord.push_back({ChordKm(p[0], p[1], ports[i].lat, ports[i].lon), i});
        std::sort(byChord.begin(), byChord.end());
        const std::vector<NearPort> near = NearestPorts(ports, p[0], p[1], 5);
        ASSERT_EQ(near.size(), 5u);
        for (size_t k = 0; k < 5; ++k) {
            // The engine's five must match the sorted list index by index. Their km must agree
            // within a millimetre and their bearing with InitialBearingDeg to 1e-12.
            EXPECT_EQ(near[k].index, byChord[k].second) << p[0] << "," << p[1] << " #" << k;
            EXPECT_NEAR(near[k].km, byChord[k].first, 1e-6);
            EXPECT_NEAR(near[k].bearingDeg,
                        InitialBearingDeg(p[0], p[1], ports[near[k].index].lat, ports[near[k].index].lon), 1e-12);
        }
    }
    // Asking for zero gives none. Asking for more than there are gives every port.
    EXPECT_EQ(NearestPorts(ports, 35, 139, 0).size(), 0u);
    EXPECT_EQ(NearestPorts(ports, 35, 139, 100000).size(), ports.size());
}

// A folder with a bad port file and files the menus do not list: the bad
// one is named, the others are left out quietly, the good ones are there.
TEST(Geo, PortPositionsOfAFolderWithBadFiles) {
    // The folder and everything written into it are removed when dir leaves scope.
    test::TestFolder dir("varnokel-geo");
    auto write = [&](const std::string& name, const std::string& text) {
        // The ofstream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the read.
        std::ofstream(dir / name, std::ios::binary) << text;
    };
    write("01甲.td2", test::PortText("甲", 43.30, 141.20, 100));
    write("13乙.TD2", test::PortText("乙", 35.00, 139.59, 100));
    write("14丙.td2", "\"丙\",35.10,abc,100\r\n");  // text where a number belongs
    write("09丁.td2", test::PortText("丁", 36.0, 140.0, 100));  // a code without a port list
    write("13戊.txt", test::PortText("戊", 36.0, 140.0, 100));
    std::filesystem::create_directory(dir / "13己.td2");
    std::vector<std::string> problems;
    const std::vector<PortPosition> ports = ReadPortPositions(dir.path.string(), &problems);
    // Only 甲 and 乙 come back. 丙 fails to parse, and 丁, the .txt file and the folder 己 are left
    // out. The upper-case .TD2 is accepted.
    ASSERT_EQ(ports.size(), 2u);
    EXPECT_EQ(ports[0].fileName, "01甲.td2");
    // The file's 43.30 means 43°30′, which is 43.5.
    EXPECT_NEAR(ports[0].lat, 43.5, 1e-9);
    EXPECT_NEAR(ports[0].lon, 141 + 20 / 60.0, 1e-9);
    EXPECT_EQ(ports[1].name, "乙");
    // 139.59 means 139°59′, one minute short of 140.
    EXPECT_NEAR(ports[1].lon, 140 - 1 / 60.0, 1e-9);
    ASSERT_EQ(problems.size(), 1u);
    // rfind(…, 0) == 0 tests that the message starts with the file name and a colon.
    EXPECT_EQ(problems[0].rfind("14丙.td2: ", 0), 0u) << problems[0];
    // A folder that does not exist yields no ports.
    EXPECT_TRUE(ReadPortPositions((dir / "none").string(), &problems).empty());
}

TEST(Coast, TheShippedCoastHoldsJapanFromYonaguniToMinamiTorishima) {
    Coast coast;
    std::string error;
    ASSERT_TRUE(ReadCoast(CoastPathFor(VARNOKEL_PORT_DIR), coast, error)) << error;
    EXPECT_GT(coast.rings.size(), 100u);
    EXPECT_GT(coast.points, 10000u);
    // Land counts as near when a ring's bounding box, widened by 0.05° on every side, covers the
    // point. Only the boxes are tested, not the outlines.
    auto landNear = [&](double lat, double lon) {
        for (const CoastRing& r : coast.rings)
            if (r.west <= lon + 0.05 && r.east >= lon - 0.05 && r.south <= lat + 0.05 && r.north >= lat - 0.05)
                return true;
        return false;
    };
    EXPECT_TRUE(landNear(24.28, 153.98));  // 南鳥島
    EXPECT_TRUE(landNear(24.45, 122.99));  // 与那国
    EXPECT_TRUE(landNear(45.40, 141.70));  // 稚内
    EXPECT_FALSE(landNear(30.0, 145.0));   // the open Pacific
}

TEST(Coast, BadFilesAreRefusedWithTheLine) {
    // A valid header. With UNIT 10, the box's 1200 becomes west 120.0 in the success case below.
    const std::string head = "# a comment\r\nVARNOKEL-COAST 1\r\nUNIT 10\r\nBOX 1200 200 1500 500\r\n";
    struct Case { std::string text; const char* error; };
    // In the outside-the-box case, 1300 + 1000 = 2300 passes the box's east edge of 1500. That
    // shows each later pair of a ring is added to the point before it.
    const Case cases[] = {
        {"", "line 0: no data"},
        {"VARNOKEL-COAST 2\n", "line 1: not a coast file"},
        {"VARNOKEL-COAST 1\nUNIT 0\n", "line 2: UNIT"},
        {"VARNOKEL-COAST 1\nUNIT 10\nBOX 1500 200 1200 500\n", "line 3: BOX"},
        {head + "RINGS 1\r\nR 3\r\n1300 300\r\n1 1\r\n", "line 8: the file ends inside a ring"},
        {head + "RINGS 1\r\nR 3\r\n1300 300\r\n1 x\r\n", "line 8: two whole numbers"},
        {head + "RINGS 1\r\nR 3\r\n1300 300\r\n1 1 1\r\n", "line 8: two whole numbers"},
        {head + "RINGS 1\r\nR 3\r\n1300 300\r\n1000 1\r\n0 1\r\n", "line 8: a point outside the box"},
        {head + "RINGS 1\r\nR 2\r\n", "line 6: R and the number"},
        {head + "RINGS 2\r\nR 3\r\n1300 300\r\n1 0\r\n0 1\r\n", "line 9: the file ends after 1 of 2 rings"},
        {head + "RINGS 1\r\nR 3\r\n1300 300\r\n1 0\r\n0 1\r\nR 3\r\n", "line 10: more than the 1 rings"},
    };
    for (const Case& c : cases) {
        Coast coast;
        // points is preset to 7 so that a refused file which had partly filled coast would show.
        coast.points = 7;
        std::string error;
        EXPECT_FALSE(ParseCoast(c.text, coast, error)) << c.text;
        // Each error must start with "line N:" and the reason. The text after that is free.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_EQ(coast.points, 7u);  // nothing taken
    }
    Coast coast;
    std::string error;
    // A worked ring: 1300 300 is 130.0, 30.0. Adding 10 0 gives 131.0, 30.0, and adding -5 10
    // gives 130.5, 31.0. So the third point and the east edge below follow from the deltas divided
    // by UNIT.
    ASSERT_TRUE(ParseCoast(head + "RINGS 1\r\nR 3\r\n1300 300\r\n10 0\r\n-5 10\r\n", coast, error)) << error;
    ASSERT_EQ(coast.rings.size(), 1u);
    EXPECT_FLOAT_EQ(coast.rings[0].lon[2], 130.5f);
    EXPECT_FLOAT_EQ(coast.rings[0].lat[2], 31.0f);
    EXPECT_FLOAT_EQ(coast.rings[0].east, 131.0f);
    EXPECT_DOUBLE_EQ(coast.west, 120.0);
    // A missing file fails, and the error names its path.
    EXPECT_FALSE(ReadCoast("/nonexistent/coast.txt", coast, error));
    // The path as the system writes it (with backslashes on Windows).
    EXPECT_NE(error.find(NativePathText("/nonexistent/coast.txt")), std::string::npos) << error;
}
