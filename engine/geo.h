// Where the ports are: distances and directions on the Earth, taken as a
// sphere, and the ports nearest to a point. Plain C++, shared by the map
// window and the command-line tool.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varnokel {

// The radius of the sphere the distances are measured on.
inline constexpr double EarthRadiusKm = 6371.0;

// The great-circle distance between two points in decimal degrees (north
// and east positive), in kilometres, by the haversine formula.
double GreatCircleKm(double lat1, double lon1, double lat2, double lon2);
// The initial bearing of the great circle from the first point to the
// second, in degrees from north clockwise, 0 ≤ bearing < 360 (0 for the
// same point).
double InitialBearingDeg(double lat1, double lon1, double lat2, double lon2);
// The sixteen points of the compass in Japanese (北, 北北東, 北東, 東北東,
// 東, …, 北北西): the one a bearing in degrees is nearest to, each point
// covering 22.5° centred on its direction (an exact half goes clockwise).
const char* DirectionName(double bearingDeg);

// A position as a person reads it: degrees and whole minutes with N/S and
// E/W, "35°40′N 139°46′E".
std::string FormatPosition(double lat, double lon);

// Said wherever the nearest ports are listed.
inline constexpr const char* NearestPortNote =
    "最寄りの港の潮が最も似ているとは限りません（岬の向こう側の港など）。";

// One port of the catalogue with its position in decimal degrees.
struct PortPosition {
    int16_t code = 0;      // prefecture code of the file
    std::string name;      // port name
    std::string fileName;  // as found in the data directory
    double lat = 0, lon = 0;
};

// The ports of the data directory that have a place in the 場所 menu, with
// the positions their port files give, in file-name order. A file that
// cannot be read is left out and named in problems ("FILE: why").
std::vector<PortPosition> ReadPortPositions(const std::string& dataDir, std::vector<std::string>* problems = nullptr);

struct NearPort {
    size_t index = 0;  // into the list searched
    double km = 0;
    double bearingDeg = 0;  // from the point to the port
};
// The count ports nearest to a point, nearest first (an equal distance
// goes by file name); fewer when the list is shorter.
std::vector<NearPort> NearestPorts(const std::vector<PortPosition>& ports, double lat, double lon, size_t count);

}  // namespace varnokel
