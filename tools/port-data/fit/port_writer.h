// Writing port data files: the program's text format in Shift-JIS (CP932)
// with CR LF line ends, written safely (a temporary file renamed over the
// old one).
#pragma once

#include <filesystem>
#include <string>

#include "harmonic_fit.h"
#include "text_files.h"  // Utf8ToCp932, WriteFileAtomically

namespace varnokel::portfit {

// The file's text (UTF-8, CR LF): name, latitude and longitude as written
// (degrees.minutes), Z0, then the 40 constituents in the fixed order with
// amplitudes and phase lags rounded as RoundedForFile does.
std::string PortFileText(const std::string& name, double latDegMin, double lonDegMin, const Constants& c);

// The companion file's text (UTF-8, LF) of constants with extras: a comment
// naming the port file and the source, the nodal convention, then the 20
// further constituents in table order, rounded as RoundedForFile does.
std::string CompanionFileText(const std::string& portFile, const std::string& source, const Constants& c);

}  // namespace varnokel::portfit
