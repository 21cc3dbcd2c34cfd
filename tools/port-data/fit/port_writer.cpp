/*
 * Builds the text of the port file and of its companion from fitted constants. Both functions
 * first pass the constants through RoundedForFile and print every number with Fixed2, so the text
 * holds the rounded values exactly. The port file quotes names and ends its lines with CR LF; the
 * companion uses bare names and LF, after its comment and nodal lines.
 */
#include "port_writer.h"


#include <cstdio>
#include <string_view>
#include <system_error>

#include "constituents.h"

namespace varnokel::portfit {

namespace {
// Two decimals by printf rounding. A value that rounds to zero from below, such as -0.001, would
// print as "-0.00", so it is written as "0.00" instead.
std::string Fixed2(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s = buf;
    if (s == "-0.00") s = "0.00";
    return s;
}
}  // namespace

std::string PortFileText(const std::string& name, double latDegMin, double lonDegMin, const Constants& c) {
    Constants r = RoundedForFile(c);
    std::string out;
    auto record = [&out](std::string_view first, const std::string& a, const std::string& b) {
        out += '"';
        out += first;
        out += "\",";
        out += a;
        out += ',';
        out += b;
    };
    // The first line has four fields: the quoted name, latitude, longitude and Z0.
    record(name, Fixed2(latDegMin), Fixed2(lonDegMin));
    out += ',';
    out += Fixed2(r.Z0);
    out += "\r\n";
    for (int j = 1; j <= ConstituentCount; ++j) {
        record(Constituents[j].name, Fixed2(r.Amplitude[j]), Fixed2(r.PhaseLag[j]));
        out += "\r\n";
    }
    return out;
}

std::string CompanionFileText(const std::string& portFile, const std::string& source, const Constants& c) {
    Constants r = RoundedForFile(c);
    std::string out = "# " + portFile + ": constituents beyond the 40 of the port file\n";
    if (!source.empty()) out += "# " + source + "\n";
    out += r.yearly ? "nodal=yearly\n" : "nodal=daily\n";
    for (int e = 1; e <= ExtraConstituentCount; ++e) {
        out += ExtraConstituents[e].name;
        out += ',';
        out += Fixed2(r.ExtraAmplitude[e]);
        out += ',';
        out += Fixed2(r.ExtraPhaseLag[e]);
        out += '\n';
    }
    return out;
}

}  // namespace varnokel::portfit
