// Astronomical arguments, nodal corrections and the day set-up.
#pragma once

#include "tide_state.h"

namespace varnokel {

// s, h, p, N at 0h UT; Y = year - 2000, DL = day count D + L.
void ComputeAstroArguments(TideState& st, int16_t Y, int16_t DL);
// Base nodal factors and angles of the ten families from p and N (degrees).
void ComputeNodal(TideState& st, double p, double N);
// Equilibrium arguments V0 of the 40 constituents from s, h, p.
void ComputeEquilibrium(TideState& st);
// Spread the base nodal angles and factors over the 40 constituents.
void SpreadNodalAngles(TideState& st);
void SpreadNodalFactors(TideState& st);

// Sets a calendar date up: day counts, arguments, nodal corrections and
// ArgumentPlusU (with the day's nodal corrections).
void DaySetUp(TideState& st, int16_t year, int16_t month, int16_t day);

// Makes NodalFactor, NodalAngle and ArgumentPlusU follow the station's
// convention: the day's (as DaySetUp leaves them) or, with NodalYearly,
// those of 2 July (0 h UT) of the set-up year, V0 staying the day's. Does
// nothing when they already do (always, for a port without a companion
// file). The station set-up runs it before the local arguments.
void UseNodalConvention(TideState& st);

// f and u of extra table entry k (1..20) from the current f and u of its
// components among the 40.
void ExtraNodal(const TideState& st, int k, double& f, double& u);

}  // namespace varnokel
