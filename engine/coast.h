// The coast drawn under the ports on the map: rings of land read from the
// coast file shipped beside the program (coast/japan-coast.txt, cut from
// Natural Earth's land by tools/coast). Plain C++.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace varnokel {

// The most a coast file may be: the shipped one is under 200 KB.
inline constexpr size_t MaxCoastFileBytes = 16 * 1024 * 1024;

struct CoastRing {
    std::vector<float> lon, lat;  // decimal degrees, east and north positive
    float west = 0, south = 0, east = 0, north = 0;  // the ring's box
};

struct Coast {
    std::vector<CoastRing> rings;
    size_t points = 0;
    double west = 0, south = 0, east = 0, north = 0;  // the box the land was cut to
};

// Parses a coast file's text. False with the line (the first is 1) and
// the reason in error when anything is wrong: the header, a count that is
// not what follows, a number that is not one, a point outside the box, a
// ring of fewer than three points. Nothing is taken from a bad file.
bool ParseCoast(std::string_view text, Coast& coast, std::string& error);
// Reads and parses a coast file; false with the reason (the file named).
bool ReadCoast(const std::string& path, Coast& coast, std::string& error);
// The coast file beside the program's data: coast/japan-coast.txt in the
// folder that holds the DT folder.
std::string CoastPathFor(const std::string& dataDir);

}  // namespace varnokel
