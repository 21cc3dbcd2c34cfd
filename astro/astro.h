// Sun and moon: positions, sun events, moon age and phases, moon transit,
// moonrise and moonset, and the moon's phase data of a set-up day.
// Hours are UT hours unless a name says zone; NoEvent (99) marks an event
// that does not happen on the day.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "lunar_calendar.h"
#include "tide_state.h"

namespace varnokel {

// Slots: 0 astronomical dawn, 1 civil dawn, 2 sunrise, 3 transit,
// 4 sunset, 5 civil dusk, 6 astronomical dusk.
using SunEventTimes = std::array<double, 7>;
// Day differences from local noon to the five principal phases around it
// (new, first quarter, full, last quarter, new).
using PhaseOffsets = std::array<double, 5>;

struct Equatorial {
    double ra;   // right ascension, radians
    double dec;  // declination, radians
};
struct MoonPos {
    double lon;       // ecliptic longitude, radians
    double lat;       // ecliptic latitude, radians
    double parallax;  // radians
};
struct MoonAlt {
    double altitude;  // radians
    double h0;        // horizon altitude, radians
};

// Sun.
double SunLongitude(double T);
Equatorial EclipticToEquatorial(double lambda, double beta);
double SiderealTime(double T, double hours);
double HorizontalCoordinates(const TideState& st, double declination, double hourAngle);
double SunAltitude(const TideState& st, double dayNumber, double hours);
double RefineCrossing(const std::function<double(double)>& f, double t1, double f1, double t2, double f2);
double SunEventSearch(const TideState& st, double dayNumber, int16_t zoneHours, double startZoneHour,
                      double targetAltitude);
void SunEvents(const TideState& st, double dayNumber, int16_t zoneHours, SunEventTimes& times);
double SunTransit(const TideState& st, double dayNumber);

// Moon.
MoonPos MoonPosition(double T);
double RefinePhaseTime(double d, double target, int steps);
float MoonAge(double noon, float moonLon, float sunLon);
void MoonPhases(double noon, float moonLon, float sunLon, PhaseOffsets& offsets);
MoonAlt MoonAltitude(const TideState& st, double dayNumber, double hours);
// Moves the UT hour t, in place, to the nearest meridian passage and returns
// its zone time t + zoneHours; previous carries the last estimate between
// the passes of one transit search. Nothing when the steps have not settled
// within ten.
std::optional<double> MoonMeriPss(const TideState& st, double dayNumber, double& t, int16_t zoneHours,
                                  double& previous);
double MoonTransit(const TideState& st, double dayNumber, int16_t zoneHours);
void MoonRiseSet(const TideState& st, double dayNumber, int16_t zoneHours, double& rise, double& set);

// The moon's phase data at the zone's noon of the last set-up day.
void MoonAtNoon(TideState& st);
// Sets up the date 7k days after the shown one (day, station without
// scale, moon at noon) and restores Year, Month, Day.
void PrepareWeek(TideState& st, int16_t k);

// The sun and moon data the one-day view shows for the set-up day (after
// DaySetUp, StationSetUp and MoonAtNoon), times in zone hours or NoEvent.
struct DayAstro {
    SunEventTimes sun{};       // slots as above, slot 3 the transit
    double moonRise = NoEvent;
    double moonTransit = NoEvent;
    double moonSet = NoEvent;
    float moonAge = 0;         // days, from MoonAge at the zone's noon
    std::string tideKind;      // TideKind of the age, empty outside its bands
    PhaseOffsets phases{};     // MoonPhases at the zone's noon
    std::optional<LunarDate> lunar;  // the old-calendar date; nothing outside 1900–2100
};
DayAstro ComputeDayAstro(const TideState& st);
// The two builds ComputeDayAstro chooses between (AVX2 where the processor
// has it; DayAstroAvx2 only there); the same results to the bit.
DayAstro DayAstroBaseline(const TideState& st);
DayAstro DayAstroAvx2(const TideState& st);

// The 潮名 of a day by the rule: TideKind of the moon age (text left as it
// was outside its bands), or LunarTideKind of the old-calendar day (the
// moon age's name where the date has none: outside the old calendar's
// years). Every view, table and file names the days
// through this.
void TideNameOf(TideNameRule rule, float moonAge, const std::optional<LunarDate>& lunar, std::string& text);

}  // namespace varnokel
