// Writing port data files: the program's text format in Shift-JIS (CP932)
// with CR LF line ends, written safely (a temporary file renamed over the
// old one).
#pragma once

#include <filesystem>
#include <string>

#include "harmonic_fit.h"

namespace varnokel::portfit {

// The file's text (UTF-8, CR LF): name, latitude and longitude as written
// (degrees.minutes), Z0, then the 40 constituents in the fixed order with
// amplitudes and phase lags rounded as RoundedForFile does.
std::string PortFileText(const std::string& name, double latDegMin, double lonDegMin, const Constants& c);

// UTF-8 to CP932; false when a character has no CP932 code.
bool Utf8ToCp932(const std::string& utf8, std::string& out);

// Writes bytes to path through a temporary file in the same directory.
bool WriteFileSafely(const std::filesystem::path& path, const std::string& bytes, std::string& error);

}  // namespace varnokel::portfit
