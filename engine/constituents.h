// The 40 tidal constituents: fixed order, names, species and speeds.
#pragma once

#include <string_view>

#include "tide_state.h"

namespace varnokel {

struct ConstituentInfo {
    std::string_view name;
    int16_t species;
    double speed;  // degrees per hour
};

// Entry j (1..40); entry 0 is unused.
extern const ConstituentInfo Constituents[ConstituentCount + 1];

void SetSpecies(TideState& st);
void SetSpeeds(TideState& st);

}  // namespace varnokel
