#include "lunar_calendar.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <mutex>
#include <vector>
#include <cstdint>
#include <numbers>

#include "angles.h"
#include "holidays.h"

namespace varnokel {

namespace {

constexpr double RadPerDeg = std::numbers::pi / 180.0;
constexpr double SynodicMonth = 29.530588861;
constexpr double JstHours = 9.0;

double SinDeg(double deg) { return std::sin(std::fmod(deg, 360.0) * RadPerDeg); }

// The decimal year of a Julian day, for ΔT.
double DecimalYear(double jd) { return 2000.0 + (jd - 2451545.0) / 365.2425; }

long Jdn(int year, int month, int day) {
    return static_cast<long>(std::floor(JulianDay(static_cast<int16_t>(year), static_cast<int16_t>(month),
                                                  static_cast<int16_t>(day)) +
                                        0.5));
}

// The JST civil day (as a Julian day number) that holds the new moon k.
long NewMoonDay(int k) { return static_cast<long>(std::floor(NewMoonJdUt(k) + JstHours / 24.0 + 0.5)); }

// The sun's apparent longitude at 0:00 JST of a civil day.
double SunAtJstMidnight(long jdn) {
    const double jdUt = static_cast<double>(jdn) - 0.5 - JstHours / 24.0;
    return SunApparentLongitudeTT(jdUt + DeltaTSeconds(DecimalYear(jdUt)) / 86400.0);
}

// A lunation as the calendar sees it: its first and its next month's
// first JST day, and the principal terms (multiples of 30°) the sun
// reaches within it.
struct Month {
    int k = 0;
    long first = 0, next = 0;
    double sunAtFirst = 0, sunAtNext = 0;
    bool HoldsPrincipalTerm() const {
        return std::floor(sunAtFirst / 30.0) != std::floor(sunAtNext / 30.0);
    }
};

Month MonthOf(int k) {
    Month m;
    m.k = k;
    m.first = NewMoonDay(k);
    m.next = NewMoonDay(k + 1);
    m.sunAtFirst = SunAtJstMidnight(m.first);
    m.sunAtNext = SunAtJstMidnight(m.next);
    return m;
}

// The month holds 冬至 when the sun reaches 270° within [first, next).
bool HoldsWinterSolstice(const Month& m) {
    double span = m.sunAtNext - m.sunAtFirst;
    if (span < 0) span += 360.0;
    double from = 270.0 - m.sunAtFirst;
    if (from < 0) from += 360.0;
    return from < span;
}

}  // namespace

double NewMoonJde(int kIndex) {
    const double k = kIndex;
    const double T = k / 1236.85;
    const double T2 = T * T, T3 = T2 * T, T4 = T3 * T;
    const double jde = 2451550.09766 + SynodicMonth * k + 0.00015437 * T2 - 0.000000150 * T3 + 0.00000000073 * T4;
    const double E = 1.0 - 0.002516 * T - 0.0000074 * T2;
    const double M = 2.5534 + 29.10535670 * k - 0.0000014 * T2 - 0.00000011 * T3;
    const double Mp = 201.5643 + 385.81693528 * k + 0.0107582 * T2 + 0.00001238 * T3 - 0.000000058 * T4;
    const double F = 160.7108 + 390.67050284 * k - 0.0016118 * T2 - 0.00000227 * T3 + 0.000000011 * T4;
    const double Om = 124.7746 - 1.56375588 * k + 0.0020672 * T2 + 0.00000215 * T3;
    double c = -0.40720 * SinDeg(Mp) + 0.17241 * E * SinDeg(M) + 0.01608 * SinDeg(2 * Mp) +
               0.01039 * SinDeg(2 * F) + 0.00739 * E * SinDeg(Mp - M) - 0.00514 * E * SinDeg(Mp + M) +
               0.00208 * E * E * SinDeg(2 * M) - 0.00111 * SinDeg(Mp - 2 * F) - 0.00057 * SinDeg(Mp + 2 * F) +
               0.00056 * E * SinDeg(2 * Mp + M) - 0.00042 * SinDeg(3 * Mp) + 0.00042 * E * SinDeg(M + 2 * F) +
               0.00038 * E * SinDeg(M - 2 * F) - 0.00024 * E * SinDeg(2 * Mp - M) - 0.00017 * SinDeg(Om) -
               0.00007 * SinDeg(Mp + 2 * M) + 0.00004 * SinDeg(2 * Mp - 2 * F) + 0.00004 * SinDeg(3 * M) +
               0.00003 * SinDeg(Mp + M - 2 * F) + 0.00003 * SinDeg(2 * Mp + 2 * F) -
               0.00003 * SinDeg(Mp + M + 2 * F) + 0.00003 * SinDeg(Mp - M + 2 * F) -
               0.00002 * SinDeg(Mp - M - 2 * F) - 0.00002 * SinDeg(3 * Mp + M) + 0.00002 * SinDeg(4 * Mp);
    // The planetary arguments.
    constexpr struct {
        double a, b, amp;
    } planetary[] = {
        {251.88, 0.016321, 0.000165}, {251.83, 26.651886, 0.000164}, {349.42, 36.412478, 0.000126},
        {84.66, 18.206239, 0.000110},  {141.74, 53.303771, 0.000062}, {207.14, 2.453732, 0.000060},
        {154.84, 7.306860, 0.000056},  {34.52, 27.261239, 0.000047},  {207.19, 0.121824, 0.000042},
        {291.34, 1.844379, 0.000040},  {161.72, 24.198154, 0.000037}, {239.56, 25.513099, 0.000035},
        {331.55, 3.592518, 0.000023},
    };
    c += 0.000325 * SinDeg(299.77 + 0.107408 * k - 0.009173 * T2);
    for (const auto& p : planetary) c += p.amp * SinDeg(p.a + p.b * k);
    return jde + c;
}

double NewMoonJdUt(int k) {
    const double jde = NewMoonJde(k);
    return jde - DeltaTSeconds(DecimalYear(jde)) / 86400.0;
}

namespace {

// The civil day as a Julian day number, or nothing for a date outside
// 1900–2100 or one that does not exist.
std::optional<long> CalendarDay(int year, int month, int day) {
    if (year < LunarFirstYear || year > LunarLastYear || month < 1 || month > 12 || day < 1) return std::nullopt;
    const long jdn = Jdn(year, month, day);
    int y = 0, m = 0, d = 0;
    DateOfDayNumber(jdn, y, m, d);
    if (y != year || m != month || d != day) return std::nullopt;
    return jdn;
}

// The lunation that holds a JST day.
int LunationOf(long jdn) {
    int k = static_cast<int>(std::floor((static_cast<double>(jdn) - 2451550.1) / SynodicMonth));
    while (NewMoonDay(k + 1) <= jdn) ++k;
    while (NewMoonDay(k) > jdn) --k;
    return k;
}

// The month and day of a day in lunation k, given the 冬至 month a at or
// before it and the leap month (or a lunation past the span for none).
LunarDate DateInSpan(long jdn, long monthFirst, int k, int a, int leapK, int civilYear, int civilMonth) {
    int n = k - a;
    if (k >= leapK) --n;
    LunarDate out;
    out.leap = (k == leapK);
    out.month = (11 + n - 1) % 12 + 1;
    out.day = static_cast<int>(jdn - monthFirst) + 1;
    // Months 11 and 12 that run into January and February belong to the
    // year before.
    out.year = (out.month >= 11 && civilMonth <= 2) ? civilYear - 1 : civilYear;
    return out;
}

// The months from one 冬至 month up to (not including) the next, each
// worked out once: the span of days a lookup serves.
struct WinterSpan {
    int a = 0;                // the lunation of the 冬至 month
    int leapK = 0;            // the leap month's lunation, or past the span
    std::vector<long> first;  // the first day of each month a, a+1, …, and of the next 冬至 month
    bool Holds(long jdn) const { return first.front() <= jdn && jdn < first.back(); }
};

WinterSpan SpanHolding(long jdn) {
    // Each lunation is worked out once while the span is found.
    std::map<int, Month> months;
    auto monthOf = [&](int k) -> const Month& {
        auto it = months.find(k);
        if (it == months.end()) it = months.emplace(k, MonthOf(k)).first;
        return it->second;
    };
    const int k = LunationOf(jdn);
    int a = k;
    while (!HoldsWinterSolstice(monthOf(a))) --a;
    int b = a + 1;
    while (!HoldsWinterSolstice(monthOf(b))) ++b;
    WinterSpan span;
    span.a = a;
    span.leapK = b;
    if (b - a == 13) {
        for (int j = a + 1; j < b; ++j) {
            if (!monthOf(j).HoldsPrincipalTerm()) {
                span.leapK = j;
                break;
            }
        }
    }
    for (int j = a; j <= b; ++j) span.first.push_back(monthOf(j).first);
    return span;
}

// The spans met so far: at most the two centuries' two hundred-odd, a few
// kilobytes, so they are kept for the program's life, one set for every
// thread (a span, once made, never moves). Each thread remembers the span it
// used last.
const WinterSpan& CachedSpan(long jdn) {
    thread_local const WinterSpan* last = nullptr;
    if (last != nullptr && last->Holds(jdn)) return *last;
    static std::mutex lock;
    static std::map<long, WinterSpan> spans;  // by each span's first day
    const std::lock_guard<std::mutex> hold(lock);
    auto it = spans.upper_bound(jdn);
    if (it != spans.begin() && std::prev(it)->second.Holds(jdn)) {
        last = &std::prev(it)->second;
        return *last;
    }
    WinterSpan span = SpanHolding(jdn);
    const long key = span.first.front();
    last = &spans.emplace(key, std::move(span)).first->second;
    return *last;
}

}  // namespace

std::optional<LunarDate> LunarDateOf(int year, int month, int day) {
    const std::optional<long> jdn = CalendarDay(year, month, day);
    if (!jdn) return std::nullopt;
    const WinterSpan& span = CachedSpan(*jdn);
    // The month holding the day: the last one that begins on or before it.
    const auto next = std::upper_bound(span.first.begin(), span.first.end(), *jdn);
    const int i = static_cast<int>(next - span.first.begin()) - 1;
    return DateInSpan(*jdn, span.first[static_cast<size_t>(i)], span.a + i, span.a, span.leapK, year, month);
}

std::optional<LunarDate> LunarDateOfComputed(int year, int month, int day) {
    const std::optional<long> jdn = CalendarDay(year, month, day);
    if (!jdn) return std::nullopt;
    const int k = LunationOf(*jdn);
    const long first = NewMoonDay(k);

    // The 冬至 month at or before it, and the next one.
    int a = k;
    while (!HoldsWinterSolstice(MonthOf(a))) --a;
    int b = a + 1;
    while (!HoldsWinterSolstice(MonthOf(b))) ++b;
    int leapK = b;  // none
    if (b - a == 13) {
        for (int j = a + 1; j < b; ++j) {
            if (!MonthOf(j).HoldsPrincipalTerm()) {
                leapK = j;
                break;
            }
        }
    }
    return DateInSpan(*jdn, first, k, a, leapK, year, month);
}

std::string_view LunarTideKind(int lunarDay) {
    static constexpr struct {
        int upTo;
        std::string_view name;
    } bands[] = {{2, "大潮"},  {6, "中潮"},  {9, "小潮"},  {10, "長潮"}, {11, "若潮"}, {13, "中潮"}, {17, "大潮"},
                 {21, "中潮"}, {24, "小潮"}, {25, "長潮"}, {26, "若潮"}, {28, "中潮"}, {30, "大潮"}};
    if (lunarDay < 1) return {};
    for (const auto& b : bands)
        if (lunarDay <= b.upTo) return b.name;
    return {};
}

std::string LunarMonthDay(const std::optional<LunarDate>& date) {
    if (!date) return {};
    return std::string(date->leap ? "閏" : "") + std::to_string(date->month) + "月" + std::to_string(date->day) + "日";
}

std::string LunarDateText(const std::optional<LunarDate>& date) { return date ? "旧暦 " + LunarMonthDay(date) : "旧暦 ―"; }

std::string LunarDateShort(const std::optional<LunarDate>& date) {
    if (!date) return {};
    return std::string(date->leap ? "閏" : "") + std::to_string(date->month) + "/" + std::to_string(date->day);
}

}  // namespace varnokel
