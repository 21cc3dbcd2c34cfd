// The 潮名 of a day by the moon age or by the old calendar.
#include <gtest/gtest.h>

#include <string>

#include "astro.h"
#include "lunar_calendar.h"
#include "station_fixture.h"
#include "tide.h"

namespace varnokel {
namespace {

TEST(TideNames, OldCalendarTableDayByDay) {
    // 旧暦 day 1–2 大潮, 3–6 中潮, 7–9 小潮, 10 長潮, 11 若潮, 12–13 中潮,
    // 14–17 大潮, 18–21 中潮, 22–24 小潮, 25 長潮, 26 若潮, 27–28 中潮, 29–30 大潮.
    const char* const want[31] = {"",     "大潮", "大潮", "中潮", "中潮", "中潮", "中潮", "小潮", "小潮", "小潮", "長潮",
                                  "若潮", "中潮", "中潮", "大潮", "大潮", "大潮", "大潮", "中潮", "中潮", "中潮", "中潮",
                                  "小潮", "小潮", "小潮", "長潮", "若潮", "中潮", "中潮", "大潮", "大潮"};
    for (int d = 0; d <= 30; ++d) EXPECT_EQ(LunarTideKind(d), want[d]) << d;
    EXPECT_EQ(LunarTideKind(31), "");
    EXPECT_EQ(LunarTideKind(-1), "");
}

TEST(TideNames, TheRuleChoosesTheTable) {
    struct Case {
        TideNameRule rule;
        float age;
        std::optional<LunarDate> lunar;
        const char* before;
        const char* want;
    } cases[] = {
        {TideNameRule::MoonAge, 9.2f, LunarDate{2024, 5, 11, false}, "", "長潮"},
        {TideNameRule::Lunar, 9.2f, LunarDate{2024, 5, 11, false}, "", "若潮"},
        {TideNameRule::Lunar, 14.6f, LunarDate{2033, 11, 16, true}, "", "大潮"},
        // Outside the moon-age bands the text is left as it was; where the
        // old calendar has no date the moon age names the day.
        {TideNameRule::MoonAge, 31.0f, LunarDate{2024, 5, 1, false}, "中潮", "中潮"},
        {TideNameRule::Lunar, 9.2f, std::nullopt, "", "長潮"},
    };
    for (const Case& c : cases) {
        std::string text = c.before;
        TideNameOf(c.rule, c.age, c.lunar, text);
        EXPECT_EQ(text, c.want) << static_cast<int>(c.rule) << " " << c.age;
    }
}

TEST(TideNames, TheDayOfTheOneDayViewFollowsTheStatesRule) {
    // Tokyo days: by the moon age as before, by the old calendar from the
    // day's 旧暦 day. The two mostly agree; they part where a new moon falls
    // close to midnight, as on 2029-12-06 (the 7th is 旧暦 day 3, 中潮, at
    // the moon age 1.5, 大潮).
    int differ = 0;
    for (int n = 0; n < 2 * 31; ++n) {
        const int16_t month = static_cast<int16_t>(11 + n / 31), day = static_cast<int16_t>(1 + n % 31);
        if (month == 11 && day == 31) continue;
        TideState st = testing::TokyoAt(2029, month, day);
        const DayAstro byAge = ComputeDayAstro(st);
        std::string want;
        TideKind(byAge.moonAge, want);
        EXPECT_EQ(byAge.tideKind, want) << month << "/" << day;
        st.TideNames = TideNameRule::Lunar;
        const DayAstro byLunar = ComputeDayAstro(st);
        ASSERT_TRUE(byLunar.lunar.has_value());
        EXPECT_EQ(byLunar.tideKind, LunarTideKind(byLunar.lunar->day)) << month << "/" << day;
        differ += byLunar.tideKind != byAge.tideKind;
        if (month == 12 && day == 7) {
            EXPECT_EQ(byAge.tideKind, "大潮");
            EXPECT_EQ(byLunar.tideKind, "中潮");
        }
    }
    EXPECT_GT(differ, 0);
}

}  // namespace
}  // namespace varnokel
