#include "astro.h"

#include <immintrin.h>

#include <cmath>
#include <limits>

#include "angles.h"
#include "arguments.h"
#include "portfile.h"
#include "tide.h"
#include "turns.h"

namespace varnokel {

namespace {

constexpr double Obliquity = 23.44;        // degrees
constexpr double CrossingTolerance = 0.0001;  // radians of altitude
// Regula falsi on a smooth bracket settles in a few steps, or a few hundred
// when one end stays fixed on a strongly curved function; a bracket around
// a jump never settles, so the loop stops here with the best value seen.
constexpr int CrossingStepLimit = 1000;
constexpr double MoonEccentricity = 0.05488;
constexpr double MoonSemiMajorAxis = 60.268;  // earth radii
constexpr double MoonInclination = 5.13;       // degrees
constexpr double SynodicMonth = 29.5305;       // days
constexpr int KeplerStepLimit = 100;
constexpr int MeridianStepLimit = 10;

double CenturiesOf(double dayNumber, double hours) { return (dayNumber + hours / 24.0) / 36525.0; }

// The port as the altitude formulae use it, the sine and cosine of its
// latitude worked out once for all the altitudes of a day.
struct Site {
    double sinLat, cosLat;
    double lonRad;
};
Site SiteOf(const TideState& st) { return {std::sin(st.LatRad), std::cos(st.LatRad), st.LonRad}; }

// Where an angle is only needed for its sine and cosine, it is kept as that
// pair (a turn, turns.h) instead of taking an arc tangent and then its sine
// and cosine again. A direction need not even be of length one where what
// is worked out of it does not depend on its length (an arc tangent of a
// ratio, the altitude below): then the point (x, y) itself stands for it.

// The formulae add their own pi (3.141593, a little above the true one) for
// each half turn of an arc tangent; a direction given by its cosine and sine
// carries the same excess, turned by these.
constexpr double PiExcess = Pi - 3.14159265358979323846;
constexpr Turn ExcessTurn(double k) {
    const double a = k * PiExcess;  // below 1e-6: two terms of each series suffice
    return {1.0 - a * a / 2, a - a * a * a / 6};
}
constexpr Turn QuarterTurnExcess = ExcessTurn(0.5), HalfTurnExcess = ExcessTurn(1), FullTurnExcess = ExcessTurn(2);

// The direction of AngleOfXY(y, x) * Rad: the point (x, y), with the
// formulae's excess for the left half and the lower right quarter.
Turn DirectionOf(double y, double x) {
    if (x == 0.0) return TurnOf(AngleOfXY(y, x) * Rad);  // along the y axis, or no direction at all
    const Turn t{x, y};
    if (x < 0) return Plus(t, HalfTurnExcess);
    if (y <= 0) return Plus(t, FullTurnExcess);
    return t;
}

// Ecliptic coordinates (the latitude by its cosine and sine, the longitude
// as a turn) to the sine of the declination and the hour angle H = Theta -
// right ascension (Theta the sidereal time plus the longitude, as a turn).
// The right ascension's direction (X, Y) is of length cos(declination), so
// (cos H, sin H) times cos(declination), which is what the altitude needs,
// comes without a square root; the right ascension atan(Y / X) carries the
// excess of half a turn for X < 0, and is +-Pi/2 on the y axis.
struct HourAngle {
    double sinDec;
    Turn cosDecH;  // (cos H, sin H) cos(declination)
};
// The direction of ecliptic coordinates (the latitude by its cosine and
// sine, the longitude as a turn) in equatorial axes.
struct Equatorial3 {
    double X, Y, Z;
};
Equatorial3 EquatorialAxes(double cosBeta, double sinBeta, Turn lambda) {
    const double e = Obliquity * Rad;
    return {cosBeta * lambda.c, cosBeta * std::cos(e) * lambda.s - sinBeta * std::sin(e),
            sinBeta * std::cos(e) + cosBeta * std::sin(e) * lambda.s};
}

HourAngle HourAngleOf(double cosBeta, double sinBeta, Turn lambda, Turn theta) {
    const auto [X, Y, Z] = EquatorialAxes(cosBeta, sinBeta, lambda);
    Turn h = Minus(theta, Turn{X, Y});
    if (X < 0)
        h = Minus(h, HalfTurnExcess);
    else if (X == 0.0)
        h = Y >= 0 ? Minus(h, QuarterTurnExcess) : Plus(h, QuarterTurnExcess);
    return {Z, h};
}

// The altitude for a declination and an hour angle given as above.
double AltitudeOf(const Site& site, const HourAngle& a) {
    double X = -a.cosDecH.s;
    double Y = a.sinDec * site.cosLat - site.sinLat * a.cosDecH.c;
    double num = a.sinDec * site.sinLat + site.cosLat * a.cosDecH.c;
    double den = std::sqrt(X * X + Y * Y);
    if (den == 0.0) return num >= 0 ? Pi / 2 : -Pi / 2;  // in the zenith or the nadir
    return std::atan(num / den);
}

// The right ascension atan(Y / X) in radians (half a turn more for X < 0).
double RightAscensionOf(const Equatorial3& v) {
    if (v.X == 0.0) return v.Y >= 0 ? Pi / 2 : -Pi / 2;  // straight up or down the y axis
    double ra = std::atan(v.Y / v.X);
    if (v.X < 0) ra += Pi;
    return ra;
}

// Ecliptic to equatorial with the latitude given by its cosine and sine.
Equatorial EquatorialOf(double cosBeta, double sinBeta, double lambda) {
    const Equatorial3 v = EquatorialAxes(cosBeta, sinBeta, TurnOf(lambda));
    return {RightAscensionOf(v), std::atan(v.Z / std::sqrt(v.X * v.X + v.Y * v.Y))};
}

// Sidereal time plus the port's longitude, as a turn.
Turn ThetaOf(const Site& site, double T, double hours) { return TurnOf(SiderealTime(T, hours) * Rad + site.lonRad); }

double SunAltitudeAt(const Site& site, double dayNumber, double hours) {
    double T = CenturiesOf(dayNumber, hours);
    return AltitudeOf(site, HourAngleOf(1.0, 0.0, TurnOf(SunLongitude(T) * Rad), ThetaOf(site, T, hours)));
}

MoonAlt MoonAltitudeAt(const Site& site, double dayNumber, double hours) {
    double T = CenturiesOf(dayNumber, hours);
    MoonPos p = MoonPosition(T);
    MoonAlt a{};
    a.h0 = p.parallax - 0.2725 * p.parallax - 0.57 * Rad;
    const Turn beta = TurnOf(p.lat);
    a.altitude = AltitudeOf(site, HourAngleOf(beta.c, beta.s, TurnOf(p.lon), ThetaOf(site, T, hours)));
    return a;
}

// Regula falsi on any function of the hour (see RefineCrossing).
template <class F>
double Refine(const F& f, double t1, double f1, double t2, double f2) {
    // Without a step limit a bracket around a jump (or a pole) would be
    // worked on for ever; the limit is far above what a continuous bracket
    // needs, and the closest value seen (the latest on a tie) is returned.
    double best = t1;
    double bestValue = std::numeric_limits<double>::infinity();
    for (int step = 0; step < CrossingStepLimit; ++step) {
        if (f2 == f1) break;  // both ends on zero: nothing to interpolate
        double t = t1 - f1 * (t2 - t1) / (f2 - f1);
        double v = f(t);
        if (std::fabs(v) < CrossingTolerance) return t;
        if (std::fabs(v) <= bestValue) {
            bestValue = std::fabs(v);
            best = t;
        }
        if (f2 * v > 0) {
            t2 = t;
            f2 = v;
        } else {
            t1 = t;
            f1 = v;
        }
    }
    return best;
}

// The sun's crossing of targetAltitude in the twelve hours from
// startZoneHour, from the sun's altitudes at that hour and 6 and 12 hours
// later (the edges of its two windows).
double SunCrossing(const Site& site, double dayNumber, double w0, const double edges[3], double targetAltitude) {
    auto f = [&](double t) { return SunAltitudeAt(site, dayNumber, t) - targetAltitude; };
    for (int k = 0; k < 2; ++k) {
        const double w = k == 0 ? w0 : w0 + 6.0;
        double f1 = edges[k] - targetAltitude;
        double f2 = edges[k + 1] - targetAltitude;
        if (f1 * f2 <= 0) return Refine(f, w, f1, w + 6.0, f2);
    }
    return NoEvent;
}

}  // namespace

// ---------------------------------------------------------------- sun

double SunLongitude(double T) {
    double a = 36000.77 * T;
    a = a - 360.0 * std::floor(a / 360.0);
    a = a + 357.53;  // mean anomaly, deliberately not reduced again
    double L = a - (77.06 - 1.91 * TurnOf(a * Rad).s);
    return Norm360(L);
}

Equatorial EclipticToEquatorial(double lambda, double beta) {
    return EquatorialOf(std::cos(beta), std::sin(beta), lambda);
}

double SiderealTime(double T, double hours) { return Norm360(36000.7695 * T + 100.4604 + 15.0 * hours); }

double HorizontalCoordinates(const TideState& st, double declination, double hourAngle) {
    const double c = std::cos(declination);
    return AltitudeOf(SiteOf(st), {std::sin(declination), {c * std::cos(hourAngle), c * std::sin(hourAngle)}});
}

double SunAltitude(const TideState& st, double dayNumber, double hours) {
    return SunAltitudeAt(SiteOf(st), dayNumber, hours);
}

double RefineCrossing(const std::function<double(double)>& f, double t1, double f1, double t2, double f2) {
    return Refine(f, t1, f1, t2, f2);
}

double SunEventSearch(const TideState& st, double dayNumber, int16_t zoneHours, double startZoneHour,
                      double targetAltitude) {
    const Site site = SiteOf(st);
    const double w0 = startZoneHour - zoneHours;
    const double edges[3] = {SunAltitudeAt(site, dayNumber, w0), SunAltitudeAt(site, dayNumber, w0 + 6.0),
                             SunAltitudeAt(site, dayNumber, w0 + 6.0 + 6.0)};
    return SunCrossing(site, dayNumber, w0, edges, targetAltitude);
}

void SunEvents(const TideState& st, double dayNumber, int16_t zoneHours, SunEventTimes& times) {
    struct Search {
        int slot;
        double startZoneHour;
        double altitude;  // degrees
    };
    static constexpr Search searches[] = {{0, 0, -18}, {1, 0, -6}, {2, 0, -0.9},
                                          {4, 12, -0.9}, {5, 12, -6}, {6, 12, -18}};
    // The six searches share their window edges, zone hours 0, 6, 12, 18
    // and 24: the sun's altitude there is worked out once.
    const Site site = SiteOf(st);
    double edges[5];
    for (int k = 0; k < 5; ++k) edges[k] = SunAltitudeAt(site, dayNumber, 6.0 * k - zoneHours);
    for (const Search& s : searches) {
        const double w0 = s.startZoneHour - zoneHours;
        times[s.slot] = SunCrossing(site, dayNumber, w0, edges + (s.startZoneHour == 0 ? 0 : 2), s.altitude * Rad);
    }
}

double SunTransit(const TideState& st, double dayNumber) {
    double lonH = st.LonRad * Deg / 15.0;
    double t0 = 12.0 - lonH;  // UT hour of local mean noon
    double T = CenturiesOf(dayNumber, t0);
    double lambda = SunLongitude(T) * Rad;
    Equatorial q = EquatorialOf(1.0, 0.0, lambda);
    double theta = SiderealTime(T, t0);
    double alphaDeg = q.ra * Deg;
    double H = Norm360(theta - alphaDeg) + st.LonRad * Deg;
    if (H > 180) H -= 360;
    if (H < -180) H += 360;
    return t0 - H / 15.0;
}

// ---------------------------------------------------------------- moon

namespace {
// The moon's place: with its latitude and parallax, or the longitude alone
// (for the phase times). The sines of the small periodic terms come from the
// turns of D, Ms and M by the angle-sum rules; Kepler's equation is solved by
// the same fixed-point steps as ever, the sine of each new E turned on from
// the last by the step between them.
template <bool Whole>
MoonPos MoonPlace(double T) {
    const double Omega = Norm360(125.045 - 1934.136 * T);  // stays in degrees
    double w = Norm360(318.309 + 6003.15 * T) * Rad;
    const double M0 = Norm360(134.963 + 477198.868 * T) * Rad;
    const double D = Norm360(297.85 + 445267.112 * T) * Rad;
    const double Ms = Norm360(357.529 + 35999.05 * T) * Rad;
    const double e = MoonEccentricity;

    const Turn d1 = TurnOf(D), d2 = Twice(d1), ms = TurnOf(Ms);
    double M = M0 + 0.01026 * d2.s;
    Turn m = Advanced(TurnOf(M0), M - M0, M0);
    double before = M;
    M = M + 0.0216 * Minus(d2, m).s;  // sin(2D - M)
    M = M - 0.01124 * ms.s;
    m = Advanced(m, M - before, before);
    w = w + 0.00801 * ms.s;

    // Kepler's equation by fixed-point steps (contracting for e < 1).
    double E = M;
    Turn te = m;
    for (int step = 0; step < KeplerStepLimit; ++step) {
        double next = M + e * te.s;
        bool settled = !(std::fabs(next - E) > 0.0001);
        te = Advanced(te, next - E, E);
        E = next;
        if (settled) break;
    }

    double x = MoonSemiMajorAxis * (te.c - e);
    double y = MoonSemiMajorAxis * std::sqrt(1 - e * e) * te.s;
    MoonPos pos{};
    const Turn tw = TurnOf(w);
    const Turn u = Plus(DirectionOf(y, x), tw);  // v + w, of length r: A, B and C are used only in ratios
    const double i = MoonInclination * Rad;
    double A = u.c;
    double B = std::cos(i) * u.s;
    const Turn dm = Minus(d2, m);  // 2D - M
    if constexpr (Whole) {
        double r = std::sqrt(x * x + y * y);
        pos.parallax = 1.0 / r;
        double C = std::sin(i) * u.s;
        pos.lat = std::atan(C / std::sqrt(B * B + A * A)) + 0.0025 * Minus(dm, tw).s;  // sin(2D - w - M)
    }
    double lon = Omega * Rad + AngleOfXY(B, A) * Rad - 0.00061 * d1.s + 0.0008 * Minus(d2, ms).s +
                 0.001 * Minus(dm, ms).s;
    pos.lon = Norm2Pi(lon);
    return pos;
}
}  // namespace

MoonPos MoonPosition(double T) { return MoonPlace<true>(T); }

double RefinePhaseTime(double d, double target, int steps) {
    for (int n = 0; n < steps; ++n) {
        double T = d / 36525.0;
        double lm = MoonPlace<false>(T).lon * Deg;
        double ls = SunLongitude(T);
        double c = Signed180(lm - ls - target) * SynodicMonth / 360.0;
        d = d - c;
    }
    return d;
}

namespace {
// The moon's lead over the sun, single precision, in [0, 360].
float LeadOverSun(float moonLon, float sunLon) {
    float k = moonLon - sunLon;
    if (k < 0) k += 360.0f;
    return k;
}

// The new moon before noon (a day number), from the moon's lead then.
double NewMoonBefore(double noon, float moonLon, float sunLon) {
    float k = LeadOverSun(moonLon, sunLon);
    double d = noon - SynodicMonth * k / 360.0;
    return RefinePhaseTime(d, 0, 3);
}

// The phases after the new moon N, as offsets from noon.
void PhasesAfter(double noon, double N, PhaseOffsets& offsets) {
    struct Phase {
        double start;   // days after the new moon
        double target;  // longitude difference, degrees
    };
    static constexpr Phase phases[] = {{7.38, 90}, {14.77, 180}, {22.15, 270}, {SynodicMonth, 0}};
    offsets[0] = noon - N;
    for (int j = 1; j <= 4; ++j) offsets[j] = noon - RefinePhaseTime(N + phases[j - 1].start, phases[j - 1].target, 2);
}
}  // namespace

float MoonAge(double noon, float moonLon, float sunLon) {
    return static_cast<float>(noon - NewMoonBefore(noon, moonLon, sunLon));
}

void MoonPhases(double noon, float moonLon, float sunLon, PhaseOffsets& offsets) {
    PhasesAfter(noon, NewMoonBefore(noon, moonLon, sunLon), offsets);
}

MoonAlt MoonAltitude(const TideState& st, double dayNumber, double hours) {
    return MoonAltitudeAt(SiteOf(st), dayNumber, hours);
}

std::optional<double> MoonMeriPss(const TideState& st, double dayNumber, double& t, int16_t zoneHours,
                                  double& previous) {
    int counter = 0;
    double change = 24;
    double zone = t + zoneHours;
    while (std::fabs(change) > 0.1) {
        ++counter;
        double T = CenturiesOf(dayNumber, t);
        MoonPos p = MoonPosition(T);
        const Turn beta = TurnOf(p.lat);
        const double ra = RightAscensionOf(EquatorialAxes(beta.c, beta.s, TurnOf(p.lon)));
        double H = SignedPi(SiderealTime(T, t) * Rad - ra + st.LonRad) * Deg;
        t = t - H / 15.0;
        zone = t + zoneHours;
        change = t - previous;
        previous = t;
        if (counter > MeridianStepLimit) return std::nullopt;
        if (!std::isfinite(t)) return std::nullopt;
    }
    return zone;
}

double MoonTransit(const TideState& st, double dayNumber, int16_t zoneHours) {
    // The first change is measured from the starting estimate itself: from 0
    // it would end the search after one step whenever that step happened to
    // land within 0.1 h of 0 h UT, minutes short of the meridian.
    double t = 11.0 - st.LonRad * Deg / 15.0;  // 11 h local mean time
    double previous = t;
    std::optional<double> z = MoonMeriPss(st, dayNumber, t, zoneHours, previous);
    if (!z) return NoEvent;
    if (*z >= 0 && *z <= 24) return t;
    t += *z > 24 ? -24.0 : 24.0;
    z = MoonMeriPss(st, dayNumber, t, zoneHours, previous);
    if (!z || *z < 0 || *z > 24) return NoEvent;
    return t;
}

void MoonRiseSet(const TideState& st, double dayNumber, int16_t zoneHours, double& rise, double& set) {
    rise = NoEvent;
    set = NoEvent;
    const Site site = SiteOf(st);
    auto f = [&](double t) {
        MoonAlt a = MoonAltitudeAt(site, dayNumber, t);
        return a.altitude - a.h0;
    };
    // The window ends are shared: each value is computed once.
    double edge[5];
    for (int n = 0; n < 5; ++n) edge[n] = f(6.0 * n - zoneHours);
    for (int n = 0; n < 4; ++n) {
        double w = 6.0 * n - zoneHours;
        double f1 = edge[n], f2 = edge[n + 1];
        if (f1 * f2 <= 0) {
            double t = Refine(f, w, f1, w + 6.0, f2);
            if (f1 > f2)
                set = t;
            else
                rise = t;
        }
    }
}

// ---------------------------------------------------------------- day set-up

void MoonAtNoon(TideState& st) {
    st.LocalNoonUT = 12.0 - st.ZoneHours;
    st.NoonDayNumber = st.DayNumber + st.LocalNoonUT / 24.0;
    double T = st.NoonDayNumber / 36525.0;
    MoonPos p = MoonPosition(T);
    st.MoonLon = static_cast<float>(p.lon * Deg);
    st.MoonLatitude = p.lat;
    st.SunLon = static_cast<float>(SunLongitude(T));
    float difference = st.MoonLon - st.SunLon;
    st.LonDifference = Norm360(difference);
    st.Elongation = ArcCosDeg(std::cos(st.LonDifference * Rad) * std::cos(st.MoonLatitude));
    st.PhaseAngle = 180.0 - st.Elongation - 0.1468 * std::sin(st.Elongation * Rad);
    st.IlluminatedPercent = (1.0 + std::cos(st.PhaseAngle * Rad)) / 2.0 * 100.0;
}

void PrepareWeek(TideState& st, int16_t k) {
    const int16_t year = st.Year, month = st.Month, day = st.Day;
    AddDays(st.Year, st.Month, st.Day, 7 * k);
    DaySetUp(st, st.Year, st.Month, st.Day);
    StationSetUp(st, false);
    MoonAtNoon(st);
    st.Year = year;
    st.Month = month;
    st.Day = day;
}

// ---------------------------------------------------------------- two at once

namespace {
// The AVX2 build works out independent searches two at a time: the sun's
// dawn and dusk searches side by side, moonrise and moonset, the phases in
// pairs, the moon's transit beside the new moon, and the window edges in
// pairs. Each lane does the same operations in the same
// order as the routines above, so each result is the same to the bit; the
// arc tangents, and the rare cases the routines above send elsewhere (an
// angle beyond +-1e5, a point on the y axis), are worked out lane by lane by
// those routines themselves. The lanes are 128 bits wide (wider ones would
// need a stack alignment the Windows build cannot promise).
using V2 = double __attribute__((vector_size(16)));
using M2 = unsigned long long __attribute__((vector_size(16)));
#define VARNOKEL_PAIR [[gnu::always_inline, gnu::target("avx2")]] inline

VARNOKEL_PAIR V2 Both(double a, double b) { return V2{a, b}; }
VARNOKEL_PAIR M2 Bits(V2 v) { return (M2)v; }
VARNOKEL_PAIR V2 Doubles(M2 v) { return (V2)v; }
VARNOKEL_PAIR V2 Abs(V2 v) { return Doubles(Bits(v) & M2{0x7fffffffffffffffULL, 0x7fffffffffffffffULL}); }
// a where the mask is all ones, else b.
VARNOKEL_PAIR V2 Pick(M2 mask, V2 a, V2 b) { return Doubles((Bits(a) & mask) | (Bits(b) & ~mask)); }
// The lanes of a comparison (all ones where it holds) as a mask.
template <class C>
VARNOKEL_PAIR M2 Mask(C comparison) {
    return (M2)comparison;
}
VARNOKEL_PAIR bool Any(M2 m) { return (m[0] | m[1]) != 0; }
VARNOKEL_PAIR bool All(M2 m) { return (m[0] & m[1]) == ~0ULL; }
VARNOKEL_PAIR V2 FloorOf(V2 x) { return (V2)_mm_floor_pd((__m128d)x); }  // exact, as angles_detail::Floor
VARNOKEL_PAIR V2 SquareRoot(V2 x) { return (V2)_mm_sqrt_pd((__m128d)x); }

struct TurnPair {
    V2 c, s;
};
VARNOKEL_PAIR TurnPair PairOf(Turn a, Turn b) { return {Both(a.c, b.c), Both(a.s, b.s)}; }
VARNOKEL_PAIR TurnPair Pick(M2 mask, const TurnPair& a, const TurnPair& b) {
    return {Pick(mask, a.c, b.c), Pick(mask, a.s, b.s)};
}
VARNOKEL_PAIR TurnPair Plus(const TurnPair& a, const TurnPair& b) {
    return {a.c * b.c - a.s * b.s, a.s * b.c + a.c * b.s};
}
VARNOKEL_PAIR TurnPair Plus(const TurnPair& a, Turn b) { return {a.c * b.c - a.s * b.s, a.s * b.c + a.c * b.s}; }
VARNOKEL_PAIR TurnPair Minus(const TurnPair& a, const TurnPair& b) {
    return {a.c * b.c + a.s * b.s, a.s * b.c - a.c * b.s};
}
VARNOKEL_PAIR TurnPair Minus(const TurnPair& a, Turn b) { return {a.c * b.c + a.s * b.s, a.s * b.c - a.c * b.s}; }
VARNOKEL_PAIR TurnPair Twice(const TurnPair& a) { return {a.c * a.c - a.s * a.s, 2.0 * a.s * a.c}; }

VARNOKEL_PAIR V2 Norm360(V2 x) { return x - 360.0 * FloorOf(x / 360.0); }
VARNOKEL_PAIR V2 Norm2Pi(V2 x) { return x - 2.0 * Pi * FloorOf(x / (2.0 * Pi)); }

VARNOKEL_PAIR TurnPair Series(V2 r) {
    const turns_detail::CosSin<V2> t = turns_detail::SeriesOf(r);
    return {t.c, t.s};
}

// TurnOf, lane by lane the same.
VARNOKEL_PAIR TurnPair TurnOf(V2 a) {
    if (!All(Mask(Abs(a) <= 1e5))) return PairOf(varnokel::TurnOf(a[0]), varnokel::TurnOf(a[1]));
    constexpr double TwoOverPi = 0x1.45f306dc9c883p-1;
    constexpr double HalfPi1 = 0x1.921fb544p+0, HalfPi2 = 0x1.0b4611a6p-34, HalfPi3 = 0x1.3198a2e037073p-69;
    constexpr double Rounder = 0x1.8p+52;
    const V2 rounded = a * TwoOverPi + Rounder;
    const V2 k = rounded - Rounder;
    const V2 r = ((a - k * HalfPi1) - k * HalfPi2) - k * HalfPi3;
    const TurnPair t = Series(r);
    // The whole number k sits in the low bits of rounded, k mod 4 in its
    // lowest two.
    const M2 q = Bits(rounded);
    const M2 one{1, 1}, two{2, 2};
    const M2 swap = M2{0, 0} - (q & one);
    M2 outC = (Bits(t.c) & ~swap) | (Bits(t.s) & swap), outS = (Bits(t.s) & ~swap) | (Bits(t.c) & swap);
    outC ^= ((q + one) & two) << 62;
    outS ^= (q & two) << 62;
    return {Doubles(outC), Doubles(outS)};
}

VARNOKEL_PAIR TurnPair SmallTurn(V2 d) {
    const turns_detail::CosSin<V2> t = turns_detail::ShortSeriesOf(d);
    const TurnPair small{t.c, t.s};
    const M2 isSmall = Mask(Abs(d) <= 0.004);
    if (All(isSmall)) return small;
    return Pick(isSmall, small, Series(d));
}

VARNOKEL_PAIR TurnPair Advanced(const TurnPair& a, V2 d, V2 angle) {
    const M2 near = Mask(Abs(d) <= 0.1);
    const TurnPair stepped = Plus(a, SmallTurn(d));
    if (All(near)) return stepped;
    return Pick(near, stepped, TurnOf(angle + d));
}

VARNOKEL_PAIR TurnPair DirectionOf(V2 y, V2 x) {
    if (Any(Mask(x == 0.0))) return PairOf(DirectionOf(y[0], x[0]), DirectionOf(y[1], x[1]));
    const TurnPair t{x, y};
    return Pick(Mask(x < 0), Plus(t, HalfTurnExcess), Pick(Mask(y <= 0), Plus(t, FullTurnExcess), t));
}

VARNOKEL_PAIR V2 SunLongitude(V2 T) {
    V2 a = 36000.77 * T;
    a = a - 360.0 * FloorOf(a / 360.0);
    a = a + 357.53;
    const V2 L = a - (77.06 - 1.91 * TurnOf(a * Rad).s);
    return Norm360(L);
}

struct MoonPosPair {
    V2 lon, lat, parallax;
};

// MoonPlace for two instants.
template <bool Whole>
VARNOKEL_PAIR MoonPosPair MoonPlace(V2 T) {
    const V2 Omega = Norm360(125.045 - 1934.136 * T);
    V2 w = Norm360(318.309 + 6003.15 * T) * Rad;
    const V2 M0 = Norm360(134.963 + 477198.868 * T) * Rad;
    const V2 D = Norm360(297.85 + 445267.112 * T) * Rad;
    const V2 Ms = Norm360(357.529 + 35999.05 * T) * Rad;
    const double e = MoonEccentricity;

    const TurnPair d1 = TurnOf(D), d2 = Twice(d1), ms = TurnOf(Ms);
    V2 M = M0 + 0.01026 * d2.s;
    TurnPair m = Advanced(TurnOf(M0), M - M0, M0);
    const V2 before = M;
    M = M + 0.0216 * Minus(d2, m).s;
    M = M - 0.01124 * ms.s;
    m = Advanced(m, M - before, before);
    w = w + 0.00801 * ms.s;

    V2 E = M;
    TurnPair te = m;
    M2 going{~0ULL, ~0ULL};
    for (int step = 0; step < KeplerStepLimit && Any(going); ++step) {
        const V2 next = M + e * te.s;
        const M2 settled = ~Mask(Abs(next - E) > 0.0001);
        te = Pick(going, Advanced(te, next - E, E), te);
        E = Pick(going, next, E);
        going &= ~settled;
    }

    const V2 x = MoonSemiMajorAxis * (te.c - e);
    const V2 y = MoonSemiMajorAxis * std::sqrt(1 - e * e) * te.s;
    MoonPosPair pos{};
    const TurnPair tw = TurnOf(w);
    const TurnPair u = Plus(DirectionOf(y, x), tw);
    const double i = MoonInclination * Rad;
    const V2 A = u.c;
    const V2 B = std::cos(i) * u.s;
    const TurnPair dm = Minus(d2, m);
    if constexpr (Whole) {
        const V2 r = SquareRoot(x * x + y * y);
        pos.parallax = 1.0 / r;
        const V2 C = std::sin(i) * u.s;
        const V2 ratio = C / SquareRoot(B * B + A * A);
        pos.lat = Both(std::atan(ratio[0]), std::atan(ratio[1])) + 0.0025 * Minus(dm, tw).s;
    }
    const V2 lon = Omega * Rad + Both(AngleOfXY(B[0], A[0]), AngleOfXY(B[1], A[1])) * Rad - 0.00061 * d1.s +
                   0.0008 * Minus(d2, ms).s + 0.001 * Minus(dm, ms).s;
    pos.lon = Norm2Pi(lon);
    return pos;
}

VARNOKEL_PAIR V2 CenturiesOf(double dayNumber, V2 hours) { return (dayNumber + hours / 24.0) / 36525.0; }

struct HourAnglePair {
    V2 sinDec;
    TurnPair cosDecH;
};
VARNOKEL_PAIR HourAnglePair HourAngleOf(V2 cosBeta, V2 sinBeta, const TurnPair& lambda, const TurnPair& theta) {
    const double e = Obliquity * Rad;
    const V2 X = cosBeta * lambda.c, Y = cosBeta * std::cos(e) * lambda.s - sinBeta * std::sin(e),
             Z = sinBeta * std::cos(e) + cosBeta * std::sin(e) * lambda.s;
    TurnPair h = Minus(theta, TurnPair{X, Y});
    const TurnPair onAxis = Pick(Mask(Y >= 0), Minus(h, QuarterTurnExcess), Plus(h, QuarterTurnExcess));
    h = Pick(Mask(X < 0), Minus(h, HalfTurnExcess), Pick(Mask(X == 0.0), onAxis, h));
    return {Z, h};
}

VARNOKEL_PAIR V2 AltitudeOf(const Site& site, const HourAnglePair& a) {
    const V2 X = -a.cosDecH.s;
    const V2 Y = a.sinDec * site.cosLat - site.sinLat * a.cosDecH.c;
    const V2 num = a.sinDec * site.sinLat + site.cosLat * a.cosDecH.c;
    const V2 den = SquareRoot(X * X + Y * Y);
    const V2 ratio = num / den;
    V2 out = Both(std::atan(ratio[0]), std::atan(ratio[1]));
    const M2 zenith = Mask(den == 0.0);
    if (Any(zenith)) out = Pick(zenith, Pick(Mask(num >= 0), Both(Pi / 2, Pi / 2), Both(-Pi / 2, -Pi / 2)), out);
    return out;
}

VARNOKEL_PAIR TurnPair ThetaOf(const Site& site, V2 T, V2 hours) {
    return TurnOf(Norm360(36000.7695 * T + 100.4604 + 15.0 * hours) * Rad + site.lonRad);
}

VARNOKEL_PAIR V2 SunAltitudeAt(const Site& site, double dayNumber, V2 hours) {
    const V2 T = CenturiesOf(dayNumber, hours);
    return AltitudeOf(site, HourAngleOf(Both(1.0, 1.0), Both(0.0, 0.0), TurnOf(SunLongitude(T) * Rad),
                                        ThetaOf(site, T, hours)));
}

// The moon's altitude less its horizon altitude.
VARNOKEL_PAIR V2 MoonAboveHorizon(const Site& site, double dayNumber, V2 hours) {
    const V2 T = CenturiesOf(dayNumber, hours);
    const MoonPosPair p = MoonPlace<true>(T);
    const V2 h0 = p.parallax - 0.2725 * p.parallax - 0.57 * Rad;
    const TurnPair beta = TurnOf(p.lat);
    return AltitudeOf(site, HourAngleOf(beta.c, beta.s, TurnOf(p.lon), ThetaOf(site, T, hours))) - h0;
}

// Refine for two brackets at once (a lane without one is left alone and
// keeps NoEvent): each lane steps and stops exactly as Refine does.
struct Bracket {
    bool open = false;
    double t1 = 0, f1 = 0, t2 = 0, f2 = 0;
};
template <class F>
VARNOKEL_PAIR void RefinePair(const F& f, Bracket b[2], double out[2]) {
    double best[2], bestValue[2], t[2] = {b[0].t1, b[1].t1};
    bool going[2];
    for (int k = 0; k < 2; ++k) {
        best[k] = b[k].t1;
        bestValue[k] = std::numeric_limits<double>::infinity();
        going[k] = b[k].open;
        if (!going[k]) out[k] = NoEvent;
    }
    for (int step = 0; step < CrossingStepLimit && (going[0] || going[1]); ++step) {
        for (int k = 0; k < 2; ++k) {
            if (!going[k]) continue;
            if (b[k].f2 == b[k].f1) {
                out[k] = best[k];
                going[k] = false;
                continue;
            }
            t[k] = b[k].t1 - b[k].f1 * (b[k].t2 - b[k].t1) / (b[k].f2 - b[k].f1);
        }
        if (!going[0] && !going[1]) break;
        const V2 v = f(Both(t[0], t[1]));
        for (int k = 0; k < 2; ++k) {
            if (!going[k]) continue;
            if (std::fabs(v[k]) < CrossingTolerance) {
                out[k] = t[k];
                going[k] = false;
                continue;
            }
            if (std::fabs(v[k]) <= bestValue[k]) {
                bestValue[k] = std::fabs(v[k]);
                best[k] = t[k];
            }
            if (b[k].f2 * v[k] > 0) {
                b[k].t2 = t[k];
                b[k].f2 = v[k];
            } else {
                b[k].t1 = t[k];
                b[k].f1 = v[k];
            }
        }
    }
    for (int k = 0; k < 2; ++k)
        if (going[k]) out[k] = best[k];
}

// SunEvents with the dawn and the dusk search of each altitude side by side.
[[gnu::target("avx2"), gnu::flatten]] void SunEventsPaired(const TideState& st, double dayNumber, int16_t zoneHours, SunEventTimes& times) {
    const Site site = SiteOf(st);
    double edges[5];
    const V2 e01 = SunAltitudeAt(site, dayNumber, Both(6.0 * 0 - zoneHours, 6.0 * 1 - zoneHours));
    const V2 e23 = SunAltitudeAt(site, dayNumber, Both(6.0 * 2 - zoneHours, 6.0 * 3 - zoneHours));
    edges[0] = e01[0], edges[1] = e01[1], edges[2] = e23[0], edges[3] = e23[1];
    edges[4] = SunAltitudeAt(site, dayNumber, 6.0 * 4 - zoneHours);
    struct Search {
        int slot[2];
        double altitude;  // degrees
    };
    static constexpr Search searches[] = {{{0, 6}, -18}, {{1, 5}, -6}, {{2, 4}, -0.9}};
    for (const Search& s : searches) {
        const double target = s.altitude * Rad;
        Bracket b[2];
        for (int k = 0; k < 2; ++k) {
            const double* e = edges + 2 * k;  // dawn from zone 0 h, dusk from 12 h
            const double w0 = 12.0 * k - zoneHours;
            for (int n = 0; n < 2 && !b[k].open; ++n) {
                const double w = n == 0 ? w0 : w0 + 6.0;
                const double f1 = e[n] - target, f2 = e[n + 1] - target;
                if (f1 * f2 <= 0) b[k] = {true, w, f1, w + 6.0, f2};
            }
        }
        double out[2] = {NoEvent, NoEvent};
        RefinePair([&](V2 t) __attribute__((always_inline, target("avx2"))) { return SunAltitudeAt(site, dayNumber, t) - target; }, b, out);
        times[s.slot[0]] = out[0];
        times[s.slot[1]] = out[1];
    }
}

// MoonRiseSet with two crossings refined side by side, in the order of
// their windows (a later one of a kind replaces an earlier one).
[[gnu::target("avx2"), gnu::flatten]] void MoonRiseSetPaired(const TideState& st, double dayNumber, int16_t zoneHours, double& rise,
                                     double& set) {
    rise = NoEvent;
    set = NoEvent;
    const Site site = SiteOf(st);
    double edge[5];
    const V2 e01 = MoonAboveHorizon(site, dayNumber, Both(6.0 * 0 - zoneHours, 6.0 * 1 - zoneHours));
    const V2 e23 = MoonAboveHorizon(site, dayNumber, Both(6.0 * 2 - zoneHours, 6.0 * 3 - zoneHours));
    edge[0] = e01[0], edge[1] = e01[1], edge[2] = e23[0], edge[3] = e23[1];
    {
        const MoonAlt a = MoonAltitudeAt(site, dayNumber, 6.0 * 4 - zoneHours);
        edge[4] = a.altitude - a.h0;
    }
    Bracket found[4];
    bool setting[4];
    int count = 0;
    for (int n = 0; n < 4; ++n) {
        const double w = 6.0 * n - zoneHours;
        const double f1 = edge[n], f2 = edge[n + 1];
        if (f1 * f2 <= 0) {
            setting[count] = f1 > f2;
            found[count++] = {true, w, f1, w + 6.0, f2};
        }
    }
    for (int first = 0; first < count; first += 2) {
        Bracket b[2] = {found[first], first + 1 < count ? found[first + 1] : Bracket{}};
        double out[2] = {NoEvent, NoEvent};
        RefinePair([&](V2 t) __attribute__((always_inline, target("avx2"))) { return MoonAboveHorizon(site, dayNumber, t); }, b, out);
        for (int k = 0; k < 2 && first + k < count; ++k) (setting[first + k] ? set : rise) = out[k];
    }
}

// PhasesAfter with two phases refined side by side.
[[gnu::target("avx2"), gnu::flatten]] void PhasesAfterPaired(double noon, double N, PhaseOffsets& offsets) {
    offsets[0] = noon - N;
    static constexpr double starts[4] = {7.38, 14.77, 22.15, SynodicMonth}, targets[4] = {90, 180, 270, 0};
    for (int j = 0; j < 4; j += 2) {
        V2 d = Both(N + starts[j], N + starts[j + 1]);
        for (int n = 0; n < 2; ++n) {
            const V2 T = d / 36525.0;
            const V2 lm = MoonPlace<false>(T).lon * Deg;
            const V2 ls = SunLongitude(T);
            const V2 x = lm - ls - Both(targets[j], targets[j + 1]);
            const V2 c = Both(Signed180(x[0]), Signed180(x[1])) * SynodicMonth / 360.0;
            d = d - c;
        }
        offsets[j + 1] = noon - d[0];
        offsets[j + 2] = noon - d[1];
    }
}

// The moon's transit (MoonTransit's two passes of MoonMeriPss) and the new
// moon before noon (NewMoonBefore's three steps) side by side: each step of
// either needs the moon's place at an instant of its own.
class TransitSearch {
public:
    TransitSearch(const TideState& st, double dayNumber, int16_t zoneHours)
        : st_(st), dayNumber_(dayNumber), zoneHours_(zoneHours), t_(11.0 - st.LonRad * Deg / 15.0), previous_(t_) {}
    bool Going() const { return going_; }
    double Centuries() const { return CenturiesOf(dayNumber_, t_); }
    double Result() const { return result_; }
    // One step of MoonMeriPss with the moon's place at Centuries().
    void Step(double lon, double lat) {
        ++counter_;
        const double T = Centuries();
        const Turn beta = varnokel::TurnOf(lat);
        const double ra = RightAscensionOf(EquatorialAxes(beta.c, beta.s, varnokel::TurnOf(lon)));
        const double H = SignedPi(SiderealTime(T, t_) * Rad - ra + st_.LonRad) * Deg;
        t_ = t_ - H / 15.0;
        const double zone = t_ + zoneHours_;
        const double change = t_ - previous_;
        previous_ = t_;
        if (counter_ > MeridianStepLimit || !std::isfinite(t_)) return EndPass(std::nullopt);
        if (!(std::fabs(change) > 0.1)) EndPass(zone);
    }

private:
    void EndPass(std::optional<double> z) {
        if (z && *z >= 0 && *z <= 24) {
            result_ = t_;
            going_ = false;
        } else if (!z || secondPass_) {
            going_ = false;
        } else {
            t_ += *z > 24 ? -24.0 : 24.0;
            counter_ = 0;
            secondPass_ = true;
        }
    }
    const TideState& st_;
    double dayNumber_;
    int16_t zoneHours_;
    double t_, previous_;
    int counter_ = 0;
    bool secondPass_ = false, going_ = true;
    double result_ = NoEvent;
};

[[gnu::target("avx2"), gnu::flatten]] void TransitAndNewMoonPaired(const TideState& st, double& transit,
                                                                    double& newMoon) {
    TransitSearch search(st, st.DayNumber, st.ZoneHours);
    const double noon = st.NoonDayNumber;
    double d = noon - SynodicMonth * LeadOverSun(st.MoonLon, st.SunLon) / 360.0;
    for (int n = 0; n < 3 || search.Going(); ++n) {
        const bool moonStep = n < 3;
        double T = d / 36525.0, lm, ls;
        if (moonStep && search.Going()) {
            const V2 Ts = Both(search.Centuries(), T);
            const MoonPosPair p = MoonPlace<true>(Ts);
            search.Step(p.lon[0], p.lat[0]);
            lm = p.lon[1] * Deg;
            ls = varnokel::SunLongitude(T);
        } else if (moonStep) {
            lm = MoonPlace<false>(T).lon * Deg;
            ls = varnokel::SunLongitude(T);
        } else {
            const MoonPos p = MoonPosition(search.Centuries());
            search.Step(p.lon, p.lat);
            continue;
        }
        d = d - Signed180(lm - ls - 0) * SynodicMonth / 360.0;
    }
    transit = search.Result();
    newMoon = d;
}
#undef VARNOKEL_PAIR
}  // namespace

// ---------------------------------------------------------------- one-day data

namespace {
// The day's sun and moon, inlined whole into each of the two builds below.
template <bool Paired>
[[gnu::always_inline]] inline DayAstro DayAstroOf(const TideState& st) {
    DayAstro a;
    const int16_t zone = st.ZoneHours;
    auto toZone = [zone](double t) { return t == NoEvent ? NoEvent : t + zone; };
    a.sun[3] = SunTransit(st, st.DayNumber);
    if constexpr (Paired)
        SunEventsPaired(st, st.DayNumber, zone, a.sun);
    else
        SunEvents(st, st.DayNumber, zone, a.sun);
    for (double& t : a.sun) t = toZone(t);
    // The age and the phases start from the same new moon.
    double transit, newMoon;
    if constexpr (Paired) {
        TransitAndNewMoonPaired(st, transit, newMoon);
    } else {
        transit = MoonTransit(st, st.DayNumber, zone);
        newMoon = NewMoonBefore(st.NoonDayNumber, st.MoonLon, st.SunLon);
    }
    a.moonTransit = toZone(transit);
    a.moonAge = static_cast<float>(st.NoonDayNumber - newMoon);
    a.lunar = LunarDateOf(st.Year, st.Month, st.Day);
    TideNameOf(st.TideNames, a.moonAge, a.lunar, a.tideKind);
    double rise = NoEvent, set = NoEvent;
    if constexpr (Paired)
        MoonRiseSetPaired(st, st.DayNumber, zone, rise, set);
    else
        MoonRiseSet(st, st.DayNumber, zone, rise, set);
    a.moonRise = toZone(rise);
    a.moonSet = toZone(set);
    if constexpr (Paired)
        PhasesAfterPaired(st.NoonDayNumber, newMoon, a.phases);
    else
        PhasesAfter(st.NoonDayNumber, newMoon, a.phases);
    return a;
}
}  // namespace

// The day's searches built twice, with every routine they call inlined: for
// processors with AVX2 and for any x86-64. Both do the same operations in the
// same order (no fused multiply-add), so their results are equal to the bit.
[[gnu::flatten]] DayAstro DayAstroBaseline(const TideState& st) { return DayAstroOf<false>(st); }
[[gnu::flatten, gnu::target("avx2")]] DayAstro DayAstroAvx2(const TideState& st) { return DayAstroOf<true>(st); }

DayAstro ComputeDayAstro(const TideState& st) {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2 ? DayAstroAvx2(st) : DayAstroBaseline(st);
}

void TideNameOf(TideNameRule rule, float moonAge, const std::optional<LunarDate>& lunar, std::string& text) {
    // Where the old calendar has no date (outside its years), the moon
    // age names the day under either rule.
    if (rule == TideNameRule::Lunar && lunar) {
        text = std::string(LunarTideKind(lunar->day));
        return;
    }
    TideKind(moonAge, text);
}

}  // namespace varnokel
