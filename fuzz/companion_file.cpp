// Any bytes as a port's companion file: through the reader, then, when
// taken, onto a port and through one day's high and low waters. Nothing may
// crash; a file that is taken holds known constituents once each, in table
// order, within the limits, and gives finite heights; a refusal is a short
// message.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "arguments.h"
#include "companion.h"
#include "constituents.h"
#include "portfile.h"
#include "tide.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace varnokel;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CompanionData c;
    std::string error;
    if (!ParseCompanionText(bytes, c, error)) {
        if (error.empty() || error.size() > 300) std::abort();
        return 0;
    }
    if (c.count < 0 || c.count > ExtraConstituentCount) std::abort();
    for (int k = 0; k < c.count; ++k) {
        if (c.index[k] < 1 || c.index[k] > ExtraConstituentCount) std::abort();
        if (k > 0 && c.index[k] <= c.index[k - 1]) std::abort();
        if (!(std::fabs(c.amplitude[k]) <= MaxHeightCm)) std::abort();
        if (!(c.phaseLag[k] >= MinPhaseLag && c.phaseLag[k] <= MaxPhaseLag)) std::abort();
    }
    TideState st;
    InitTideState(st);
    PortData port;
    port.Lat = 35.39;
    port.Lon = 139.46;
    port.Z0 = 100;
    port.Amplitude[IdxM2] = 50;
    TakeOverPortData(st, port);
    TakeOverCompanion(st, c);
    DaySetUp(st, 2024, 12, 31);
    StationSetUp(st, true);
    const DayScan scan = ScanDay(st);
    for (const DaySample& s : scan.samples)
        if (!std::isfinite(s.height)) std::abort();
    return 0;
}
