// Positions on the command line: latitude and longitude in decimal degrees.
#pragma once

#include <string>
#include <string_view>

namespace varnokel::cli {

// A decimal number of degrees ("35.6", "-157.87", "139") from min to max,
// nothing else (no blanks, exponent, "N"/"E" or trailing text).
bool ParseDegrees(std::string_view text, double min, double max, double& value);
// The same with a message naming what was given ("LAT: "x" is not a
// latitude in decimal degrees from -90 to 90 (north positive)").
bool ParseLatitude(std::string_view what, std::string_view text, double& value, std::string& error);
bool ParseLongitude(std::string_view what, std::string_view text, double& value, std::string& error);

}  // namespace varnokel::cli
