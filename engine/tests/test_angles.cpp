/*
 * Checks the angle, calendar and number-formatting helpers with tables of cases, each case pairing
 * an input with its expected output and printing the input on failure. The reductions are also
 * compared bit for bit with formulas built on floor and trunc over a list of edge values and a
 * grid. The calendar cases tie the day number kept in TideState to JulianDay less 2451545, and the
 * formatting cases fix how patterns place digits, align text and round halves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "angles.h"
#include "format.h"

using namespace varnokel;

TEST(Angles, Reductions) {
    struct {
        double (*fn)(double);
        double in, out;
    } cases[] = {
        {Norm360, -30, 330},   {Norm360, 360, 0},      {Norm360, 725, 5},     {Norm24, -1, 23},
        {Norm24, 24, 0},       {Signed180, 190, -170}, {Signed180, -190, 170}, {Signed180, 180, -180},
        {Signed180, -180, 180}, {Signed180, 0, 0},     {DegMinToDeg, 35.30, 35.5}, {DegMinToDeg, -35.30, -35.5},
        {DegMinToDeg, 139.45, 139.75},
    };
    // DegMinToDeg reads the fraction as minutes: 35.30 is 35 degrees 30 minutes, 35.5. Signed180
    // sends 180 to -180 but -180 to 180, as the trunc formula below does: (180 + 180) / 360
    // truncates to 1, giving 180 - 360.
    for (const auto& c : cases) EXPECT_NEAR(c.fn(c.in), c.out, 1e-9) << c.in;
    EXPECT_NEAR(SignedPi(Pi + 0.1), -Pi + 0.1, 1e-12);
    EXPECT_NEAR(Norm2Pi(-0.5), 2 * Pi - 0.5, 1e-12);
}

// The reductions round through their own whole-number step, not the maths
// library's floor and trunc: bit for bit the same values, signed zeros,
// the edges of whole numbers and values too large to carry a fraction
// included.
TEST(Angles, ReductionsEqualTheLibraryFormulas) {
    // sgn gives 0 for both zeros and for NaN, so the signed formulas add no offset at zero and
    // keep the sign of the zero.
    auto sgn = [](double x) { return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0); };
    // Two NaNs count as the same, and 0.0 and -0.0 count as different, which == alone would not
    // tell apart.
    auto same = [](double a, double b) {
        return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
    };
    // The list covers signed zeros, tiny values, neighbours of multiples of 360 and 180, values
    // around 2^52 where doubles stop carrying a fraction, values beyond the range of a 64-bit
    // integer, both infinities and NaN.
    std::vector<double> xs = {0.0, -0.0, 1e-300, -1e-300, 0.5, -0.5, 359.99999999999994, 360.0, -360.0,
                              720.0000000000001, -719.9999999999999, 179.99999999999997, -180.0, 1e6 + 0.25,
                              4503599627370495.5, -4503599627370495.5, 4503599627370496.0, -4503599627370497.0,
                              1e17, -1e17, 9.3e18, -9.3e18, 1e300, -1e300, std::nextafter(1.0, 0.0),
                              -std::nextafter(1.0, 0.0), HUGE_VAL, -HUGE_VAL, std::nan("")};
    // A step of 0.37 divides neither 360 nor 24, so the grid of about 4300 points lands on many
    // different fractions of a turn.
    for (double x = -800.0; x <= 800.0; x += 0.37) xs.push_back(x);
    for (double x : xs) {
        // For an infinity the formula gives infinity less infinity, a NaN, so the reduction must
        // give NaN too.
        EXPECT_PRED2(same, Norm360(x), x - 360.0 * std::floor(x / 360.0)) << x;
        EXPECT_PRED2(same, Norm24(x), x - 24.0 * std::floor(x / 24.0)) << x;
        EXPECT_PRED2(same, Norm2Pi(x), x - 2.0 * Pi * std::floor(x / (2.0 * Pi))) << x;
        EXPECT_PRED2(same, Signed180(x), x - 360.0 * std::trunc((x + sgn(x) * 180.0) / 360.0)) << x;
        EXPECT_PRED2(same, SignedPi(x), x - 2.0 * Pi * std::trunc((x + sgn(x) * Pi) / (2.0 * Pi))) << x;
    }
}

// HourOf and MinuteOf round to the nearest minute, so 5.9999 h is 6:00 and 23.999 h is 24:00,
// while inputs outside a day wrap: -1.5 h is 22:30 and 25.25 h is 1:15.
TEST(Angles, HourAndMinuteToTheNearestMinute) {
    struct {
        double x;
        int hour, minute;
    } cases[] = {{5.9999, 6, 0}, {12.5, 12, 30}, {23.999, 24, 0}, {0, 0, 0}, {4.4166667, 4, 25},
                 {-1.5, 22, 30}, {25.25, 1, 15}};
    for (const auto& c : cases) {
        EXPECT_EQ(HourOf(c.x), c.hour) << c.x;
        EXPECT_EQ(MinuteOf(c.x), c.minute) << c.x;
    }
}

// The angle runs from the positive second argument toward the positive first, in (0, 360]: a point
// on the positive second axis gives 360, never 0.
TEST(Angles, ArcTangentAndArcCosine) {
    EXPECT_NEAR(AngleOfXY(1, 1), 45, 1e-5);
    EXPECT_NEAR(AngleOfXY(1, -1), 135, 1e-5);
    EXPECT_NEAR(AngleOfXY(-1, -1), 225, 1e-5);
    EXPECT_NEAR(AngleOfXY(-1, 1), 315, 1e-5);
    EXPECT_DOUBLE_EQ(AngleOfXY(0, 1), 360);
    EXPECT_DOUBLE_EQ(AngleOfXY(0, -1), 180);
    // On the y axis the formula divides by zero; the direction is still known.
    EXPECT_DOUBLE_EQ(AngleOfXY(2, 0), 90);
    EXPECT_DOUBLE_EQ(AngleOfXY(-2, 0), 270);
    EXPECT_NEAR(ArcCosDeg(0), 90, 1e-12);
    // The expected value is not 60 within the tolerance, so this pins the engine's own result
    // rather than an exact arccosine.
    EXPECT_NEAR(ArcCosDeg(0.5), 60.0000033, 1e-7);
    EXPECT_EQ(ArcCosDeg(1), 0);
    EXPECT_EQ(ArcCosDeg(-1), 180);
    // An argument just above 1 gives 0 instead of the NaN that acos would give.
    EXPECT_EQ(ArcCosDeg(1 + 1e-15), 0);  // a product of cosines may overshoot
}

// JulianDay gives the Julian date at 0 h of the date, hence the .5; WeekdayOf takes days counted
// from 2451545 with 0 for Sunday, so -0.5, the start of 1 January 2000, gives 6.
TEST(Calendar, JulianDayAndWeekday) {
    EXPECT_EQ(JulianDay(2000, 1, 1), 2451544.5);
    EXPECT_EQ(JulianDay(2000, 3, 1), 2451604.5);
    EXPECT_EQ(JulianDay(1999, 12, 31), 2451543.5);
    EXPECT_EQ(JulianDay(2024, 6, 21), 2460482.5);
    EXPECT_EQ(WeekdayOf(-0.5), 6);  // Saturday 1 January 2000
    EXPECT_EQ(WeekdayOf(0.5), 0);   // Sunday
    EXPECT_EQ(WeekdayOf(JulianDay(2024, 6, 21) - 2451545), 5);  // Friday
}

// DayNumbers also writes February's length into DaysInMonth[2] and the day number into DayNumber.
// D counts days of the year before the date, Y years from 2000, and L leap years from 2000 up to
// the year before (2024 gives 6, 2000 to 2020; 1996 gives -1). The date's own leap day shows in D
// instead: 1 March 2004 has D 60.
TEST(Calendar, DayNumbers) {
    struct {
        int16_t y, m, d;
        int feb, D, Y, L;
    } cases[] = {{2001, 3, 1, 28, 59, 1, 1}, {2004, 3, 1, 29, 60, 4, 1}, {1996, 1, 1, 29, 0, -4, -1},
                 {2024, 2, 29, 29, 59, 24, 6}, {2100, 3, 1, 28, 59, 100, 25}};
    for (const auto& c : cases) {
        TideState st;
        DayCounts dc = DayNumbers(st, c.y, c.m, c.d);
        EXPECT_EQ(st.DaysInMonth[2], c.feb) << c.y;
        EXPECT_EQ(dc.D, c.D) << c.y;
        EXPECT_EQ(dc.Y, c.Y) << c.y;
        EXPECT_EQ(dc.L, c.L) << c.y;
        EXPECT_EQ(dc.DL, c.D + c.L) << c.y;
        EXPECT_EQ(st.DayNumber, JulianDay(c.y, c.m, c.d) - 2451545);
    }
}

// Datecheck2 adds off days to a month and day, crossing at most one month boundary and wrapping
// December and January with no year: day 0 is the last day of the month before, and 20 February
// plus 20 is 40 less 29, 11 March.
TEST(Calendar, Datecheck2StepsAtMostOneMonth) {
    TideState st;
    DayNumbers(st, 2024, 1, 1);  // February of a leap year
    struct {
        int16_t m, d, off, m2, d2;
    } cases[] = {{1, 0, 0, 12, 31}, {12, 32, 0, 1, 1}, {3, 0, 0, 2, 29}, {4, 31, 0, 5, 1},
                 {5, 10, 0, 5, 10}, {1, 30, 5, 2, 4},  {3, 3, -5, 2, 27}, {2, 20, 20, 3, 11}};
    for (const auto& c : cases) {
        int16_t m = c.m, d = c.d;
        ASSERT_TRUE(Datecheck2(st, m, d, c.off));
        EXPECT_EQ(m, c.m2) << c.m << "/" << c.d << "+" << c.off;
        EXPECT_EQ(d, c.d2) << c.m << "/" << c.d << "+" << c.off;
    }
    // February's length is read from the state that DayNumbers last filled, so after 2023 the day
    // before 1 March becomes 28 February.
    DayNumbers(st, 2023, 1, 1);
    int16_t m = 3, d = 0;
    Datecheck2(st, m, d, 0);
    EXPECT_EQ(d, 28);
    // Out-of-range offsets are refused without touching the date.
    m = 5;
    d = 10;
    // An offset of 20 is accepted above, while 21 and -21 are refused and leave the month and day
    // as they were.
    EXPECT_FALSE(Datecheck2(st, m, d, 21));
    EXPECT_FALSE(Datecheck2(st, m, d, -21));
    EXPECT_EQ(m, 5);
    EXPECT_EQ(d, 10);
}

// AddDays carries over months and years in both directions: 28 December 2024 plus 7 is 4 January
// 2025, and less 42 is 23 November 2024.
TEST(Calendar, AddDaysAndValidDates) {
    int16_t y = 2024, m = 12, d = 28;
    AddDays(y, m, d, 7);
    EXPECT_EQ(y, 2025);
    EXPECT_EQ(m, 1);
    EXPECT_EQ(d, 4);
    AddDays(y, m, d, -42);
    EXPECT_EQ(y, 2024);
    EXPECT_EQ(m, 11);
    EXPECT_EQ(d, 23);
    EXPECT_TRUE(IsValidDate(2024, 2, 29));
    EXPECT_FALSE(IsValidDate(2023, 2, 29));
    // A century year is a leap year only when divisible by 400, so 1900 has no 29 February and
    // 2000 has one.
    EXPECT_FALSE(IsValidDate(1900, 2, 29));
    EXPECT_TRUE(IsValidDate(2000, 2, 29));
    EXPECT_FALSE(IsValidDate(2024, 13, 1));
    EXPECT_FALSE(IsValidDate(2024, 4, 31));
}

// A '0' always shows a digit and a '#' only a significant one, so 0 with "##" is empty; other
// characters are copied; digits beyond the pattern are kept; halves round away from zero (1.25 to
// 1.3, -2.5 to -3), and -0.04 becomes "0.0" without a sign.
TEST(Format, NumberPatterns) {
    struct {
        double v;
        const char* pattern;
        const char* out;
    } cases[] = {
        {5, "#0", "5"},          {39.4, "#0", "39"},      {0, "##", ""},          {7, "00", "07"},
        {123, "00", "123"},      {2024, "###0年", "2024年"}, {6, "##月", "6月"},  {21, "##日", "21日"},
        {215, "#0.0", "215.0"},  {0.05, "#0.0", "0.1"},   {-0.05, "#0.0", "-0.1"}, {-0.04, "#0.0", "0.0"},
        {1.25, "#0.0", "1.3"},   {-60, "#0.0", "-60.0"},  {123.5, "###0", "124"}, {-20, "##0", "-20"},
        {2.5, "0", "3"},         {-2.5, "0", "-3"},       {9, "##", "9"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.v, c.pattern), c.out) << c.v << " " << c.pattern;
}

TEST(Format, TextPatternsAndRounding) {
    EXPECT_EQ(FormatText("5", "@@@"), "  5");
    EXPECT_EQ(FormatText("123", "@@@@"), " 123");
    EXPECT_EQ(FormatText("12345", "@@@"), "12345");
    EXPECT_EQ(FormatText("東京", "@@@@"), "  東京");
    EXPECT_EQ(FormatText(FormatNumber(-20, "##0"), "@@@"), "-20");
    EXPECT_EQ(FormatText(FormatNumber(0, "##0"), "@@@"), "  0");
    EXPECT_EQ(RoundHalfEven(29.5), 30);
    EXPECT_EQ(RoundHalfEven(30.5), 30);
    EXPECT_EQ(RoundHalfEven(59.5), 60);
    EXPECT_EQ(RoundHalfEven(-0.5), 0);
    EXPECT_EQ(RoundHalfAway(-0.5), -1);
    EXPECT_EQ(RoundHalfAway(2.5), 3);
}
