// The agency's tide tables: one text file per station and year, one
// fixed-width line per day (hourly heights, date, station code, up to four
// high and four low waters), and the station list.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varnokel::portfit {

struct TableExtreme {
    int hour = 0, minute = 0;  // zone time of the table
    int height = 0;            // cm
    bool high = false;
};

struct TableDay {
    int16_t year = 0, month = 0, day = 0;
    std::array<int, 24> hourly{};  // cm, hours 0..23
    std::vector<TableExtreme> extremes;  // high waters, then low waters
};

// Parses one station's file. Every line must be a whole day of the station
// (code), in date order without gaps; a line with a field that is not a
// number, a date that does not exist, another code, or a time outside the
// day makes the file fail with the line and what was found.
bool ParseTableFile(std::string_view text, std::string_view code, std::vector<TableDay>& days, std::string& error);

struct StationEntry {
    std::string code;        // two characters
    std::string name;        // UTF-8
    std::string prefecture;  // UTF-8
    int jisCode = 0;
    std::string latitude, longitude;  // degrees.minutes as listed
};

// Parses the tab-separated station list (a header line first).
bool ParseStationList(std::string_view text, std::vector<StationEntry>& stations, std::string& error);

// A degrees.minutes text with whole minutes below 60 ("35.39", "-157.52").
bool ValidDegMin(std::string_view text, double& degMin);

}  // namespace varnokel::portfit
