// The sun and moon of a day (ComputeDayAstro: shared window edges, the
// latitude's sine and cosine once a day, one new moon for the age and the
// phases, directions kept as cosine and sine, Kepler's steps turned by their
// series, cosine and sine by one reduction) against the routines as they were
// first written, which are kept here as the reference: every shipped port on
// dates from 1901 to 2099, and made-up ports where the sun or the moon stays
// up or down all day. Times agree within 1e-6 h (days for the age and the
// phases) and every text of the panels is the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform.h"
#include "angles.h"
#include "arguments.h"
#include "astro.h"
#include "format.h"
#include "panel_text.h"
#include "portfile.h"
#include "tide.h"

using namespace varnokel;
namespace fs = std::filesystem;

namespace {

// ------------------------------------------------ the reference routines

double RefSunLongitude(double T) {
    // The angle is reduced into [0, 360) before 357.53 is added. At T = 0 it is 357.53, and L
    // comes to about 357.53 - 77.06 - 0.08, that is 280.39°.
    double a = 36000.77 * T;
    a = a - 360.0 * std::floor(a / 360.0);
    a = a + 357.53;
    double L = a - (77.06 - 1.91 * std::sin(a * Rad));
    return L - 360.0 * std::floor(L / 360.0);
}

// X and Y are the two horizontal components and num is the sine of the altitude, which is found as
// atan(num / den) without asin.
double RefHorizontalCoordinates(const TideState& st, double declination, double hourAngle) {
    const double phi = st.LatRad, d = declination, H = hourAngle;
    double X = -std::cos(d) * std::sin(H);
    double Y = std::sin(d) * std::cos(phi) - std::cos(d) * std::sin(phi) * std::cos(H);
    double num = std::sin(d) * std::sin(phi) + std::cos(d) * std::cos(phi) * std::cos(H);
    double den = std::sqrt(X * X + Y * Y);
    // At the zenith or the nadir den is zero, so the sign of num alone chooses +90° or -90° and no
    // division by zero takes place.
    if (den == 0.0) return num >= 0 ? Pi / 2 : -Pi / 2;
    return std::atan(num / den);
}

// The obliquity is held at 23.44° for every date.
Equatorial RefEclipticToEquatorial(double lambda, double beta) {
    const double e = 23.44 * Rad;
    double X = std::cos(beta) * std::cos(lambda);
    double Y = std::cos(beta) * std::cos(e) * std::sin(lambda) - std::sin(beta) * std::sin(e);
    double Z = std::sin(beta) * std::cos(e) + std::cos(beta) * std::sin(e) * std::sin(lambda);
    Equatorial q{};
    q.dec = std::atan(Z / std::sqrt(X * X + Y * Y));
    if (X == 0.0) {
        q.ra = Y >= 0 ? Pi / 2 : -Pi / 2;
    } else {
        // atan covers only two quadrants; adding π when X is negative places the right ascension
        // within (-π/2, 3π/2).
        q.ra = std::atan(Y / X);
        if (X < 0) q.ra += Pi;
    }
    return q;
}

double RefSunAltitude(const TideState& st, double dayNumber, double hours) {
    double T = (dayNumber + hours / 24.0) / 36525.0;
    double lambda = RefSunLongitude(T) * Rad;
    Equatorial q = RefEclipticToEquatorial(lambda, 0.0);
    double theta = SiderealTime(T, hours) * Rad;
    // The hour angle is sidereal time less right ascension plus the longitude, with longitudes
    // counted positive to the east.
    double H = theta - q.ra + st.LonRad;
    return RefHorizontalCoordinates(st, q.dec, H);
}

// A false-position search: each new point replaces the end whose value has the same sign, so the
// crossing stays bracketed. From f = -1 at 0 h and f = 1 at 6 h the first point is 3 h.
double RefRefineCrossing(const std::function<double(double)>& f, double t1, double f1, double t2, double f2) {
    double best = t1;
    double bestValue = std::numeric_limits<double>::infinity();
    for (int step = 0; step < 1000; ++step) {
        // Equal end values would divide by zero, so the search stops and returns the best point so
        // far, or t1 if no step has run yet.
        if (f2 == f1) break;
        double t = t1 - f1 * (t2 - t1) / (f2 - f1);
        double v = f(t);
        // The result is accepted as soon as its value is within 1e-4 of the target; after 1000
        // steps the point with the smallest value is returned.
        if (std::fabs(v) < 0.0001) return t;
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

double RefSunEventSearch(const TideState& st, double dayNumber, int16_t zoneHours, double startZoneHour,
                         double targetAltitude) {
    // The zone start hour is turned into UT: with zone 9 and start 12 the windows run 3–9 h and
    // then 9–15 h UT.
    const double w0 = startZoneHour - zoneHours;
    auto f = [&](double t) { return RefSunAltitude(st, dayNumber, t) - targetAltitude; };
    for (double w : {w0, w0 + 6.0}) {
        double f1 = f(w);
        double f2 = f(w + 6.0);
        // The first window whose ends straddle or touch the target wins, so a second crossing
        // later in the same twelve hours is never looked for.
        if (f1 * f2 <= 0) return RefRefineCrossing(f, w, f1, w + 6.0, f2);
    }
    return NoEvent;
}

// One step with no iteration: it starts at local noon in UT (12 h less the longitude in hours, 3 h
// for 135°E) and moves by the hour angle there at 15° per hour.
double RefSunTransit(const TideState& st, double dayNumber) {
    double lonH = st.LonRad * Deg / 15.0;
    double t0 = 12.0 - lonH;
    double T = (dayNumber + t0 / 24.0) / 36525.0;
    double lambda = RefSunLongitude(T) * Rad;
    Equatorial q = RefEclipticToEquatorial(lambda, 0.0);
    double theta = SiderealTime(T, t0);
    double alphaDeg = q.ra * Deg;
    double H = Norm360(theta - alphaDeg) + st.LonRad * Deg;
    // The hour angle is folded into ±180° so that the step moves the estimate by at most twelve
    // hours.
    if (H > 180) H -= 360;
    if (H < -180) H += 360;
    return t0 - H / 15.0;
}

MoonPos RefMoonPosition(double T) {
    // Omega stays in degrees and is turned into radians only where the longitude is summed; all
    // the other arguments are in radians.
    const double Omega = Norm360(125.045 - 1934.136 * T);  // stays in degrees
    double w = Norm360(318.309 + 6003.15 * T) * Rad;
    double M = Norm360(134.963 + 477198.868 * T) * Rad;
    const double D = Norm360(297.85 + 445267.112 * T) * Rad;
    const double Ms = Norm360(357.529 + 35999.05 * T) * Rad;
    const double e = 0.05488;

    // Each of these corrections uses M as changed by the line before it, so putting them in
    // another order changes the position.
    M = M + 0.01026 * std::sin(2 * D);
    M = M + 0.0216 * std::sin(2 * D - M);
    const double sinMs = std::sin(Ms);
    M = M - 0.01124 * sinMs;
    w = w + 0.00801 * sinMs;

    // Kepler's equation by fixed-point steps (contracting for e < 1).
    double E = M;
    // The loop stops after 100 steps at most. The negated comparison counts a NaN step as settled,
    // so a NaN ends the loop rather than running all 100 steps.
    for (int step = 0; step < 100; ++step) {
        double next = M + e * std::sin(E);
        bool settled = !(std::fabs(next - E) > 0.0001);
        E = next;
        if (settled) break;
    }

    double x = 60.268 * (std::cos(E) - e);
    double y = 60.268 * std::sqrt(1 - e * e) * std::sin(E);
    double r = std::sqrt(x * x + y * y);
    MoonPos pos{};
    // The parallax is the inverse of the distance in the same units as the 60.268 semi-major axis.
    pos.parallax = 1.0 / r;
    double v = AngleOfXY(y, x) * Rad;
    double u = v + w;
    double i = 5.13 * Rad;
    double A = std::cos(u);
    double B = std::cos(i) * std::sin(u);
    double C = std::sin(i) * std::sin(u);
    // Latitude comes from rotating the orbital position through the 5.13° inclination, plus one
    // small periodic term.
    pos.lat = std::atan(C / std::sqrt(B * B + A * A)) + 0.0025 * std::sin(2 * D - w - M);
    double lon = Omega * Rad + AngleOfXY(B, A) * Rad - 0.00061 * std::sin(D) + 0.0008 * std::sin(2 * D - Ms) +
                 0.001 * std::sin(2 * D - M - Ms);
    pos.lon = Norm2Pi(lon);
    return pos;
}

// Each step turns the elongation error, folded into ±180°, into days at 29.5305/360 days per
// degree, so an error of 12° moves d by about 0.98 days. The number of steps is fixed, with no
// check that the result has settled.
double RefRefinePhaseTime(double d, double target, int steps) {
    for (int n = 0; n < steps; ++n) {
        double T = d / 36525.0;
        double lm = RefMoonPosition(T).lon * Deg;
        double ls = RefSunLongitude(T);
        double c = Signed180(lm - ls - target) * 29.5305 / 360.0;
        d = d - c;
    }
    return d;
}

// t and previous are passed by reference, so a second call carries on from where the first
// stopped. The search moves t by the hour angle until one step changes it by no more than 0.1 h.
std::optional<double> RefMoonMeriPss(const TideState& st, double dayNumber, double& t, int16_t zoneHours,
                                  double& previous) {
    int counter = 0;
    double change = 24;
    double zone = t + zoneHours;
    while (std::fabs(change) > 0.1) {
        ++counter;
        double T = (dayNumber + t / 24.0) / 36525.0;
        MoonPos p = RefMoonPosition(T);
        Equatorial q = RefEclipticToEquatorial(p.lon, p.lat);
        double H = SignedPi(SiderealTime(T, t) * Rad - q.ra + st.LonRad) * Deg;
        t = t - H / 15.0;
        zone = t + zoneHours;
        change = t - previous;
        previous = t;
        // This check runs after the update, so an eleventh step gives nothing even when it has
        // settled.
        if (counter > 10) return std::nullopt;
        if (!std::isfinite(t)) return std::nullopt;
    }
    return zone;
}

double RefMoonTransit(const TideState& st, double dayNumber, int16_t zoneHours) {
    // The first change is measured from the starting estimate itself: from 0
    // it would end the search after one step whenever that step happened to
    // land within 0.1 h of 0 h UT, minutes short of the meridian.
    double t = 11.0 - st.LonRad * Deg / 15.0;  // 11 h local mean time
    double previous = t;
    std::optional<double> z = RefMoonMeriPss(st, dayNumber, t, zoneHours, previous);
    if (!z) return NoEvent;
    // The returned t is in UT; only the zone hour, which the caller gets later from toZone, is
    // checked against the day.
    if (*z >= 0 && *z <= 24) return t;
    // If the transit falls outside the zone day, the estimate is moved one day back toward it and
    // searched once more.
    t += *z > 24 ? -24.0 : 24.0;
    z = RefMoonMeriPss(st, dayNumber, t, zoneHours, previous);
    if (!z || *z < 0 || *z > 24) return NoEvent;
    return t;
}

MoonAlt RefMoonAltitude(const TideState& st, double dayNumber, double hours) {
    double T = (dayNumber + hours / 24.0) / 36525.0;
    MoonPos p = RefMoonPosition(T);
    MoonAlt a{};
    // The target altitude for rise and set is the parallax, less 0.2725 times the parallax, less
    // 0.57°.
    a.h0 = p.parallax - 0.2725 * p.parallax - 0.57 * Rad;
    Equatorial q = RefEclipticToEquatorial(p.lon, p.lat);
    double H = SiderealTime(T, hours) * Rad - q.ra + st.LonRad;
    a.altitude = RefHorizontalCoordinates(st, q.dec, H);
    return a;
}

void RefMoonRiseSet(const TideState& st, double dayNumber, int16_t zoneHours, double& rise, double& set) {
    rise = NoEvent;
    set = NoEvent;
    auto f = [&](double t) {
        MoonAlt a = RefMoonAltitude(st, dayNumber, t);
        return a.altitude - a.h0;
    };
    double edge[5];
    // The window edges are zone hours 0, 6, 12, 18 and 24 turned into UT, and each is worked out
    // once for the two windows that share it.
    for (int n = 0; n < 5; ++n) edge[n] = f(6.0 * n - zoneHours);
    for (int n = 0; n < 4; ++n) {
        double w = 6.0 * n - zoneHours;
        double f1 = edge[n], f2 = edge[n + 1];
        if (f1 * f2 <= 0) {
            double t = RefRefineCrossing(f, w, f1, w + 6.0, f2);
            // A fall across the target is a set and a rise is a rise. A later window overwrites an
            // earlier result of the same kind, so of two rises in one day the later one is kept.
            if (f1 > f2)
                set = t;
            else
                rise = t;
        }
    }
}

// The moon's lead over the sun is placed in [0, 360): 10 against 350 gives -340, and then 20.
float RefLead(float moonLon, float sunLon) {
    float k = moonLon - sunLon;
    if (k < 0) k += 360.0f;
    return k;
}

float RefMoonAge(double noon, float moonLon, float sunLon) {
    float k = RefLead(moonLon, sunLon);
    // The first guess puts the last new moon as many days before noon as the lead allows, so a
    // lead of 90° gives about 7.38 days before noon; three refinement steps follow.
    double d = noon - 29.5305 * k / 360.0;
    d = RefRefinePhaseTime(d, 0, 3);
    return static_cast<float>(noon - d);
}

void RefMoonPhases(double noon, float moonLon, float sunLon, PhaseOffsets& offsets) {
    static constexpr double start[] = {7.38, 14.77, 22.15, 29.5305}, target[] = {90, 180, 270, 0};
    float k = RefLead(moonLon, sunLon);
    double N = RefRefinePhaseTime(noon - 29.5305 * k / 360.0, 0, 3);
    offsets[0] = noon - N;
    // The phases after the new moon start from 7.38, 14.77, 22.15 and 29.5305 days after it, and
    // each is refined twice. The offsets are noon less the phase time, so phases still to come are
    // negative.
    for (int j = 1; j <= 4; ++j) offsets[j] = noon - RefRefinePhaseTime(N + start[j - 1], target[j - 1], 2);
}

DayAstro RefComputeDayAstro(const TideState& st) {
    DayAstro a;
    const int16_t zone = st.ZoneHours;
    auto toZone = [zone](double t) { return t == NoEvent ? NoEvent : t + zone; };
    // The transit goes into slot 3 and the six searches fill the rest. Morning events are searched
    // from 0 h zone time and evening events from 12 h, at altitudes of -18°, -6° and -0.9°.
    a.sun[3] = RefSunTransit(st, st.DayNumber);
    static constexpr struct {
        int slot;
        double start, altitude;
    } searches[] = {{0, 0, -18}, {1, 0, -6}, {2, 0, -0.9}, {4, 12, -0.9}, {5, 12, -6}, {6, 12, -18}};
    for (const auto& s : searches)
        a.sun[s.slot] = RefSunEventSearch(st, st.DayNumber, zone, s.start, s.altitude * Rad);
    // Every time is shifted from UT to zone hours, while NoEvent is kept as it is.
    for (double& t : a.sun) t = toZone(t);
    a.moonTransit = toZone(RefMoonTransit(st, st.DayNumber, zone));
    a.moonAge = RefMoonAge(st.NoonDayNumber, st.MoonLon, st.SunLon);
    TideKind(a.moonAge, a.tideKind);
    double rise = NoEvent, set = NoEvent;
    RefMoonRiseSet(st, st.DayNumber, zone, rise, set);
    a.moonRise = toZone(rise);
    a.moonSet = toZone(set);
    RefMoonPhases(st.NoonDayNumber, st.MoonLon, st.SunLon, a.phases);
    return a;
}

// ------------------------------------------------ the comparison

constexpr double Tolerance = 1e-6;  // hours, days

void ExpectTime(double got, double want, const std::string& what, double& worst) {
    // If either side has no event, both sides must match exactly; only pairs of real times add to
    // the worst difference.
    if (want == NoEvent || got == NoEvent) {
        EXPECT_EQ(got, want) << what;
        return;
    }
    worst = std::max(worst, std::fabs(got - want));
    EXPECT_LE(std::fabs(got - want), Tolerance) << what;
}

void ExpectSameDay(const TideState& st, const std::string& what, double& worst) {
    const DayAstro want = RefComputeDayAstro(st);
    const DayAstro got = ComputeDayAstro(st);
    for (int i = 0; i < 7; ++i) ExpectTime(got.sun[i], want.sun[i], what + " sun " + std::to_string(i), worst);
    ExpectTime(got.moonRise, want.moonRise, what + " moonrise", worst);
    ExpectTime(got.moonTransit, want.moonTransit, what + " moon transit", worst);
    ExpectTime(got.moonSet, want.moonSet, what + " moonset", worst);
    ExpectTime(got.moonAge, want.moonAge, what + " age", worst);
    for (int i = 0; i < 5; ++i) ExpectTime(got.phases[i], want.phases[i], what + " phase " + std::to_string(i), worst);
    EXPECT_EQ(got.tideKind, want.tideKind) << what;
    // The panel's texts, as shown.
    EXPECT_EQ(SunPanelTexts(got.sun), SunPanelTexts(want.sun)) << what;
    const MoonPanelText g =
        MoonPanelTexts(got.moonAge, got.tideKind, got.moonRise, got.moonTransit, got.moonSet, st.IlluminatedPercent);
    const MoonPanelText w = MoonPanelTexts(want.moonAge, want.tideKind, want.moonRise, want.moonTransit, want.moonSet,
                                           st.IlluminatedPercent);
    EXPECT_EQ(std::vector<std::string>({g.rise, g.transit, g.set, g.age, g.illuminated, g.badge}),
              std::vector<std::string>({w.rise, w.transit, w.set, w.age, w.illuminated, w.badge}))
        << what;
}

std::string Scientific(double v) {
    char buf[32];
    // Two decimals in exponent form, for example 3.41e-08.
    std::snprintf(buf, sizeof buf, "%.2e", v);
    return buf;
}

std::string DateText(int16_t y, int16_t m, int16_t d) {
    std::string text;
    AppendIsoDate(text, y, m, d);
    return text;
}

void SetUpPortDay(TideState& st, int16_t y, int16_t m, int16_t d) {
    st.Year = y, st.Month = m, st.Day = d;
    DaySetUp(st, y, m, d);
    StationSetUp(st, true);
    MoonAtNoon(st);
}

}  // namespace

// Every shipped port on about 40 days from 1901 to 2099 (a step of 1831
// days walks through the seasons and the moon's phases; each port starts
// on another day).
TEST(DayAstroReference, EveryShippedPortFrom1901To2099) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(VARNOKEL_PORT_DIR))
        if (e.is_regular_file() && e.path().extension() == ".td2") files.push_back(e.path());
    // Sorting gives each port a fixed index, and so a fixed start day, from one run to the next.
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 200u);
    double worst = 0;
    long days = 0;
    for (size_t p = 0; p < files.size(); ++p) {
        TideState st;
        InitTideState(st);
        ASSERT_EQ(LoadPortFileAt(st, files[p]).status, PortLoadStatus::Loaded) << files[p];
        int16_t y = 1901, m = 1, d = 1;
        // Each port starts p·53 days (mod 1831) into 1901, so port 1 starts on 1901-02-23.
        AddDays(y, m, d, static_cast<int>(p * 53 % 1831));
        // Steps of 1831 days up to 2099 give about 40 days per port.
        for (; y < 2100; AddDays(y, m, d, 1831)) {
            SetUpPortDay(st, y, m, d);
            ExpectSameDay(st, Utf8FromPath(files[p].filename()) + " " + DateText(y, m, d), worst);
            ++days;
        }
        SetUpPortDay(st, 2099, 12, 31);
        ExpectSameDay(st, Utf8FromPath(files[p].filename()) + " 2099-12-31", worst);
        // The test stops at the first port that fails, so one fault does not flood the output.
        if (HasFailure()) return;
    }
    RecordProperty("days", std::to_string(days));
    RecordProperty("largest_difference", Scientific(worst));
}

// Where the sun or the moon stays up or down all day, or crosses twice in a
// window: high latitudes north and south, and the date line.
TEST(DayAstroReference, HighLatitudesAndOtherZones) {
    struct Place {
        double lat, lon;
        int16_t zone;
    };
    const Place places[] = {{69.65, 18.95, 1}, {78.2, 15.6, 1}, {-54.8, -68.3, -3}, {64.1, -21.9, 0},
                            {-33.9, 151.2, 10}, {1.3, 103.8, 8}, {21.3, -157.9, -10}, {-77.8, 166.7, 12}};
    double worst = 0;
    // Eleven years (1901 to 2091 in steps of 19) times five months times eight places make 440
    // days. Latitude and longitude are set directly here, without StationSetUp.
    for (const Place& pl : places)
        for (int16_t y = 1901; y < 2100; y += 19)
            for (int16_t m : {int16_t{1}, int16_t{3}, int16_t{6}, int16_t{9}, int16_t{12}}) {
                TideState st;
                InitTideState(st);
                st.Lat = pl.lat;
                st.Lon = pl.lon;
                st.LatRad = pl.lat * Rad;
                st.LonRad = pl.lon * Rad;
                st.ZoneHours = pl.zone;
                // 15° of meridian for each hour of zone.
                st.ZoneMeridian = static_cast<int16_t>(15 * pl.zone);
                // The day always lies in 1…28, so it exists in every month: 1901 with month 1
                // gives 1902 % 28 = 26, and so day 27.
                const int16_t d = static_cast<int16_t>(1 + (y + m) % 28);
                st.Year = y, st.Month = m, st.Day = d;
                DaySetUp(st, y, m, d);
                MoonAtNoon(st);
                ExpectSameDay(st, std::to_string(pl.lat) + " " + std::to_string(pl.lon) + " " + DateText(y, m, d), worst);
                if (HasFailure()) return;
            }
    RecordProperty("largest_difference", Scientific(worst));
}
