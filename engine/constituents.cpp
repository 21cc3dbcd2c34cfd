/*
 * Holds the fixed tables of the 40 constituents and of the extra ones a companion file may add,
 * with the lookups over them. A position in these tables is the index used for that constituent
 * elsewhere, so the order of the entries carries meaning. ExtraConstituentNamed maps a companion
 * file's spelling to an extra entry, and ExtraEquilibrium gives that entry's V0. SetSpecies and
 * SetSpeeds copy the species and speeds of the 40 into a TideState.
 */
#include "constituents.h"

#include <string>

namespace varnokel {

// Entry 0 is an empty placeholder, so the constituents are numbered 1 to 40 like the TideState
// arrays they fill.
constinit const ConstituentInfo Constituents[ConstituentCount + 1] = {
    {"", 0, 0},
    {"Sa", 0, 0.0410686},     {"Ssa", 0, 0.0821373},    {"Mm", 0, 0.5443747},     {"MSf", 0, 1.0158958},
    {"Mf", 0, 1.0980331},     {"Q1", 1, 13.3986609},    {"Rho1", 1, 13.4715145},  {"O1", 1, 13.9430356},
    {"MP1", 1, 14.0251729},   {"M1", 1, 14.4920521},    {"Pi1", 1, 14.9178627},   {"P1", 1, 14.9589314},
    {"S1", 1, 15},            {"K1", 1, 15.0410686},    {"Psi1", 1, 15.0821373},  {"Phi1", 1, 15.1232059},
    {"J1", 1, 15.5854433},    {"SO1", 1, 16.0569644},   {"OO1", 1, 16.1391017},   {"2N2", 2, 27.8953548},
    {"Mu2", 2, 27.9682084},   {"N2", 2, 28.4397295},    {"Nu2", 2, 28.5125831},   {"OP2", 2, 28.9019669},
    {"M2", 2, 28.9841042},    {"Lam2", 2, 29.4556253},  {"L2", 2, 29.5284789},    {"T2", 2, 29.9589314},
    {"S2", 2, 30},            {"R2", 2, 30.0410686},    {"K2", 2, 30.0821373},    {"2SM2", 2, 31.0158958},
    {"MO3", 3, 42.9271398},   {"M3", 3, 43.4761563},    {"MK3", 3, 44.0251729},   {"SK3", 3, 45.0410686},
    {"M4", 4, 57.9682084},    {"MS4", 4, 58.9841042},   {"M6", 6, 86.9523126},    {"2MS6", 6, 87.9682083},
};

namespace {
// The positions of these constituents in Constituents, used as the components of the extra table;
// they must change with any reordering of that table.
constexpr int16_t kO1 = 8, kQ1 = 6, kK1 = 14, kJ1 = 17, kN2 = 22, kM2 = 25, kS2 = 29, kK2 = 31;
}  // namespace

// A compound entry's speed is the signed sum of its components' speeds: MK4 is M2 plus K2,
// 28.9841042 + 30.0821373 = 59.0662415.
constinit const ExtraConstituentInfo ExtraConstituents[ExtraConstituentCount + 1] = {
    {"", "", {0, 0, 0, 0}, 0, 0, false, {}},
    {"σ1", "sigma1", {1, -3, 2, 0}, 1, 12.9271398, false, {{kO1, 1}}},
    {"2Q1", "", {1, -3, 0, 2}, 1, 12.8542862, false, {{kO1, 1}}},
    {"KJ2", "", {2, 3, 0, -1}, 2, 30.6265120, true, {{kK1, 1}, {kJ1, 1}}},
    {"MKS2", "", {2, 0, 2, 0}, 0, 29.0662415, true, {{kM2, 1}, {kK2, 1}, {kS2, -1}}},
    {"MNS2", "", {2, -3, 2, 1}, 0, 27.4238338, true, {{kM2, 1}, {kN2, 1}, {kS2, -1}}},
    {"SO3", "", {3, 1, -2, 0}, 1, 43.9430356, true, {{kS2, 1}, {kO1, 1}}},
    {"θ1", "theta1", {1, 2, -2, 1}, -1, 15.5125897, false, {{kJ1, 1}}},
    {"MSN2", "", {2, 3, -2, -1}, 0, 30.5443747, true, {{kM2, 1}, {kS2, 1}, {kN2, -1}}},
    {"MN4", "", {4, -1, 0, 1}, 0, 57.4238338, true, {{kM2, 1}, {kN2, 1}}},
    {"MK4", "", {4, 2, 0, 0}, 0, 59.0662415, true, {{kM2, 1}, {kK2, 1}}},
    {"χ1", "chi1", {1, 0, 2, -1}, -1, 14.5695476, false, {{kJ1, 1}}},
    {"OQ2", "", {2, -3, 0, 1}, 2, 27.3416965, true, {{kO1, 1}, {kQ1, 1}}},
    {"2MN6", "", {6, -1, 0, 1}, 0, 86.4079380, true, {{kM2, 2}, {kN2, 1}}},
    {"2MK6", "", {6, 2, 0, 0}, 0, 88.0503457, true, {{kM2, 2}, {kK2, 1}}},
    {"2SM6", "", {6, 4, -4, 0}, 0, 88.9841042, true, {{kS2, 2}, {kM2, 1}}},
    {"MSK6", "", {6, 4, -2, 0}, 0, 89.0662415, true, {{kM2, 1}, {kS2, 1}, {kK2, 1}}},
    {"S4", "", {4, 4, -4, 0}, 0, 60, true, {{kS2, 2}}},
    {"MSN6", "", {6, 1, -2, 1}, 0, 87.4238338, true, {{kM2, 1}, {kS2, 1}, {kN2, 1}}},
    {"SK4", "", {4, 4, -2, 0}, 0, 60.0821373, true, {{kS2, 1}, {kK2, 1}}},
    {"SN4", "", {4, 1, -2, 1}, 0, 58.4397295, true, {{kS2, 1}, {kN2, 1}}},
};

int ExtraConstituentNamed(std::string_view name) {
    // Compared without regard to ASCII case; the Greek letters also as
    // their names and the short forms of the harmonic-analysis programs.
    static const struct {
        std::string_view from, to;
    } kSpellings[] = {{"σ", "sigma"}, {"Σ", "sigma"}, {"θ", "theta"}, {"Θ", "theta"}, {"χ", "chi"},
                      {"Χ", "chi"},   {"sig1", "sigma1"}, {"the1", "theta1"}};
    // Builds a comparison key: ASCII letters lower-cased, each listed Greek letter of either case
    // replaced by its Latin name wherever it stands, other bytes copied. The short forms are
    // replaced only when they make up the whole key, so "SIG1" gives "sig1" and then "sigma1", as
    // "σ1" and "Σ1" do.
    auto key = [](std::string_view n) {
        std::string k;
        for (size_t i = 0; i < n.size();) {
            bool replaced = false;
            for (const auto& sp : kSpellings)
                if (static_cast<unsigned char>(sp.from[0]) >= 0x80 && n.substr(i, sp.from.size()) == sp.from) {
                    k += sp.to;
                    i += sp.from.size();
                    replaced = true;
                    break;
                }
            if (replaced) continue;
            char c = n[i++];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            k += c;
        }
        for (const auto& sp : kSpellings)
            if (static_cast<unsigned char>(sp.from[0]) < 0x80 && k == sp.from) k = std::string(sp.to);
        return k;
    };
    // An empty name matches nothing, even though entry 0's name is empty too.
    if (name.empty()) return 0;
    const std::string k = key(name);
    // Each table name goes through the same key as the name sought, so the table's Greek spelling
    // matches; the alias field is not consulted.
    for (int e = 1; e <= ExtraConstituentCount; ++e)
        if (key(ExtraConstituents[e].name) == k) return e;
    return 0;
}

double ExtraEquilibrium(int k, double s, double h, double p) {
    const ExtraConstituentInfo& e = ExtraConstituents[k];
    // For σ1, with Doodson {1, -3, 2, 0} and phase 1: (180 + h - s) - 3s + 2h + 90 = 270 - 4s +
    // 3h, left unreduced.
    const double tau = 180 + h - s;  // at 0 h UT
    return e.doodson[0] * tau + e.doodson[1] * s + e.doodson[2] * h + e.doodson[3] * p + 90.0 * e.phase90;
}

// Fills entries 1 to 40 only; entry 0 of the state's array is left as it was, as SetSpeeds also
// leaves it.
void SetSpecies(TideState& st) {
    for (int j = 1; j <= ConstituentCount; ++j) st.Species[j] = Constituents[j].species;
}

void SetSpeeds(TideState& st) {
    for (int j = 1; j <= ConstituentCount; ++j) st.Speed[j] = Constituents[j].speed;
}

// Gives a state the species and speeds of the 40, which are the same for every port.
void InitTideState(TideState& st) {
    SetSpecies(st);
    SetSpeeds(st);
}

}  // namespace varnokel
