// The finder's rules without widgets: its choices in the settings file
// (bad values read as defaults), its title, and the keys its list sorts by.
#include <gtest/gtest.h>

#include <algorithm>

#include "finder_rules.h"
#include "settings.h"

namespace varnokel {
namespace {

// Writes the finder's choices into a profile that already holds two other sections, checks the
// bytes, then reads them back from those bytes alone, so the round trip goes through the file
// text.
TEST(FinderRules, ChoicesKeptAfterTheOtherSectionsAndReadBack) {
    FinderSettings s;
    s.mode = FinderMode::Above;
    s.months = 12;
    s.levelCm = -25;
    s.hours = 3;
    s.daylight = false;
    s.daysOff = true;
    // Two sections are present before the store, so the test can check where the new section is
    // placed.
    Profile p = Profile::FromBytes("[TideFormSize]\r\nTop=0000000\r\n[PortMap]\r\nKm=10.0\r\n");
    SettingsToSave all;
    all.finder = s;
    StoreSettings(p, all);
    const std::string bytes = p.ToBytes();
    // On its own this would also pass with no finder section at all, since npos is the largest
    // size_t. The exact-block check below makes sure the section exists.
    EXPECT_LT(bytes.find("[PortMap]"), bytes.find("[LowTideFinder]"));
    // One CRLF block fixes the key order and the encodings: Above is written as 2, false as 0 and
    // true as 1. The whole file is printed on failure.
    EXPECT_NE(bytes.find("[LowTideFinder]\r\nMode=2\r\nMonths=12\r\nLevel=-25\r\nHours=3\r\nDaylight=0\r\nDaysOff=1\r\n"),
              std::string::npos)
        << bytes;
    // Parses a fresh profile from the written bytes, so nothing carries over from p.
    const auto read = ReadFinderSettings(Profile::FromBytes(bytes));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->mode, FinderMode::Above);
    EXPECT_EQ(read->months, 12);
    EXPECT_EQ(read->levelCm, -25);
    EXPECT_EQ(read->hours, 3);
    EXPECT_FALSE(read->daylight);
    EXPECT_TRUE(read->daysOff);

    // A finder never used: nothing read, nothing written.
    EXPECT_FALSE(ReadFinderSettings(Profile::FromBytes("[PortMap]\r\nKm=10.0\r\n")));
    // A default SettingsToSave carries no finder choices, and storing it must add no LowTideFinder
    // section.
    Profile untouched = Profile::FromBytes("[GraphStyle]\r\nBox=1\r\n");
    StoreSettings(untouched, SettingsToSave{});
    EXPECT_EQ(untouched.ToBytes().find("LowTideFinder"), std::string::npos);
}

// Each parameter is one bad key=value line, placed alone under the finder section.
class FinderBadValueTest : public ::testing::TestWithParam<const char*> {};
TEST_P(FinderBadValueTest, ReadsAsTheDefault) {
    // The section holds only the header and the bad line. ASSERT_TRUE shows that the section's
    // presence alone makes the read succeed.
    const auto read = ReadFinderSettings(Profile::FromBytes(std::string("[LowTideFinder]\r\n") + GetParam() + "\r\n"));
    ASSERT_TRUE(read) << GetParam();
    // A default-built FinderSettings supplies the expected values. So a bad value must fall back
    // whole rather than be read in part, e.g. "Months=3.5" not as 3 and "Level=30cm" not as 30.
    const FinderSettings d;
    EXPECT_EQ(read->mode, d.mode);
    EXPECT_EQ(read->months, d.months);
    EXPECT_EQ(read->levelCm, d.levelCm);
    EXPECT_EQ(read->hours, d.hours);
    EXPECT_EQ(read->daylight, d.daylight);
    EXPECT_EQ(read->daysOff, d.daysOff);
}
// Covers values just past either end, non-numbers, an empty value, a trailing unit, a fraction,
// and a number too large for any integer type.
INSTANTIATE_TEST_SUITE_P(Values, FinderBadValueTest,
                         ::testing::Values("Mode=3", "Mode=-1", "Mode=x", "Months=0", "Months=13", "Months=3.5",
                                           "Level=10001", "Level=-1001", "Level=", "Level=30cm", "Hours=25",
                                           "Hours=-1", "Daylight=2", "Daylight=yes", "DaysOff=11",
                                           "Months=99999999999999999999"));

// An empty name drops the separator from the title. The second argument chooses 地点 instead of 港.
TEST(FinderRules, TitleAndHeadingNameThePortOrPlace) {
    EXPECT_EQ(FinderTitle("函館"), "干潮の良い日を探す － 函館");
    EXPECT_EQ(FinderTitle(""), "干潮の良い日を探す");
    EXPECT_EQ(FinderHeading("函館", false), "港：函館");
    EXPECT_EQ(FinderHeading("磯の岩場", true), "地点：磯の岩場");
}

// Sunrise and sunset get the same text, so whichever one a column reads, the expected order is the
// same.
LowTideFound Low(CalendarDate d, const char* time, const char* height, const char* kind, const char* rise) {
    LowTideFound f;
    f.date = d;
    f.timeText = time;
    f.heightText = height;
    f.tideKind = kind;
    f.sunriseText = rise;
    f.sunsetText = rise;
    return f;
}

// The rows' order by a column: the indices of the rows, smallest key first.
template <class T, class Key>
std::vector<int> Order(const std::vector<T>& rows, int column, Key key) {
    // Starts from the identity order 0..n-1, which then becomes the expected index order.
    std::vector<int> order(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) order[i] = static_cast<int>(i);
    // stable_sort keeps rows with equal keys in input order, so ties give one fixed answer.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return key(rows[static_cast<size_t>(a)], column) < key(rows[static_cast<size_t>(b)], column); });
    return order;
}

TEST(FinderRules, LowsSortAsDatesTimesAndNumbers) {
    const std::vector<LowTideFound> rows = {
        Low({2024, 12, 31}, "9:05", "-3", "中潮", "6:50"),   // 0
        Low({2025, 1, 2}, "10:40", "12", "大潮", "*****"),    // 1
        Low({2024, 12, 31}, "21:10", "100", "若潮", "6:50"),  // 2
        Low({2025, 1, 10}, "0:00", "9", "長潮", "10:01"),     // 3
        Low({2024, 12, 9}, "24:00", "-12", "小潮", "6:41"),   // 4
    };
    // As text "2025/01/02" < "2024/12/…" never; by date the 9th first, the
    // 31st's two lows by their times.
    EXPECT_EQ(Order(rows, 0, LowTideSortKey), (std::vector<int>{4, 0, 2, 1, 3}));
    // "10:40" after "9:05" (not as text); 24:00 last.
    EXPECT_EQ(Order(rows, 1, LowTideSortKey), (std::vector<int>{3, 0, 1, 2, 4}));
    // "100" after "12" and "9"; negatives first.
    EXPECT_EQ(Order(rows, 2, LowTideSortKey), (std::vector<int>{4, 0, 3, 1, 2}));
    // Column 3 orders by tide kind: 大潮, 中潮, 小潮, 長潮, 若潮. This is not the order their code points
    // would give.
    EXPECT_EQ(Order(rows, 3, LowTideSortKey), (std::vector<int>{1, 0, 4, 3, 2}));
    // A day without a sunrise after every time.
    EXPECT_EQ(Order(rows, 4, LowTideSortKey), (std::vector<int>{4, 0, 2, 3, 1}));
}

LevelWindow Window(CalendarDate d, const char* from, const char* to, const char* extreme) {
    LevelWindow w;
    w.date = d;
    w.fromText = from;
    w.toText = to;
    w.extremeText = extreme;
    return w;
}

// 翌日 and 2日後 push the end one and two days past the start date. Row 0 runs 20:45 to 1:41 next day,
// which is 4 h 56 min.
TEST(FinderRules, WindowsSortByStartEndLengthAndHeight) {
    const std::vector<LevelWindow> rows = {
        Window({2024, 12, 1}, "20:45", "翌日1:41", "6"),   // 0: 4 h 56 min
        Window({2024, 12, 2}, "9:10", "10:00", "-8"),      // 1: 50 min
        Window({2024, 12, 2}, "21:15", "23:59", "30"),     // 2: 2 h 44 min
        Window({2024, 11, 30}, "0:00", "2日後0:10", "1"),  // 3: 48 h 10 min
    };
    EXPECT_EQ(Order(rows, 0, LevelWindowSortKey), (std::vector<int>{3, 0, 1, 2}));
    EXPECT_EQ(Order(rows, 1, LevelWindowSortKey), (std::vector<int>{3, 1, 0, 2}));
    // By length: 50 min, 2 h 44 min, 4 h 56 min, then 48 h 10 min, the two-day window last.
    EXPECT_EQ(Order(rows, 2, LevelWindowSortKey), (std::vector<int>{1, 2, 0, 3}));
    EXPECT_EQ(Order(rows, 3, LevelWindowSortKey), (std::vector<int>{1, 2, 0, 3}));
    // By extreme height as numbers: -8, 1, 6, 30.
    EXPECT_EQ(Order(rows, 4, LevelWindowSortKey), (std::vector<int>{1, 3, 0, 2}));
}

}  // namespace
}  // namespace varnokel
