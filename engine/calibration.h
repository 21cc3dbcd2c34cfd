// A place's corrections found from observed high and low waters at the
// spot: each observation is paired with the standard port's water of the
// same kind nearest in time; the time differences are the mean differences
// of each kind, to the minute; the height ratio and the mean level are the
// least-squares line of the observed heights on the paired standard heights
// (with fewer than two heights, ratio 1 and the standard mean level moved
// by the mean difference). Each pair keeps its residual, so that a bad
// observation stands out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tide_state.h"

namespace varnokel {

struct Observation {
    int lineNumber = 0;
    int16_t year = 0, month = 0, day = 0;
    int minute = 0;  // of the day, zone time
    bool high = false;
    bool heightGiven = false;
    double height = 0;  // cm
};

// The header of an observation file.
inline constexpr std::string_view ObservationHeader = "日付,時刻,種類,潮位";

// Reads observations (UTF-8 or CP932, CR LF or LF; the header line is
// optional): "YYYY-MM-DD,H:MM,満潮|干潮,cm or blank". False with the line
// number and why for the first line that is none.
bool ParseObservations(std::string_view bytes, std::vector<Observation>& out, std::string& error);

struct CalibrationPair {
    Observation observed;
    int16_t year = 0, month = 0, day = 0;  // the standard water's date
    double time = 0;                       // its zone hours on that date
    double height = 0;                     // cm
    double minutes = 0;                    // observed - standard
    double residualMinutes = 0;            // minutes - the difference found
    bool heightResidual = false;
    double residualCm = 0;                 // observed - the line's height
};

struct Calibration {
    int hwMinutes = 0, lwMinutes = 0;
    double ratio = 1;
    double meanLevel = 0;  // cm
    std::vector<CalibrationPair> pairs;
};

// Calibrates against the standard port loaded in station (a loaded state:
// its port file read). False with a message when there are fewer than one
// high and one low water, or an observation has no water of its kind of the
// standard port within 720 minutes.
bool Calibrate(const TideState& station, const std::vector<Observation>& observations, Calibration& out,
               std::string& error);

// The date and time of an observation or of its paired water as an
// observation file writes them: "YYYY-MM-DD" and "H:MM" (hours of the day,
// rounded to the minute).
std::string ObservationDateText(int year, int month, int day);
std::string ObservationTimeText(double hours);

}  // namespace varnokel
