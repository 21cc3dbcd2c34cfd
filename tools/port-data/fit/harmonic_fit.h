// Harmonic analysis of hourly heights on the engine's own model: the fitted
// Z0, amplitudes and phase lags reproduce the heights through the same day
// set-up, station set-up and synthesis that the program uses.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tide_state.h"

namespace varnokel::portfit {

// One height of a table: the date and hour in the table's zone time.
struct HourlyHeight {
    int16_t year = 0, month = 0, day = 0;
    int hour = 0;       // 0..23
    double height = 0;  // cm
};

// The constants of a port, as the port file (and its companion file)
// carry them.
struct Constants {
    double Z0 = 0;
    ConstituentArray Amplitude{};
    ConstituentArray PhaseLag{};  // degrees, 0 <= kappa < 360
    // With a companion file: the 20 further constituents (entries 1..20 of
    // the extra table) and the nodal convention of all terms.
    bool extras = false;
    bool yearly = false;
    ExtraArray ExtraAmplitude{};
    ExtraArray ExtraPhaseLag{};
};

// What to fit: the 40 alone with the day's nodal corrections (the port file
// alone), or with the 20 further constituents and the year's corrections
// (2 July of the sample's year) as a companion file describes them.
struct FitOptions {
    bool extras = false;
    bool yearly = false;
    // Also fit twelve times, each time without one calendar month of the
    // heights, and score each fit on the month left out.
    bool holdOut = false;
};

struct FitResult {
    Constants constants;
    int zoneHours = 0;        // the engine's zone of the station
    int samples = 0;
    double condition = 0;     // of the column-normalised least-squares system
    double rms = 0;           // of the fit residual, cm (unrounded constants)
    // The twelve folds (holdOut): index m = 1..12 is the fit without month m
    // and its RMS on month m; holdOutRms pools all the months left out.
    int folds = 0;
    std::array<Constants, 13> foldConstants{};
    std::array<double, 13> foldRms{};
    std::array<double, 13> foldCondition{};
    double holdOutRms = 0;
};

// Least squares for Z0 and the 40 constituents. Each height is modelled as
// the engine synthesises it: the day's nodal factor f and the station's local
// argument V (day set-up and station set-up of the sample's date in the
// engine's zone of the station, position in decimal degrees), so that
// h = Z0 + sum f H cos(V + speed t - kappa). tableZoneHours is the zone of
// the table's hours (9 for JST); a station the engine shows in another zone
// has its samples moved to that zone first. Returns false with a reason when
// there are too few heights for the 81 unknowns.
bool FitHarmonics(const std::vector<HourlyHeight>& heights, double latDeg, double lonDeg, int tableZoneHours,
                  FitResult& result, std::string& error, const FitOptions& options = {});

// Heights synthesised by the engine (TideHeight after DaySetUp and
// StationSetUp of each date) at the given table times, with the extra
// constituents and the nodal convention of the constants.
std::vector<double> SynthesiseAt(const Constants& c, double latDeg, double lonDeg, int tableZoneHours,
                                 const std::vector<HourlyHeight>& at);

// The constants as written in a port file and its companion file:
// amplitudes and Z0 to 0.01 cm, phase lags to 0.01 degree in [0, 360).
Constants RoundedForFile(const Constants& c);

}  // namespace varnokel::portfit
