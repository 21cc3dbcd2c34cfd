// Time differences and height ratio found from observations.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "angles.h"
#include "arguments.h"
#include "calibration.h"
#include "place.h"
#include "portfile.h"

using namespace varnokel;

namespace {

// Loads a shipped port by name from VARNOKEL_PORT_DIR into a fresh state; with a place, ShowPlace
// is called before the load, so the state predicts for that place. The state is returned by value,
// so every call gives one of its own.
TideState Loaded(const char* file, const Place* place = nullptr) {
    TideState st;
    InitTideState(st);
    st.DataDir = VARNOKEL_PORT_DIR;
    st.PortFile = file;
    if (place) ShowPlace(st, *place, file);
    EXPECT_EQ(LoadPortFile(st).status, PortLoadStatus::Loaded);
    return st;
}

// The waters of a week as a tide table prints them (minute, whole cm),
// taken as observations.
std::vector<Observation> WeekObserved(const TideState& station) {
    // Predicts 1 to 7 June 2024 day by day from a copy of station and turns each turning row of
    // ScanDay into an observation at the whole minute and the whole centimetre, as a printed tide
    // table gives it.
    std::vector<Observation> out;
    int16_t y = 2024, m = 6, d = 1;
    for (int i = 0; i < 7; ++i) {
        TideState st = station;
        DaySetUp(st, y, m, d);
        StationSetUp(st, true);
        const DayScan scan = ScanDay(st);
        for (const TurningRow& r : scan.rows) {
            const size_t k = static_cast<size_t>(r.sampleIndex);
            Observation o;
            // Line numbers start at 2, as if a header line came before the first observation.
            o.lineNumber = static_cast<int>(out.size()) + 2;
            o.year = y;
            o.month = m;
            o.day = d;
            o.minute = static_cast<int>(std::lround(r.time * 60));
            // A time that rounds to 24:00 is no minute of this day, so it is skipped.
            if (o.minute >= 1440) continue;
            // A row counts as a high water when the samples before it were rising; this reads two
            // and three samples back, so it needs a sampleIndex of at least 3.
            o.high = scan.samples[k - 2].height > scan.samples[k - 3].height;
            // The days with i of 2 and 5 carry no heights, so the height fit must work from a part
            // of the observations.
            o.heightGiven = i % 3 != 2;  // some without a height
            o.height = std::round(r.height);
            out.push_back(o);
        }
        AddDays(y, m, d, 1);
    }
    return out;
}

}  // namespace

// The observations come from a place 17 minutes late at high water and 9 minutes early at low
// water, with ratio 1.2 and mean level 130. Calibrating against the plain port must recover these
// numbers and pair every observation, each within a minute and, where a height was given, within a
// centimetre.
TEST(Calibration, FindsThePlaceTheObservationsWereMadeFrom) {
    Place p;
    p.name = "試し";
    p.hwMinutes = 17;
    p.lwMinutes = -9;
    p.ratio = 1.2;
    p.meanLevelGiven = true;
    p.meanLevel = 130;
    const std::vector<Observation> obs = WeekObserved(Loaded("14油壺.td2", &p));
    ASSERT_GE(obs.size(), 20u);
    Calibration c;
    std::string error;
    ASSERT_TRUE(Calibrate(Loaded("14油壺.td2"), obs, c, error)) << error;
    EXPECT_EQ(c.hwMinutes, 17);
    EXPECT_EQ(c.lwMinutes, -9);
    EXPECT_NEAR(c.ratio, 1.2, 0.01);
    EXPECT_NEAR(c.meanLevel, 130, 1.0);
    ASSERT_EQ(c.pairs.size(), obs.size());
    for (const CalibrationPair& pair : c.pairs) {
        EXPECT_LE(std::fabs(pair.residualMinutes), 1.0);
        // A pair carries a height residual exactly when its observation gave a height.
        EXPECT_EQ(pair.heightResidual, pair.observed.heightGiven);
        if (pair.heightResidual) {
            EXPECT_LE(std::fabs(pair.residualCm), 1.0);
        }
    }
}

TEST(Calibration, ObservationsFromAnotherPortGiveCloseNumbers) {
    // 横須賀's own predictions, calibrated on 油壺 across the bay mouth.
    const TideState other = Loaded("14横須賀.td2");
    const std::vector<Observation> obs = WeekObserved(other);
    Calibration c;
    std::string error;
    ASSERT_TRUE(Calibrate(Loaded("14油壺.td2"), obs, c, error)) << error;
    // Another port's waters only come close to a calibrated place, so the results are held within
    // wide bounds instead of being compared with set numbers.
    EXPECT_LE(std::abs(c.hwMinutes), 60);
    EXPECT_LE(std::abs(c.lwMinutes), 60);
    EXPECT_GT(c.ratio, 0.7);
    EXPECT_LT(c.ratio, 1.5);
    // The place made of the numbers predicts 横須賀's waters of a later day
    // within minutes and centimetres.
    Place p;
    p.name = "横須賀もどき";
    p.hwMinutes = c.hwMinutes;
    p.lwMinutes = c.lwMinutes;
    p.ratio = c.ratio;
    p.meanLevelGiven = true;
    p.meanLevel = c.meanLevel;
    // Both states come from copies, so the later set-ups of one leave the other and the
    // observations untouched.
    TideState place = Loaded("14油壺.td2", &p), port = other;
    for (TideState* st : {&place, &port}) {
        DaySetUp(*st, 2024, 6, 20);
        StationSetUp(*st, true);
    }
    const DayScan a = ScanDay(place), b = ScanDay(port);
    ASSERT_EQ(a.rows.size(), b.rows.size());
    for (size_t i = 0; i < a.rows.size(); ++i) {
        // The comparison day lies outside the calibration week; times must agree within half an
        // hour and heights within 10 cm.
        EXPECT_NEAR(a.rows[i].time, b.rows[i].time, 0.5);
        EXPECT_NEAR(a.rows[i].height, b.rows[i].height, 10);
    }
}

TEST(Calibration, SaysWhenTooFewOrUnpairable) {
    std::vector<Observation> obs(2);
    obs[0] = {2, 2024, 6, 1, 300, true, false, 0};
    obs[1] = {3, 2024, 6, 1, 900, true, false, 0};
    Calibration c;
    std::string error;
    // Two observations are refused as too few, with no pairing tried.
    EXPECT_FALSE(Calibrate(Loaded("14油壺.td2"), obs, c, error));
    EXPECT_NE(error.find("too few"), std::string::npos) << error;
    // A flat tide has no water to pair with.
    TideState flat = Loaded("14油壺.td2");
    flat.Amplitude.fill(0);
    flat.ExtraCount = 0;
    obs[1].high = false;
    EXPECT_FALSE(Calibrate(flat, obs, c, error));
    EXPECT_NE(error.find("line 2: no 満潮"), std::string::npos) << error;
}

TEST(Calibration, ReadsObservationFilesAndRefusesBadLines) {
    std::vector<Observation> obs;
    std::string error;
    // The text starts with a byte order mark and a header line, both skipped; lines end in CR-LF,
    // a date may be written with '-' or '/', and an empty height field leaves heightGiven false.
    ASSERT_TRUE(ParseObservations("\xEF\xBB\xBF日付,時刻,種類,潮位\r\n2024-06-01,5:07,満潮,123\r\n2024/6/1,11:40,干潮,\r\n",
                                  obs, error))
        << error;
    ASSERT_EQ(obs.size(), 2u);
    // 5:07 is stored as minutes of the day, 5 * 60 + 7 = 307.
    EXPECT_EQ(obs[0].minute, 307);
    EXPECT_TRUE(obs[0].high);
    EXPECT_TRUE(obs[0].heightGiven);
    EXPECT_EQ(obs[1].lineNumber, 3);
    EXPECT_FALSE(obs[1].heightGiven);
    const struct {
        const char* text;
        const char* error;
    } kBad[] = {
        {"日付,時刻,種類,潮位\n2024-02-30,5:07,満潮,1\n", "line 2: \"2024-02-30\" is not a date"},
        {"2024-02-03,25:07,満潮,1\n", "line 1: \"25:07\" is not a time"},
        {"2024-02-03,5:07,大潮,1\n", "is not 満潮 or 干潮"},
        {"2024-02-03,5:07,満潮,1m\n", "is not a height in cm"},
        {"2024-02-03,5:07\n", "line 1: not 日付,時刻,種類,潮位 (2 fields)"},
    };
    for (const auto& b : kBad) {
        EXPECT_FALSE(ParseObservations(b.text, obs, error)) << b.text;
        EXPECT_NE(error.find(b.error), std::string::npos) << error;
    }
}
