#include "holidays.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "angles.h"

namespace varnokel {

namespace {

// The sun's position for the equinoxes needs more than the short series of
// the sun and moon panel (a quarter of an hour of error would put some
// equinoxes near midnight on the wrong day), and the exact value of pi:
// the arguments below run to thousands of radians.
constexpr double TwoPi = 2 * std::numbers::pi;
constexpr double DegPerRad = 180.0 / std::numbers::pi;
constexpr double RadPerDeg = std::numbers::pi / 180.0;
constexpr double J2000 = 2451545.0;

struct Term {
    double a, b, c;  // a · cos(b + c · τ), τ in Julian millennia from J2000
};

// The Earth's heliocentric longitude, VSOP87 (Bretagnon and Francou 1988),
// the terms kept by Meeus, Astronomical Algorithms, 2nd ed., table 32.A.
constexpr Term L0[] = {
    {175347046, 0, 0},
    {3341656, 4.6692568, 6283.0758500},
    {34894, 4.62610, 12566.15170},
    {3497, 2.7441, 5753.3849},
    {3418, 2.8289, 3.5231},
    {3136, 3.6277, 77713.7715},
    {2676, 4.4181, 7860.4194},
    {2343, 6.1352, 3930.2097},
    {1324, 0.7425, 11506.7698},
    {1273, 2.0371, 529.6910},
    {1199, 1.1096, 1577.3435},
    {990, 5.233, 5884.927},
    {902, 2.045, 26.298},
    {857, 3.508, 398.149},
    {780, 1.179, 5223.694},
    {753, 2.533, 5507.553},
    {505, 4.583, 18849.228},
    {492, 4.205, 775.523},
    {357, 2.920, 0.067},
    {317, 5.849, 11790.629},
    {284, 1.899, 796.298},
    {271, 0.315, 10977.079},
    {243, 0.345, 5486.778},
    {206, 4.806, 2544.314},
    {205, 1.869, 5573.143},
    {202, 2.458, 6069.777},
    {156, 0.833, 213.299},
    {132, 3.411, 2942.463},
    {126, 1.083, 20.775},
    {115, 0.645, 0.980},
    {103, 0.636, 4694.003},
    {102, 0.976, 15720.839},
    {102, 4.267, 7.114},
    {99, 6.21, 2146.17},
    {98, 0.68, 155.42},
    {86, 5.98, 161000.69},
    {85, 1.30, 6275.96},
    {85, 3.67, 71430.70},
    {80, 1.81, 17260.15},
    {79, 3.04, 12036.46},
    {75, 1.76, 5088.63},
    {74, 3.50, 3154.69},
    {74, 4.68, 801.82},
    {70, 0.83, 9437.76},
    {62, 3.98, 8827.39},
    {61, 1.82, 7084.90},
    {57, 2.78, 6286.60},
    {56, 4.39, 14143.50},
    {56, 3.47, 6279.55},
    {52, 0.19, 12139.55},
    {52, 1.33, 1748.02},
    {51, 0.28, 5856.48},
    {49, 0.49, 1194.45},
    {41, 5.37, 8429.24},
    {41, 2.40, 19651.05},
    {39, 6.17, 10447.39},
    {37, 6.04, 10213.29},
    {37, 2.57, 1059.38},
    {36, 1.71, 2352.87},
    {36, 1.78, 6812.77},
    {33, 0.59, 17789.85},
    {30, 0.44, 83996.85},
    {30, 2.74, 1349.87},
    {25, 3.16, 4690.48},
};
constexpr Term L1[] = {
    {628331966747, 0, 0},
    {206059, 2.678235, 6283.075850},
    {4303, 2.6351, 12566.1517},
    {425, 1.590, 3.523},
    {119, 5.796, 26.298},
    {109, 2.966, 1577.344},
    {93, 2.59, 18849.23},
    {72, 1.14, 529.69},
    {68, 1.87, 398.15},
    {67, 4.41, 5507.55},
    {59, 2.89, 5223.69},
    {56, 2.17, 155.42},
    {45, 0.40, 796.30},
    {36, 0.47, 775.52},
    {29, 2.65, 7.11},
    {21, 5.34, 0.98},
    {19, 1.85, 5486.78},
    {19, 4.97, 213.30},
    {17, 2.99, 6275.96},
    {16, 0.03, 2544.31},
    {16, 1.43, 2146.17},
    {15, 1.21, 10977.08},
    {12, 2.83, 1748.02},
    {12, 3.26, 5088.63},
    {12, 5.27, 1194.45},
    {12, 2.08, 4694.00},
    {11, 0.77, 553.57},
    {10, 1.30, 6286.60},
    {10, 4.24, 1349.87},
    {9, 2.70, 242.73},
    {9, 5.64, 951.72},
    {8, 5.30, 2352.87},
    {6, 2.65, 9437.76},
    {6, 4.67, 4690.48},
};
constexpr Term L2[] = {
    {52919, 0, 0},
    {8720, 1.0721, 6283.0758},
    {309, 0.867, 12566.152},
    {27, 0.05, 3.52},
    {16, 5.19, 26.30},
    {16, 3.68, 155.42},
    {10, 0.76, 18849.23},
    {9, 2.06, 77713.77},
    {7, 0.83, 775.52},
    {5, 4.66, 1577.34},
    {4, 1.03, 7.11},
    {4, 3.44, 5573.14},
    {3, 5.14, 796.30},
    {3, 6.05, 5507.55},
    {3, 1.19, 242.73},
    {3, 6.12, 529.69},
    {3, 0.31, 398.15},
    {3, 2.28, 553.57},
    {2, 4.38, 5223.69},
    {2, 3.75, 0.98},
};
constexpr Term L3[] = {
    {289, 5.844, 6283.076}, {35, 0, 0},        {17, 5.49, 12566.15}, {3, 5.20, 155.42},
    {1, 4.72, 3.52},        {1, 5.30, 18849.23}, {1, 5.97, 242.73},
};
constexpr Term L4[] = {{114, 3.142, 0}, {8, 4.13, 6283.08}, {1, 3.84, 12566.15}};
constexpr Term L5[] = {{1, 3.14, 0}};

template <size_t N>
double Series(const Term (&terms)[N], double tau) {
    double sum = 0;
    for (const Term& t : terms) sum += t.a * std::cos(t.b + t.c * tau);
    return sum;
}

double Reduce360(double deg) {
    deg = std::fmod(deg, 360.0);
    return deg < 0 ? deg + 360.0 : deg;
}

// (a − b) folded into (−180, 180].
double Difference(double a, double b) {
    double d = std::fmod(a - b, 360.0);
    if (d <= -180) d += 360;
    if (d > 180) d -= 360;
    return d;
}

struct Civil {
    int year, month, day;
};

// The Gregorian date of a Julian day number (noon to noon).
Civil FromJdn(long jdn) {
    Civil out{};
    DateOfDayNumber(jdn, out.year, out.month, out.day);
    return out;
}

long Jdn(int year, int month, int day) {
    return static_cast<long>(JulianDay(static_cast<int16_t>(year), static_cast<int16_t>(month),
                                       static_cast<int16_t>(day)) +
                             0.5);
}

// 0 Sunday … 6 Saturday.
int Weekday(int year, int month, int day) { return static_cast<int>((Jdn(year, month, day) + 1) % 7); }

// The day of the month of the n-th Monday.
int NthMonday(int year, int month, int n) {
    const int first = Weekday(year, month, 1);
    return 1 + (8 - first) % 7 + 7 * (n - 1);
}

// The day of the month, in Japan Standard Time, on which the sun's
// apparent longitude reaches the target.
int JstDayOf(int year, double target) {
    const double jdUt = SolarLongitudeInstant(year, target);
    return FromJdn(static_cast<long>(std::floor(jdUt + 9.0 / 24.0 + 0.5))).day;
}

// The equinox days of the last year asked for: the holiday rules ask for
// the same year many times in a row.
int EquinoxDay(int year, bool autumn) {
    struct Cache {
        int year = 0, vernal = 0, autumnal = 0;
    };
    thread_local Cache cache;
    if (cache.year != year) cache = {year, JstDayOf(year, 0.0), JstDayOf(year, 180.0)};
    return autumn ? cache.autumnal : cache.vernal;
}

int Key(int year, int month, int day) { return year * 10000 + month * 100 + day; }

constexpr int LawStart = 19480720;          // the law on national holidays
constexpr int SubstituteStart = 19730412;   // 振替休日 for a holiday on a Sunday
constexpr int SubstituteRule2007 = 20070101;  // …the next day that is no holiday
constexpr int CitizensStart = 19851227;     // 国民の休日 between two holidays

// A national holiday proper (国民の祝日), including the two days of 2019
// that their own law counts as such. These are the days the substitute
// and citizens' holiday rules look at.
std::string_view NationalHoliday(int y, int m, int d) {
    if (Key(y, m, d) < LawStart) return {};
    switch (m) {
        case 1:
            if (d == 1) return "元日";
            if (y < 2000 ? d == 15 : d == NthMonday(y, 1, 2)) return "成人の日";
            break;
        case 2:
            if (d == 11 && y >= 1967) return "建国記念の日";
            if (d == 23 && y >= 2020) return "天皇誕生日";
            break;
        case 3:
            if (d == EquinoxDay(y, false)) return "春分の日";
            break;
        case 4:
            if (d == 29) return y <= 1988 ? "天皇誕生日" : (y <= 2006 ? "みどりの日" : "昭和の日");
            break;
        case 5:
            if (d == 3) return "憲法記念日";
            if (d == 4 && y >= 2007) return "みどりの日";
            if (d == 5) return "こどもの日";
            if (d == 1 && y == 2019) return "休日（祝日扱い）";
            break;
        case 7:
            if (y == 2020) {
                if (d == 23) return "海の日";
                if (d == 24) return "スポーツの日";
            } else if (y == 2021) {
                if (d == 22) return "海の日";
                if (d == 23) return "スポーツの日";
            } else if (y >= 1996 && (y <= 2002 ? d == 20 : d == NthMonday(y, 7, 3))) {
                return "海の日";
            }
            break;
        case 8:
            if (y >= 2016 && d == (y == 2020 ? 10 : (y == 2021 ? 8 : 11))) return "山の日";
            break;
        case 9:
            if (y >= 1966 && (y <= 2002 ? d == 15 : d == NthMonday(y, 9, 3))) return "敬老の日";
            if (d == EquinoxDay(y, true)) return "秋分の日";
            break;
        case 10:
            if (y >= 1966 && y <= 1999 && d == 10) return "体育の日";
            if (y >= 2000 && y <= 2019 && d == NthMonday(y, 10, 2)) return "体育の日";
            if (y >= 2022 && d == NthMonday(y, 10, 2)) return "スポーツの日";
            if (y == 2019 && d == 22) return "休日（祝日扱い）";
            break;
        case 11:
            if (d == 3) return "文化の日";
            if (d == 23) return "勤労感謝の日";
            break;
        case 12:
            if (d == 23 && y >= 1989 && y <= 2018) return "天皇誕生日";
            break;
        default:
            break;
    }
    return {};
}

// Days made holidays (休日) by laws of their own, which are not national
// holidays for the other rules.
std::string_view SpecialHoliday(int key) {
    switch (key) {
        case 19590410: return "結婚の儀";
        case 19890224: return "大喪の礼";
        case 19901112: return "即位礼正殿の儀";
        case 19930609: return "結婚の儀";
        default: return {};
    }
}

constexpr std::string_view Rest = "休日";

}  // namespace

double SunApparentLongitudeTT(double jde) {
    const double tau = (jde - J2000) / 365250.0;
    const double L =
        (Series(L0, tau) +
         tau * (Series(L1, tau) + tau * (Series(L2, tau) + tau * (Series(L3, tau) + tau * (Series(L4, tau) +
                                                                                        tau * Series(L5, tau)))))) /
        1e8;
    // Geometric longitude of the sun, degrees.
    double sun = std::fmod(L, TwoPi) * DegPerRad + 180.0;
    const double T = tau * 10.0;
    // To the FK5 system.
    sun -= 0.09033 / 3600.0;
    // Nutation in longitude (the four largest terms).
    const double omega = (125.04452 - 1934.136261 * T) * RadPerDeg;
    const double lSun = (280.4665 + 36000.7698 * T) * RadPerDeg;
    const double lMoon = (218.3165 + 481267.8813 * T) * RadPerDeg;
    const double dPsi = -17.20 * std::sin(omega) - 1.32 * std::sin(2 * lSun) - 0.23 * std::sin(2 * lMoon) +
                        0.21 * std::sin(2 * omega);
    // Aberration, with the Earth's distance from its mean anomaly.
    const double M = (357.52911 + 35999.05029 * T) * RadPerDeg;
    const double R = 1.000140 - 0.016708 * std::cos(M) - 0.000139 * std::cos(2 * M);
    sun += (dPsi - 20.4898 / R) / 3600.0;
    return Reduce360(sun);
}

double DeltaTSeconds(double y) {
    if (y >= 1900 && y < 1920) {
        const double t = y - 1900;
        return -2.79 + 1.494119 * t - 0.0598939 * t * t + 0.0061966 * t * t * t - 0.000197 * t * t * t * t;
    }
    if (y >= 1920 && y < 1941) {
        const double t = y - 1920;
        return 21.20 + 0.84493 * t - 0.076100 * t * t + 0.0020936 * t * t * t;
    }
    if (y >= 1941 && y < 1961) {
        const double t = y - 1950;
        return 29.07 + 0.407 * t - t * t / 233 + t * t * t / 2547;
    }
    if (y >= 1961 && y < 1986) {
        const double t = y - 1975;
        return 45.45 + 1.067 * t - t * t / 260 - t * t * t / 718;
    }
    if (y >= 1986 && y < 2005) {
        const double t = y - 2000;
        return 63.86 + 0.3345 * t - 0.060374 * t * t + 0.0017275 * t * t * t + 0.000651814 * t * t * t * t +
               0.00002373599 * t * t * t * t * t;
    }
    if (y >= 2005 && y < 2050) {
        const double t = y - 2000;
        return 62.92 + 0.32217 * t + 0.005589 * t * t;
    }
    const double u = (y - 1820) / 100;
    if (y >= 2050 && y < 2150) return -20 + 32 * u * u - 0.5628 * (2150 - y);
    return -20 + 32 * u * u;
}

double SolarLongitudeInstant(int year, double target) {
    // Start from the mean date (20 March plus the fraction of a tropical
    // year), then Newton steps with the sun's mean motion.
    double jd = JulianDay(static_cast<int16_t>(year), 3, 20) + Reduce360(target) / 360.0 * 365.2422;
    const double deltaT = DeltaTSeconds(year + (jd - JulianDay(static_cast<int16_t>(year), 1, 1)) / 365.25) / 86400.0;
    for (int i = 0; i < 20; ++i) {
        const double step = -Difference(SunApparentLongitudeTT(jd + deltaT), target) / (360.0 / 365.2422);
        jd += step;
        if (std::abs(step) < 1e-7) break;
    }
    return jd;
}

int VernalEquinoxDay(int year) { return JstDayOf(year, 0.0); }
int AutumnalEquinoxDay(int year) { return JstDayOf(year, 180.0); }

std::string_view JapaneseHoliday(int y, int m, int d) {
    if (!IsValidDate(y, m, d)) return {};
    const int key = Key(y, m, d);
    if (key < LawStart) return {};
    if (std::string_view name = NationalHoliday(y, m, d); !name.empty()) return name;
    if (std::string_view name = SpecialHoliday(key); !name.empty()) return name;

    const long jdn = Jdn(y, m, d);
    auto national = [](long n) {
        const Civil c = FromJdn(n);
        return c.year >= 1 && !NationalHoliday(c.year, c.month, c.day).empty();
    };
    auto keyOf = [](long n) {
        const Civil c = FromJdn(n);
        return Key(c.year, c.month, c.day);
    };
    auto sunday = [](long n) { return (n + 1) % 7 == 0; };

    // 振替休日: the day after a national holiday on a Sunday (1973); since
    // 2007 the first day after it that is no national holiday.
    for (long n = jdn - 1; national(n); --n) {
        if (!sunday(n)) continue;
        const int k = keyOf(n);
        if (k >= SubstituteRule2007 || (k >= SubstituteStart && n == jdn - 1)) return Rest;
        break;
    }
    // 国民の休日: a day between two national holidays (until 2006 not a
    // Sunday; a substitute holiday was found above).
    if (key >= CitizensStart && national(jdn - 1) && national(jdn + 1) && (key >= SubstituteRule2007 || !sunday(jdn)))
        return Rest;
    return {};
}

}  // namespace varnokel
