// The tide at a glance: the present, the curve around it and the next
// water against the engine's heights and the days' waters; its drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "day_marks.h"
#include "place.h"
#include "portfile.h"
#include "qt_surfaces.h"
#include "recording_surface.h"
#include "tide.h"
#include "tide_clock.h"
#include "tide_tables.h"

namespace varnokel::test {
namespace {

TideState Tokyo() {
    TideState st;
    InitTideState(st);
    const std::filesystem::path path = std::filesystem::path(VARNOKEL_VIEWS_TEST_DATA) / "13東京.td2";
    st.DataDir = path.parent_path().string();
    st.PortFile = path.filename().string();
    EXPECT_EQ(LoadPortFileAt(st, path).status, PortLoadStatus::Loaded);
    return st;
}

// A place of one's own on 東京.
TideState Place() {
    TideState st;
    InitTideState(st);
    st.DataDir = VARNOKEL_VIEWS_TEST_DATA;
    ShowPlace(st, {"城ヶ島の磯", 35.13, 139.61, "13東京.td2", 25, 38, 1.1, false, 0}, "13東京.td2");
    EXPECT_EQ(LoadPortFile(st).status, PortLoadStatus::Loaded);
    return st;
}

// The minute a water of the waters around a day (hours of that day, the
// next day's from 24) shows at, counted from 0 h of the day.
int WaterMinute(double time) {
    const double day = std::floor(time / 24);
    return static_cast<int>(day) * 1440 + ShownMinute(time - 24 * day);
}

TEST(TideClock, PresentCurveAndNextWaterAgreeWithTheEngine) {
    for (const TideState& station : {Tokyo(), Place()}) {
        SCOPED_TRACE(station.StationName);
        struct Case {
            int64_t utc;
            NowInstant now;  // JST
        } cases[] = {
            {1718946300, {{2024, 6, 21}, 14 * 60 + 5}},
            {1718981400, {{2024, 6, 21}, 23 * 60 + 50}},  // the next water is the next day's
            {1718982600, {{2024, 6, 22}, 10}},            // the curve starts the day before
            {1735657140, {{2024, 12, 31}, 23 * 60 + 59}}, // the next water is the next year's
            {1740778200, {{2025, 3, 1}, 6 * 60 + 30}},
        };
        for (const Case& k : cases) {
            SCOPED_TRACE(k.utc);
            const auto clock = ComputeTideClock(station, k.utc);
            ASSERT_TRUE(clock);
            EXPECT_EQ(clock->now, k.now);
            EXPECT_EQ(clock->place, station.StationName);
            TideState day = station;
            SetUpOneDay(day, k.now.date);
            const double minute = k.now.minute;
            EXPECT_DOUBLE_EQ(clock->height, TideHeight(day, minute / 60));
            ASSERT_EQ(clock->curve.size(), static_cast<size_t>(2 * ClockSpanMinutes / ClockStepMinutes + 1));
            EXPECT_DOUBLE_EQ(clock->curve.front(), TideHeight(day, (minute - ClockSpanMinutes) / 60));
            EXPECT_DOUBLE_EQ(clock->curve[clock->curve.size() / 2], clock->height);
            EXPECT_DOUBLE_EQ(clock->curve.back(), TideHeight(day, (minute + ClockSpanMinutes) / 60));
            EXPECT_EQ(clock->rising, TideHeight(day, (minute + 1) / 60) > clock->height);

            // The next water is the first of the days' waters after the present's minute.
            DayAtTheWater water;
            ASSERT_TRUE(ComputeDayAtTheWater(station, k.now.date, std::nullopt, water));
            const TideWater* next = nullptr;
            for (const TideWater& w : water.waters)
                if (!next && WaterMinute(w.time) > k.now.minute) next = &w;
            ASSERT_NE(next, nullptr);
            EXPECT_EQ(clock->nextHigh, next->high);
            EXPECT_EQ(clock->rising, next->high);
            EXPECT_DOUBLE_EQ(clock->nextTime, next->time);
            EXPECT_DOUBLE_EQ(clock->nextHeight, next->height);
            EXPECT_EQ(clock->minutesToNext, WaterMinute(next->time) - k.now.minute);

            // What it says: the present's two lines of the graph, then the next water.
            ASSERT_EQ(clock->lines.size(), 3u);
            const auto now = NowTexts(k.now.minute, clock->height, clock->rising, clock->minutesToNext);
            EXPECT_EQ(clock->lines[0], now[0]);
            EXPECT_EQ(clock->lines[1], now[1]);
            const int at = WaterMinute(next->time) % 1440;
            const std::string time = std::to_string(at / 60) + ":" + (at % 60 < 10 ? "0" : "") + std::to_string(at % 60);
            EXPECT_EQ(clock->lines[2], std::string("次の") + (next->high ? "満潮 " : "干潮 ") +
                                           (next->time >= 24 ? "翌日" : "") + time + "  " +
                                           std::to_string(static_cast<int>(std::lround(next->height))) + "cm");
            EXPECT_EQ(TideClockTip(*clock), clock->place + "\n" + clock->lines[0] + "\n" + clock->lines[1] + "\n" +
                                                clock->lines[2]);
        }
        // Late in the day the next water is the next day's.
        EXPECT_GE(ComputeTideClock(station, 1718981400)->nextTime, 24);
    }
  EXPECT_EQ(ComputeTideClock(Place(), 1718946300)->place, "城ヶ島の磯");
}

TEST(TideClock, NothingWithoutAPort) {
    TideState st;
    InitTideState(st);
    EXPECT_FALSE(ComputeTideClock(st, 1718946300));
}

TEST(TideClock, DrawnWithThePresentInTheMiddleAndSharpAtScalesAboveOne) {
    const TideState station = Tokyo();
    const auto a = ComputeTideClock(station, 1718946300), b = ComputeTideClock(station, 1718946300 + 60);
    ASSERT_TRUE(a && b);
    const double w = 360 * 15, h = 240 * 15;
    RecordingSurface ra, rb;
    DrawTideClock(*a, w, h, ra);
    DrawTideClock(*b, w, h, rb);
    auto nowLine = [](const RecordingSurface& r) {
        for (const DrawOp& op : r.Ops())
            if (op.kind == DrawOp::FilledBox && op.colour == 0xFF6600) return op;
        return DrawOp{};
    };
    auto texts = [](const RecordingSurface& r) {
        std::vector<std::string> out;
        for (const DrawOp& op : r.Ops())
            if (op.kind == DrawOp::Text) out.push_back(op.text);
        return out;
    };
    const DrawOp line = nowLine(ra);
    ASSERT_EQ(line.kind, DrawOp::FilledBox);
    EXPECT_GT(line.y2 - line.y1, h / 3);  // down the plot
    EXPECT_EQ(nowLine(rb).x1, line.x1);   // the present stays in the middle …
    const auto ta = texts(ra), tb = texts(rb);
    EXPECT_NE(ta, tb);  // … while the time and the curve move under it
    EXPECT_EQ(ta[0], a->place);
    EXPECT_EQ(ta[1], a->lines[0]);

    for (double scale : {1.5, 2.0}) {
        ImageSurface image(static_cast<int>(w), static_cast<int>(h), 0xFFFFFF, GothicFace, 9, WindowTextColour, scale);
        DrawTideClock(*a, w, h, image);
        const QImage& picture = image.Image();
        EXPECT_EQ(picture.width(), static_cast<int>(std::lround(360 * scale)));
        // The present's line lands on whole device pixels: a solid column of its colour.
        const int x = image.Device(line.x1);
        const int y = image.Device((line.y1 + line.y2) / 2);
        EXPECT_EQ(picture.pixelColor(x, y).rgb() & 0xFFFFFF, 0xFF6600u) << scale;
    }
}

}  // namespace
}  // namespace varnokel::test
