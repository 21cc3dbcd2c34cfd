// Places of one's own: a spot whose tide is a standard port's, as the tide
// tables give it for their secondary ports. Each high water of the standard
// port comes at the place the high-water time difference later, each low
// water the low-water difference later; between two waters the difference
// goes linearly from the one water's to the next's (in the standard port's
// time), so that the place's curve is the standard port's, shifted and
// scaled. Heights are Z0p + r × (h − Z0ref): the place's mean level, plus
// the height ratio times the standard port's height above its mean level.
// The sun and the moon are those of the place's own position, in the
// standard port's time zone.
//
// The state shows a place when its Place is active: the standard port's file
// is then read as any port's, and the take-over puts
// the place's mean level and the ratio into the constants (ApplyPlace), so
// that TideHeight and ScanDay give the place's tide to every view, table
// and file without knowing of places.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tide.h"
#include "tide_state.h"

namespace varnokel {

inline constexpr int MaxPlaceTimeDifference = 720;  // minutes, either way
inline constexpr double MinPlaceRatio = 0.1, MaxPlaceRatio = 5.0;

// A place as the user keeps it.
struct Place {
    std::string name;
    double lat = 0, lon = 0;   // decimal degrees, north and east positive
    std::string reference;     // the standard port: a port file name or a port name
    int hwMinutes = 0, lwMinutes = 0;
    double ratio = 1;
    bool meanLevelGiven = false;  // blank: ratio × the standard port's mean level
    double meanLevel = 0;         // cm
};

// Makes the state show a place whose standard port is the port file
// referenceFile (in st.DataDir); the next load of the port file takes it.
// PortFile becomes "place:" and the place's name.
void ShowPlace(TideState& st, const Place& place, const std::string& referenceFile);
// Back to plain ports (the next load reads the port as it is).
void ClearPlace(TideState& st);
// Makes the state show what PortFile names: for "place:NAME" the place of
// that name among places (whose standard ports' files are referenceFiles),
// else no place. False when PortFile names a place that is not there.
bool ShowPlaceNamed(TideState& st, const std::vector<Place>& places, const std::vector<std::string>& referenceFiles);

// Called by the port file's take-over when a place is shown: keeps the
// standard port's Z0 and name, puts the place's mean level into Z0 and
// multiplies every amplitude by the ratio, and names the station after the
// place.
void ApplyPlace(TideState& st);

// The place's height at t hours from 0 h of the day set up (the standard
// port's synthesis at the time that lands at t).
double PlaceHeight(const TideState& st, double t);
// The one-day scan of the place: its heights every 20 minutes, and the
// standard port's waters that land strictly between 0 h and 24 h, moved by
// their time differences, in time order.
DayScan PlaceScanDay(const TideState& st);

// The position whose sun and moon are shown, and which the titles and files
// name: the place's for a place, else the port's.
double SiteLatitude(const TideState& st);
double SiteLongitude(const TideState& st);

// What a picture or a table of a place says it is:
// 「自分の場所：城ヶ島の磯（基準港 油壺　満潮 +5分　干潮 +8分　潮高比 1.02）」.
// A name of more than maxNameChars characters is cut to maxNameChars − 1
// and "…" (a picture's title line keeps room for the rest).
std::string PlaceTitle(const PlaceTide& place, size_t maxNameChars = SIZE_MAX);
// The title of the shown station: PlaceTitle for a place, else the station
// name.
std::string StationTitle(const TideState& st, size_t maxNameChars = SIZE_MAX);

}  // namespace varnokel
