#include "constituents.h"

namespace varnokel {

const ConstituentInfo Constituents[ConstituentCount + 1] = {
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

void SetSpecies(TideState& st) {
    for (int j = 1; j <= ConstituentCount; ++j) st.Species[j] = Constituents[j].species;
}

void SetSpeeds(TideState& st) {
    for (int j = 1; j <= ConstituentCount; ++j) st.Speed[j] = Constituents[j].speed;
}

void InitTideState(TideState& st) {
    SetSpecies(st);
    SetSpeeds(st);
}

}  // namespace varnokel
