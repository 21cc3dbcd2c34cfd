// Fuzz target: a port file through the reader, the station set-up, one
// day's high and low waters and the day's sun and moon.
//
// A file the reader takes must give a station every later step can use; a
// file it refuses must get a short, printable message.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "angles.h"
#include "arguments.h"
#include "astro.h"
#include "format.h"
#include "panel_text.h"
#include "portfile.h"
#include "tide.h"

namespace {

void Require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "broken promise: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace varnokel;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    PortData port;
    std::string error;
    if (!ParsePortText(bytes, port, error)) {
        Require(!error.empty() && error.size() < 400, "a refusal has a short message");
        Require(IsValidUtf8(error), "the message is UTF-8");
        for (unsigned char c : error) Require(c >= 0x20 && c != 0x7F, "the message has no control characters");
        return 0;
    }
    Require(IsValidUtf8(port.StationName), "the station name is UTF-8");
    for (int j = 1; j <= ConstituentCount; ++j) {
        const int named = ConstituentNamed(port.FileConstituentName[j]);
        Require(named == 0 || named == j, "no record stands in another constituent's place");
    }

    // A date that depends on the input, so that many days are met.
    int16_t y = 2024, m = 6, d = 21;
    AddDays(y, m, d, static_cast<int>(size % 7300) - 3650);
    TideState st;
    InitTideState(st);
    st.Year = y;
    st.Month = m;
    st.Day = d;
    DaySetUp(st, y, m, d);
    st.WeekdayIndex = WeekdayOf(st.DayNumber);
    TakeOverPortData(st, port);
    StationSetUp(st, true);
    MoonAtNoon(st);
    Require(std::fabs(st.Lat) <= MaxLatitude && std::fabs(st.Lon) <= MaxLongitude, "the position is on the globe");
    Require(st.ZoneHours >= -12 && st.ZoneHours <= 12 && st.ZoneMeridian == 15 * st.ZoneHours, "a real zone");

    double bound = std::fabs(st.Z0);
    for (int j = 1; j <= ConstituentCount; ++j) bound += std::fabs(st.Amplitude[j]) * st.NodalFactor[j];
    const DayScan scan = ScanDay(st);
    for (const auto& s : scan.samples)
        Require(std::isfinite(s.height) && std::fabs(s.height) <= bound + 1e-6, "heights within Z0 and the amplitudes");
    for (const auto& r : scan.rows) {
        Require(r.time > 0 && r.time < 24, "turning points within the day");
        Require(r.text.size() <= 20, "a table row of ordinary length");
    }

    const DayAstro a = ComputeDayAstro(st);
    for (const auto& text : SunPanelTexts(a.sun)) Require(text.size() < 64, "a sun line of ordinary length");
    const MoonPanelText moon = MoonPanelTexts(a.moonAge, a.tideKind, a.moonRise, a.moonTransit, a.moonSet,
                                              st.IlluminatedPercent);
    Require(moon.rise.size() < 64 && moon.age.size() < 64, "moon lines of ordinary length");
    return 0;
}
