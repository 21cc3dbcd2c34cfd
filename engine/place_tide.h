// What the prediction state holds while a place of one's own is shown: the
// place's corrections to its standard port, and the standard port's waters
// found so far for the day set up (kept for the heights asked for next).
#pragma once

#include <array>
#include <string>
#include <vector>

namespace varnokel {

// One high or low water of the standard port: its time in hours from 0 h of
// the day set up, its height on the place's scale (cm), and where it lands
// at the place (time + the time difference of its kind).
struct PlaceWater {
    double time = 0;
    double height = 0;
    bool high = false;
    double placeTime = 0;
};

struct PlaceWaterCache {
    // The days (relative to the day set up) whose waters are in waters,
    // firstDay..lastDay; none while lastDay < firstDay.
    int firstDay = 0, lastDay = -1;
    std::vector<PlaceWater> waters;  // in time order
    // What the waters were found for: a set-up that differs in any of these
    // finds them afresh.
    std::array<double, 8> key{};
    std::array<double, 41> localArgument{}, nodalFactor{}, amplitude{};
};

struct PlaceTide {
    bool active = false;
    std::string name;              // the place's name
    double lat = 0, lon = 0;       // decimal degrees, north and east positive
    int hwMinutes = 0, lwMinutes = 0;  // time differences of high and low water
    double ratio = 1;              // height ratio
    bool meanLevelGiven = false;   // false: ratio × the standard port's mean level
    double meanLevel = 0;          // cm, when given
    // Set when the standard port's file is taken over.
    double referenceZ0 = 0;        // the standard port's Z0
    std::string referenceName;     // the standard port's name (from its file name)
    std::string referenceFile;     // its port file name
    mutable PlaceWaterCache cache;
};

}  // namespace varnokel
