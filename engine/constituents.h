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

// The further constituents a companion file may add. Each has its Doodson
// numbers (multiples of tau, s, h, p, with tau = T + h - s and T = 180
// degrees at 0 h UT) and a phase in multiples of 90 degrees, which give its
// speed and its equilibrium argument V0 at 0 h UT in the convention of the
// 40 (M2 = -2s + 2h, K1 = 90 + h, O1 = 270 - 2s + h); and the constituents
// of the 40 its nodal correction comes from: f is the product of their f
// (each to the power of its count), u the sum of their u times the signed
// count. A compound (shallow-water) constituent is the signed sum of its
// components: MK4 = M2 + K2, MNS2 = M2 + N2 - S2, and then its V0 and speed
// are those sums too.
struct ExtraComponent {
    int16_t index;  // 1..40
    int16_t count;  // signed multiple
};
struct ExtraConstituentInfo {
    std::string_view name;   // as a companion file writes it
    std::string_view alias;  // the same in Latin letters, or empty
    int16_t doodson[4];      // tau, s, h, p
    int16_t phase90;         // phase in multiples of 90 degrees
    double speed;            // degrees per hour
    bool compound;           // V0 and speed are the sums of the components'
    ExtraComponent components[3];  // unused ones have index 0
};

// Entry k (1..20); entry 0 is unused.
extern const ExtraConstituentInfo ExtraConstituents[ExtraConstituentCount + 1];

// The entry (1..20) a name spells (any case; Greek or Latin letters:
// "σ1", "SIGMA1", "sig1"), or 0.
int ExtraConstituentNamed(std::string_view name);

// V0 of an extra table entry from s, h, p (degrees, not reduced).
double ExtraEquilibrium(int k, double s, double h, double p);

void SetSpecies(TideState& st);
void SetSpeeds(TideState& st);

}  // namespace varnokel
