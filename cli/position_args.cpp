/*
 * Parses decimal degrees from command-line text with std::from_chars in fixed format and refuses
 * anything outside an inclusive range. ParseLatitude and ParseLongitude apply the ranges -90 to 90
 * and -180 to 180, and turn a refusal into a message that names the argument for the caller.
 */
#include "position_args.h"

#include <charconv>
#include <cmath>

#include "cli_common.h"

namespace varnokel::cli {

bool ParseDegrees(std::string_view text, double min, double max, double& value) {
    if (text.empty()) return false;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // from_chars takes no "+": a sign is "-" or nothing.
    if (*begin == '+') return false;
    double v = 0;
    const auto r = std::from_chars(begin, end, v, std::chars_format::fixed);
    // The fixed format forbids an exponent. r.ptr != end refuses trailing text such as "35N".
    // isfinite refuses a NaN, which would otherwise pass both range comparisons.
    if (r.ec != std::errc() || r.ptr != end || !std::isfinite(v) || v < min || v > max) return false;
    value = v;
    return true;
}

bool ParseLatitude(std::string_view what, std::string_view text, double& value, std::string& error) {
    if (ParseDegrees(text, -90, 90, value)) return true;
    error = std::string(what) + ": " + Shown(text) + " is not a latitude in decimal degrees from -90 to 90 (north positive)";
    return false;
}

bool ParseLongitude(std::string_view what, std::string_view text, double& value, std::string& error) {
    if (ParseDegrees(text, -180, 180, value)) return true;
    error = std::string(what) + ": " + Shown(text) +
            " is not a longitude in decimal degrees from -180 to 180 (east positive)";
    return false;
}

}  // namespace varnokel::cli
