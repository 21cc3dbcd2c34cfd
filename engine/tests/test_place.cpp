// Places of one's own against their standard port's own waters.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "angles.h"
#include "arguments.h"
#include "place.h"
#include "platform.h"
#include "portfile.h"

using namespace varnokel;

namespace {

// A shipped port loaded and set up for a date, as a refresh sets it up;
// with a place, the place on that port.
TideState Loaded(const char* file, int y, int m, int d, const Place* place = nullptr) {
    TideState st;
    InitTideState(st);
    st.DataDir = VARNOKEL_PORT_DIR;
    st.PortFile = file;
    if (place) ShowPlace(st, *place, file);
    DaySetUp(st, static_cast<int16_t>(y), static_cast<int16_t>(m), static_cast<int16_t>(d));
    EXPECT_EQ(LoadPortFile(st).status, PortLoadStatus::Loaded);
    StationSetUp(st, true);
    return st;
}

struct Water {
    double time;  // hours from 0 h of the place's day
    double height;
    bool high;
};

// The standard port's own waters of the day before, the day and the day
// after (each from its own set-up), in hours from 0 h of the day.
std::vector<Water> PortWaters(const char* file, int y, int m, int d) {
    std::vector<Water> out;
    for (int k = -1; k <= 1; ++k) {
        int16_t yy = static_cast<int16_t>(y), mm = static_cast<int16_t>(m), dd = static_cast<int16_t>(d);
        AddDays(yy, mm, dd, k);
        const TideState st = Loaded(file, yy, mm, dd);
        const DayScan scan = ScanDay(st);
        for (const TurningRow& r : scan.rows) {
            const int i = r.sampleIndex;
            const double rise = scan.samples[static_cast<size_t>(i - 2)].height - scan.samples[static_cast<size_t>(i - 3)].height;
            out.push_back({r.time + 24 * k, r.height, rise > 0});
        }
    }
    return out;
}

bool HighInScan(const DayScan& scan, const TurningRow& r) {
    const int i = r.sampleIndex;
    return scan.samples[static_cast<size_t>(i - 2)].height > scan.samples[static_cast<size_t>(i - 3)].height;
}

struct Case {
    const char* what;
    int hw, lw;
    double ratio;
    bool meanGiven;
    double mean;
    int y, m, d;
};

const Case kCases[] = {
    {"small positive differences, given mean level", 5, 8, 1.02, true, 110.0, 2024, 6, 21},
    {"negative differences, blank mean level", -35, -50, 0.8, false, 0, 2024, 6, 21},
    {"late waters cross midnight into the next day", 300, 250, 1.5, false, 0, 2024, 3, 10},
    {"early waters cross midnight into the day before", -420, -380, 0.6, true, 40.0, 2024, 3, 10},
    {"largest differences, five times the range", 720, 700, 5.0, true, 0.0, 2025, 7, 1},
};

}  // namespace

TEST(Place, WatersAreTheStandardPortsMovedAndScaled) {
    const char* file = "14油壺.td2";
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Place p;
        p.name = "城ヶ島の磯";
        p.lat = 35.13;
        p.lon = 139.61;
        p.hwMinutes = c.hw;
        p.lwMinutes = c.lw;
        p.ratio = c.ratio;
        p.meanLevelGiven = c.meanGiven;
        p.meanLevel = c.mean;
        const TideState port = Loaded(file, c.y, c.m, c.d);
        const double z0 = port.Z0;
        const double z0p = c.meanGiven ? c.mean : c.ratio * z0;
        const TideState st = Loaded(file, c.y, c.m, c.d, &p);
        EXPECT_DOUBLE_EQ(st.Z0, z0p);

        // Expected: every water of the port moved by its difference, kept
        // when it lands strictly inside the day.
        std::vector<Water> want;
        for (const Water& w : PortWaters(file, c.y, c.m, c.d)) {
            const double t = w.time + (w.high ? c.hw : c.lw) / 60.0;
            if (t > 0 && t < 24) want.push_back({t, z0p + c.ratio * (w.height - z0), w.high});
        }
        const DayScan scan = ScanDay(st);
        ASSERT_EQ(scan.rows.size(), want.size());
        ASSERT_GE(want.size(), 2u);
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_NEAR(scan.rows[i].time, want[i].time, 2e-3) << i;  // the day's own nodal set-up: seconds
            EXPECT_NEAR(scan.rows[i].height, want[i].height, 0.02) << i;
            EXPECT_EQ(HighInScan(scan, scan.rows[i]), want[i].high) << i;
            EXPECT_EQ(scan.rows[i].text, TurningRowText(scan.rows[i].time, scan.rows[i].height));
            // The curve passes through the water.
            EXPECT_NEAR(TideHeight(st, scan.rows[i].time), scan.rows[i].height, 0.05 * c.ratio) << i;
        }
        // Between two waters the time difference goes linearly from the
        // one's to the next's: halfway between two waters of the port the
        // place has the port's height (scaled) halfway between the two
        // differences later.
        const DayScan portScan = ScanDay(port);
        for (size_t i = 0; i + 1 < portScan.rows.size(); ++i) {
            const TurningRow &a = portScan.rows[i], &b = portScan.rows[i + 1];
            const double mid = (a.time + b.time) / 2;
            const double da = (HighInScan(portScan, a) ? c.hw : c.lw) / 60.0;
            const double db = (HighInScan(portScan, b) ? c.hw : c.lw) / 60.0;
            EXPECT_NEAR(TideHeight(st, mid + (da + db) / 2), z0p + c.ratio * (TideHeight(port, mid) - z0), 1e-6);
        }
        // The samples of the scan are the curve's.
        for (const DaySample& s : scan.samples) EXPECT_DOUBLE_EQ(s.height, TideHeight(st, s.minute / 60.0));
    }
}

TEST(Place, KeepsTheStandardPortsZoneAndConstantsButItsOwnPositionForTheSky) {
    Place p;
    p.name = "沖の瀬";
    p.lat = 34.0;
    p.lon = 141.0;  // east of the port: the sun rises earlier there
    p.ratio = 1.0;
    const TideState port = Loaded("14油壺.td2", 2024, 6, 21);
    const TideState st = Loaded("14油壺.td2", 2024, 6, 21, &p);
    EXPECT_EQ(st.ZoneHours, port.ZoneHours);
    EXPECT_EQ(st.LocalArgument, port.LocalArgument);
    EXPECT_DOUBLE_EQ(st.LatRad, 34.0 * Rad);
    EXPECT_DOUBLE_EQ(st.LonRad, 141.0 * Rad);
    EXPECT_DOUBLE_EQ(SiteLatitude(st), 34.0);
    EXPECT_DOUBLE_EQ(SiteLongitude(port), port.Lon);
    // No differences and ratio 1: the port's tide itself.
    for (double t = -1; t < 30; t += 0.7) EXPECT_NEAR(TideHeight(st, t), TideHeight(port, t), 1e-9);
    EXPECT_EQ(ScanDay(st).rows.size(), ScanDay(port).rows.size());
    EXPECT_EQ(st.StationName, "沖の瀬");
    EXPECT_EQ(StationTitle(port), port.StationName);
}

TEST(Place, TitleSaysWhatItIs) {
    PlaceTide p;
    p.active = true;
    p.name = "城ヶ島の磯";
    p.referenceName = "油壺";
    p.hwMinutes = 5;
    p.lwMinutes = -8;
    p.ratio = 1.02;
    EXPECT_EQ(PlaceTitle(p), "自分の場所：城ヶ島の磯（基準港 油壺　満潮 +5分　干潮 -8分　潮高比 1.02）");
    // A picture's title cuts a long name (counted in characters), never a
    // name that fits.
    EXPECT_EQ(PlaceTitle(p, 5), PlaceTitle(p));
    EXPECT_EQ(PlaceTitle(p, 4), "自分の場所：城ヶ島…（基準港 油壺　満潮 +5分　干潮 -8分　潮高比 1.02）");
    p.name = "abcdefg";
    EXPECT_EQ(PlaceTitle(p, 4).substr(0, 24), "自分の場所：abc…");
}

TEST(Place, FortyTwoDaysFromOneSetUpFollowTheDaysOwn) {
    // The long views ask for heights weeks after the day set up.
    Place p;
    p.name = "磯";
    p.hwMinutes = 40;
    p.lwMinutes = 25;
    p.ratio = 1.3;
    const TideState first = Loaded("37高松.td2", 2024, 5, 1, &p);
    const TideState later = Loaded("37高松.td2", 2024, 6, 10, &p);  // 40 days on
    for (double t = 0; t < 24; t += 1.3) EXPECT_NEAR(TideHeight(first, 40 * 24 + t), TideHeight(later, t), 0.5);
}

TEST(Place, StandsWherePortFileNamesIt) {
    Place a;
    a.name = "城ヶ島の磯";
    a.hwMinutes = 5;
    Place b = a;
    b.name = "屋島沖";
    const std::vector<Place> places{a, b};
    const std::vector<std::string> files{"14油壺.td2", "37高松.td2"};
    TideState st;
    InitTideState(st);
    st.DataDir = VARNOKEL_PORT_DIR;
    st.PortFile = "place:屋島沖";
    EXPECT_EQ(PortNameOf(st.PortFile), "屋島沖");
    ASSERT_TRUE(ShowPlaceNamed(st, places, files));
    EXPECT_TRUE(st.Place.active);
    EXPECT_EQ(st.Place.referenceFile, "37高松.td2");
    EXPECT_EQ(st.Place.referenceName, "高松");
    ASSERT_EQ(LoadPortFile(st).status, PortLoadStatus::Loaded);
    EXPECT_EQ(st.StationName, "屋島沖");
    // A port again: no place.
    st.PortFile = "14油壺.td2";
    EXPECT_TRUE(ShowPlaceNamed(st, places, files));
    EXPECT_FALSE(st.Place.active);
    // A place no longer in the list: nothing to show.
    st.PortFile = "place:消えた場所";
    EXPECT_FALSE(ShowPlaceNamed(st, places, files));
    EXPECT_FALSE(st.Place.active);
    EXPECT_NE(LoadPortFile(st).status, PortLoadStatus::Loaded);
}
