/*
 * Computes distances and bearings on a sphere of radius EarthRadiusKm, names compass points and
 * formats positions. It also gathers the data directory's port positions and ranks them by
 * distance from a point. ReadPortPositions builds the list once from the port files. NearestPorts
 * then applies GreatCircleKm and InitialBearingDeg to each entry and returns indices into that
 * list, so the list must stay unchanged while the results are used.
 */
#include "geo.h"

#include <algorithm>
#include <cmath>

#include "angles.h"
#include "port_catalogue.h"
#include "portfile.h"
#include "text_files.h"

namespace varnokel {

namespace {
constexpr double Degree = 3.14159265358979323846 / 180.0;
}

double GreatCircleKm(double lat1, double lon1, double lat2, double lon2) {
    const double p1 = lat1 * Degree, p2 = lat2 * Degree;
    const double dp = (lat2 - lat1) * Degree, dl = (lon2 - lon1) * Degree;
    const double a =
        std::sin(dp / 2) * std::sin(dp / 2) + std::cos(p1) * std::cos(p2) * std::sin(dl / 2) * std::sin(dl / 2);
    // For nearly opposite points, rounding can push sqrt(a) a hair above 1. The clamp keeps asin
    // in its domain, giving half the circumference, about 20015 km.
    return 2 * EarthRadiusKm * std::asin(std::min(1.0, std::sqrt(a)));
}

double InitialBearingDeg(double lat1, double lon1, double lat2, double lon2) {
    const double p1 = lat1 * Degree, p2 = lat2 * Degree, dl = (lon2 - lon1) * Degree;
    const double y = std::sin(dl) * std::cos(p2);
    const double x = std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dl);
    // When both parts are exactly zero, as for the same point, atan2 has no direction to give, so
    // 0 is returned.
    if (x == 0 && y == 0) return 0;
    double b = std::atan2(y, x) / Degree;
    if (b < 0) b += 360;
    // A tiny negative angle plus 360 can round to exactly 360; it is folded to 0 so the result
    // stays below 360.
    return b >= 360 ? 0 : b;
}

const char* DirectionName(double bearingDeg) {
    static const char* const names[16] = {"北", "北北東", "北東", "東北東", "東", "東南東", "南東", "南南東",
                                          "南", "南南西", "南西", "西南西", "西", "西北西", "北西", "北北西"};
    if (!std::isfinite(bearingDeg)) return names[0];
    // fmod keeps the sign of its argument, so -10 stays -10 here and becomes 350 on the next line;
    // 370 becomes 10.
    double b = std::fmod(bearingDeg, 360.0);
    if (b < 0) b += 360;
    // Adding 0.5 before floor rounds to the nearest point, with an exact half going up. For
    // example, 11.25° gives 1, 北北東. 350° gives 16.06, which floors to 16, and % 16 wraps it to 0,
    // 北.
    const int i = static_cast<int>(std::floor(b / 22.5 + 0.5)) % 16;
    return names[i];
}

std::string FormatPosition(double lat, double lon) {
    auto part = [](double v, const char* plus, const char* minus) {
        const double a = std::fabs(v);
        // Whole minutes are rounded from the total, not per part. So 35.9999° gives 2160 minutes
        // and reads 36°00′ rather than 35°60′, and 35.6667° gives 2140, that is 35°40′.
        long minutes = std::lround(a * 60);
        const long m = minutes % 60;
        std::string s = std::to_string(minutes / 60);
        s += "°";
        if (m < 10) s += '0';
        s += std::to_string(m);
        s += "′";
        // A negative value that rounds to 0° 00′ takes the positive letter, so -0.001 reads
        // 0°00′N.
        s += v < 0 && minutes > 0 ? minus : plus;
        return s;
    };
    return part(lat, "N", "S") + " " + part(lon, "E", "W");
}

std::vector<PortPosition> ReadPortPositions(const std::string& dataDir, std::vector<std::string>* problems) {
    std::vector<PortPosition> out;
    FolderListing listing(dataDir);
    for (size_t i = 0; i < listing.Size(); ++i) {
        const std::string_view f = listing.Name(i);
        // Names of six characters or fewer, names that are not port file names and names not
        // starting with two digits are skipped before any file is opened.
        if (f.size() <= 6 || !IsPortFileName(f) || f[0] < '0' || f[0] > '9' || f[1] < '0' || f[1] > '9') continue;
        const int code = PrefectureCodeOf(f);
        if (!HasPortList(code) || !listing.IsRegularFile(i)) continue;
        std::string bytes, error;
        PortData data;
        // A file that is too large, cannot be read or does not parse is left out, with its error
        // added to problems when a list is given.
        if (!ReadSmallFile(Utf8FromPath(listing.Path(i)), MaxPortFileBytes, bytes, error) ||
            !ParsePortText(bytes, data, error)) {
            if (problems) problems->push_back(std::string(f) + ": " + error);
            continue;
        }
        out.push_back({static_cast<int16_t>(code), PortNameOf(f), std::string(f), DegMinToDeg(data.Lat),
                       DegMinToDeg(data.Lon)});
    }
    // Sorting by file name makes the result independent of the order the folder listing returns.
    std::sort(out.begin(), out.end(),
              [](const PortPosition& a, const PortPosition& b) { return a.fileName < b.fileName; });
    return out;
}

std::vector<NearPort> NearestPorts(const std::vector<PortPosition>& ports, double lat, double lon, size_t count) {
    std::vector<NearPort> all;
    all.reserve(ports.size());
    for (size_t i = 0; i < ports.size(); ++i)
        all.push_back({i, GreatCircleKm(lat, lon, ports[i].lat, ports[i].lon),
                       InitialBearingDeg(lat, lon, ports[i].lat, ports[i].lon)});
    const size_t n = std::min(count, all.size());
    // Only the first n entries are put in order. Equal distances are ordered by file name, so the
    // output is the same from run to run. A count of 0 gives an empty list, and a count beyond the
    // list gives every port.
    std::partial_sort(all.begin(), all.begin() + static_cast<long>(n), all.end(),
                      [&](const NearPort& a, const NearPort& b) {
                          if (a.km != b.km) return a.km < b.km;
                          return ports[a.index].fileName < ports[b.index].fileName;
                      });
    all.resize(n);
    return all;
}

}  // namespace varnokel
