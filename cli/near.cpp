// varnokel-cli near: the ports nearest to a point, with their distances and
// directions from it.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "cli_common.h"
#include "format.h"
#include "geo.h"
#include "position_args.h"

namespace varnokel::cli {

namespace {

// The upper bound for --count, matching the "1 to 1000" named in its error.
constexpr long MaxCount = 1000;

// Prints the usage to stderr and returns 2, the status for a bad command line.
int NearUsage() {
    std::fputs("usage: varnokel-cli near LAT LON [--count N] [--json]\n", stderr);
    return 2;
}

// A number with so many decimals, as JSON writes it ("12.3", "35.65";
// trailing zeros of the fraction dropped, never "-0").
std::string Fixed(double v, int decimals) {
    // %.*f rounds to the given number of decimals, then the trailing zeros of a fraction and a
    // bare point are stripped. Fixed(12.0, 1) gives "12". Fixed(-0.04, 1) gives "-0.0", then "-0",
    // and finally "0".
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    std::string s = text;
    // Zeros are stripped only when there is a point, so Fixed(100, 0) keeps "100".
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    if (s == "-0") s = "0";
    return s;
}
// A bearing to a tenth of a degree: 359.96 is 0.0.
double RoundedBearing(double b) {
    // Rounds to tenths first and then folds 360 back to 0, while 359.94 stays 359.9.
    const double r = std::round(b * 10) / 10;
    return r >= 360 ? 0 : r;
}

}  // namespace

// Reads LAT and LON plus the options, finds the nearest ports among those read beside the program,
// and writes them as one JSON object or as text lines. Returns 2 for a bad command line and 1 when
// there are no ports or the output cannot be written.
int RunNear(const std::vector<std::string>& args) {
    std::vector<std::string> pos;
    std::string countText, error;
    bool json = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--count") {
            if (!TakeOptionValue(args, i, "N, 1 to 1000", countText, error)) {
                std::fprintf(stderr, "varnokel-cli near: %s\n", error.c_str());
                return NearUsage();
            }
        } else if (a == "--json") {
            json = true;
        } else if (a.rfind("--", 0) == 0) {
            std::fprintf(stderr, "varnokel-cli near: unknown option %s\n", Shown(a).c_str());
            return NearUsage();
        } else {
            // A negative coordinate such as "-35.2" starts with a single "-", so it lands here and
            // not among the options.
            pos.push_back(a);
        }
    }
    if (pos.size() != 2) {
        std::fprintf(stderr, "varnokel-cli near: LAT and LON are needed (decimal degrees, north and east positive)\n");
        return NearUsage();
    }
    double lat = 0, lon = 0;
    if (!ParseLatitude("LAT", pos[0], lat, error) || !ParseLongitude("LON", pos[1], lon, error)) {
        std::fprintf(stderr, "varnokel-cli near: %s\n", error.c_str());
        return 2;
    }
    // Five ports are listed when --count is absent. The count is parsed only when given.
    long count = 5;
    if (!countText.empty() && !ParseOptionNumber("--count", countText, 1, MaxCount, count, error)) {
        std::fprintf(stderr, "varnokel-cli near: %s\n", error.c_str());
        return 2;
    }
    const std::string dataDir = DataDirBesideProgram();
    std::vector<std::string> problems;
    const std::vector<PortPosition> ports = ReadPortPositions(dataDir, &problems);
    for (const std::string& p : problems)
        std::fprintf(stderr, "varnokel-cli near: left out %s\n", p.c_str());
    if (ports.empty()) {
        std::fprintf(stderr, "varnokel-cli near: no port file in %s\n", EscapedPath(dataDir).c_str());
        return 1;
    }
    // Each near[k].index indexes ports, so ports must stay unchanged while the output is built.
    const std::vector<NearPort> near = NearestPorts(ports, lat, lon, static_cast<size_t>(count));
    std::string out;
    if (json) {
        // The JSON is built by hand. Names go through AppendJsonString and numbers through Fixed.
        out += "{\"ports\": [";
        for (size_t k = 0; k < near.size(); ++k) {
            const PortPosition& p = ports[near[k].index];
            // A separator goes before every entry but the first.
            out += k ? ", " : "";
            out += "{\"name\": ";
            AppendJsonString(out, p.name);
            out += ", \"file\": ";
            AppendJsonString(out, p.fileName);
            out += ", \"latitude\": ";
            out += Fixed(p.lat, 6) + ", \"longitude\": " + Fixed(p.lon, 6);
            out += ", \"distance_km\": " + Fixed(near[k].km, 1);
            // The bearing is rounded to tenths before formatting, so 359.96 is written as 0.
            out += ", \"bearing_deg\": " + Fixed(RoundedBearing(near[k].bearingDeg), 1);
            out += '}';
        }
        out += "]}\n";
    } else {
        for (const NearPort& n : near) {
            const PortPosition& p = ports[n.index];
            char numbers[96];
            // Fixed-width columns keep the lines aligned: the distance takes eight characters and
            // the bearing five.
            std::snprintf(numbers, sizeof numbers, "%8.1f km  %5.1f° ", n.km, RoundedBearing(n.bearingDeg));
            out += numbers;
            // The direction name is taken from the unrounded bearing.
            out += DirectionName(n.bearingDeg);
            out += "  " + p.name + " (" + p.fileName + ")  " + FormatPosition(p.lat, p.lon) + "\n";
        }
        // The note follows the list in text output only.
        out += std::string(NearestPortNote) + "\n";
    }
    if (!WriteOut(out, error)) {
        std::fprintf(stderr, "varnokel-cli near: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace varnokel::cli
