// Builds port file texts for tests.
#pragma once

#include <map>
#include <sstream>
#include <string>

#include "constituents.h"

namespace varnokel::test {

// Writes a header line of the quoted name, latitude, longitude and Z0, then one line for each
// constituent index from 1 to ConstituentCount, then `trailing` quoted extra lines, each line
// ending in eol; a constituent missing from the map is written with amplitude 0 and phase lag 0.
inline std::string PortText(const std::string& name, double lat, double lon, double z0,
                            const std::map<int, std::pair<double, double>>& constants = {}, int trailing = 0,
                            const char* eol = "\r\n") {
    std::ostringstream o;
    o << '"' << name << "\"," << lat << ',' << lon << ',' << z0 << eol;
    // Keys of the map are constituent indices, so a key outside 1..ConstituentCount is never
    // written.
    for (int j = 1; j <= ConstituentCount; ++j) {
        auto it = constants.find(j);
        double a = it == constants.end() ? 0 : it->second.first;
        double k = it == constants.end() ? 0 : it->second.second;
        o << Constituents[j].name << ',' << a << ',' << k << eol;
    }
    for (int i = 0; i < trailing; ++i) o << "\"extra " << i << '"' << eol;
    return o.str();
}

}  // namespace varnokel::test
