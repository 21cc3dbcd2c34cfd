/*
 * Turns a date into the harmonic tide arguments: the mean longitudes s, h, p, N from Y and DL, the
 * nodal factors f and angles u of ten base families, the equilibrium arguments V0 of the 40
 * constituents, and the spread of the family corrections over the constituents through a table of
 * rules. DaySetUp runs these in a fixed order and ends with ArgumentPlusU = V0 + u.
 * UseNodalConvention can then put the mid-year corrections in place of the day's, caching them per
 * year in the YearBase fields, while NodalOfYear records which set is in place. ExtraNodal builds
 * f and u of extra entries from the spread values.
 */
#include "arguments.h"

#include <cmath>

#include "angles.h"
#include "constituents.h"

namespace varnokel {

namespace {
double SinD(double a) { return std::sin(a * Rad); }
double CosD(double a) { return std::cos(a * Rad); }
}  // namespace

namespace {
struct MeanArguments {
    double s, h, p, N;
};
MeanArguments MeanArgumentsOf(int16_t Y, int16_t DL) {
    // Both large products of s are reduced to [0, 360) before the sum; h, p and N are reduced only
    // at the end, where for Y = 24, DL = 66, N = 125.071 - 463.875 - 3.495 = -342.299 becomes
    // 17.701.
    double s = 211.728 + Norm360(129.38471 * Y) + Norm360(13.176396 * DL);
    double h = 279.974 - 0.23871 * Y + 0.985647 * DL;
    double p = 83.298 + 40.66229 * Y + 0.111404 * DL;
    double N = 125.071 - 19.32812 * Y - 0.052954 * DL;
    return {Norm360(s), Norm360(h), Norm360(p), Norm360(N)};
}
}  // namespace

void ComputeAstroArguments(TideState& st, int16_t Y, int16_t DL) {
    const MeanArguments a = MeanArgumentsOf(Y, DL);
    st.MoonMeanLongitude = a.s;
    st.SunMeanLongitude = a.h;
    st.PerigeeLongitude = a.p;
    st.NodeLongitude = a.N;
}

namespace {
using FamilyValues = std::array<double, FamilyCount>;

// Fills one f and one u (degrees) per family from p and N; Mm is given no angle at all.
void BaseNodal(double p, double N, FamilyValues& f, FamilyValues& u) {
    const double sN = SinD(N), s2N = SinD(2 * N), s3N = SinD(3 * N);
    const double cN = CosD(N), c2N = CosD(2 * N), c3N = CosD(3 * N);
    u[FamMm] = 0;
    u[FamMf] = -23.74 * sN + 2.68 * s2N - 0.38 * s3N;
    u[FamO1] = 10.80 * sN - 1.34 * s2N + 0.19 * s3N;
    u[FamK1] = -8.86 * sN + 0.68 * s2N - 0.07 * s3N;
    u[FamJ1] = -12.94 * sN + 1.34 * s2N - 0.19 * s3N;
    u[FamOO1] = -36.68 * sN + 4.02 * s2N - 0.57 * s3N;
    u[FamM2] = -2.14 * sN;
    u[FamK2] = -17.74 * sN + 0.68 * s2N - 0.04 * s3N;

    f[FamMm] = 1 - 0.13 * cN + 0.0013 * c2N;
    f[FamMf] = 1.0429 + 0.4135 * cN - 0.004 * c2N;
    f[FamO1] = 1.0089 + 0.1871 * cN - 0.0147 * c2N + 0.0014 * c3N;
    f[FamK1] = 1.006 + 0.115 * cN - 0.0088 * c2N + 0.0006 * c3N;
    f[FamJ1] = 1.0129 + 0.1676 * cN - 0.017 * c2N + 0.0016 * c3N;
    f[FamOO1] = 1.1027 + 0.6504 * cN + 0.0317 * c2N - 0.0014 * c3N;
    f[FamM2] = 1.0004 - 0.0373 * cN + 0.0002 * c2N;
    f[FamK2] = 1.0241 + 0.2863 * cN + 0.0083 * c2N - 0.0015 * c3N;

    // L2 and M1 from their cosine and sine sums.
    double x = 1 - 0.2505 * CosD(2 * p) - 0.1102 * CosD(2 * p - N) - 0.0156 * CosD(2 * p - 2 * N) - 0.037 * cN;
    double y = -0.2505 * SinD(2 * p) - 0.1102 * SinD(2 * p - N) - 0.0156 * SinD(2 * p - 2 * N) - 0.037 * sN;
    u[FamL2] = AngleOfXY(y, x);
    // y / sin(u) is 0/0 when the sine sum vanishes; the cosine form is the
    // same factor there.
    double sl = SinD(u[FamL2]);
    f[FamL2] = std::fabs(sl) > 1e-9 ? y / sl : x / CosD(u[FamL2]);

    x = 2 * CosD(p) + 0.4 * CosD(p - N);
    y = SinD(p) + 0.2 * SinD(p - N);
    u[FamM1] = AngleOfXY(y, x);
    double cm = CosD(u[FamM1]);
    // The fallback takes the sine when the cosine is near zero, mirroring L2.
    f[FamM1] = std::fabs(cm) > 1e-9 ? x / cm : y / SinD(u[FamM1]);
}
}  // namespace

// Writes only the base arrays; NodalFactor and NodalAngle change only when they are spread.
void ComputeNodal(TideState& st, double p, double N) { BaseNodal(p, N, st.BaseNodalFactor, st.BaseNodalAngle); }

// V0 depends on s, h and p only; slot 0 of the table is a placeholder, as in every array indexed
// by constituent here.
void ComputeEquilibrium(TideState& st) {
    const double s = st.MoonMeanLongitude, h = st.SunMeanLongitude, p = st.PerigeeLongitude;
    const double v0[ConstituentCount + 1] = {
        0,
        h,                         // Sa
        2 * h,                     // Ssa
        s - p,                     // Mm
        2 * s - 2 * h,             // MSf
        2 * s,                     // Mf
        270 - 3 * s + h + p,       // Q1
        270 - 3 * s + 3 * h - p,   // Rho1
        270 - 2 * s + h,           // O1
        -270 - 2 * s + 3 * h,      // MP1
        90 - s + h,                // M1
        193 - 2 * h,               // Pi1
        270 - h,                   // P1
        180,                       // S1
        90 + h,                    // K1
        168 + 2 * h,               // Psi1
        90 + 3 * h,                // Phi1
        90 + s + h - p,            // J1
        90 + 2 * s - h,            // SO1
        90 + 2 * s + h,            // OO1
        -4 * s + 2 * h + 2 * p,    // 2N2
        -4 * s + 4 * h,            // Mu2
        -3 * s + 2 * h + p,        // N2
        -3 * s + 4 * h - p,        // Nu2
        180 - 2 * s,               // OP2
        -2 * s + 2 * h,            // M2
        180 - s + p,               // Lam2
        180 - s + 2 * h - p,       // L2
        282 - h,                   // T2
        0,                         // S2
        258 + h,                   // R2
        2 * h,                     // K2
        2 * s - 2 * h,             // 2SM2
        270 - 4 * s + 3 * h,       // MO3
        180 - 3 * s + 3 * h,       // M3
        90 - 2 * s + 3 * h,        // MK3
        90 + h,                    // SK3
        -4 * s + 4 * h,            // M4
        -2 * s + 2 * h,            // MS4
        -6 * s + 6 * h,            // M6
        -4 * s + 4 * h,            // 2MS6
    };
    for (int j = 1; j <= ConstituentCount; ++j) st.EquilibriumArgument[j] = Norm360(v0[j]);
    // The extra entries get their V0 from ExtraEquilibrium with the same s, h and p.
    for (int k = 1; k <= ExtraConstituentCount; ++k) st.ExtraEquilibriumArgument[k] = Norm360(ExtraEquilibrium(k, s, h, p));
}

namespace {
// Which family (or none) each constituent takes its correction from, and how.
enum Rule { One, Fam, NegFam, MO3, M3, MK3, M4, M6 };
// fam is read only by the rules One (ignored), Fam and NegFam; the compound rules name their
// families directly, so MO3 takes u(M2) + u(O1) and f(M2) × f(O1).
struct Spread {
    Rule rule;
    NodalFamily fam;
};
// Rows follow the constituent order of the V0 table; MSf and 2SM2 take the M2 angle negated but
// the M2 factor unchanged.
const Spread kSpread[ConstituentCount + 1] = {
    {One, FamMm},
    {One, FamMm},   {One, FamMm},   {Fam, FamMm},  {NegFam, FamM2}, {Fam, FamMf},   // Sa Ssa Mm MSf Mf
    {Fam, FamO1},   {Fam, FamO1},   {Fam, FamO1},  {Fam, FamM2},    {Fam, FamM1},   // Q1 Rho1 O1 MP1 M1
    {One, FamMm},   {One, FamMm},   {One, FamMm},  {Fam, FamK1},    {One, FamMm},   // Pi1 P1 S1 K1 Psi1
    {One, FamMm},   {Fam, FamJ1},   {Fam, FamJ1},  {Fam, FamOO1},   {Fam, FamM2},   // Phi1 J1 SO1 OO1 2N2
    {Fam, FamM2},   {Fam, FamM2},   {Fam, FamM2},  {Fam, FamO1},    {Fam, FamM2},   // Mu2 N2 Nu2 OP2 M2
    {Fam, FamM2},   {Fam, FamL2},   {One, FamMm},  {One, FamMm},    {One, FamMm},   // Lam2 L2 T2 S2 R2
    {Fam, FamK2},   {NegFam, FamM2}, {MO3, FamM2}, {M3, FamM2},     {MK3, FamM2},   // K2 2SM2 MO3 M3 MK3
    {Fam, FamK1},   {M4, FamM2},    {Fam, FamM2},  {M6, FamM2},     {M4, FamM2},    // SK3 M4 MS4 M6 2MS6
};
}  // namespace

namespace {
void SpreadAngles(TideState& st, const FamilyValues& u) {
    for (int j = 1; j <= ConstituentCount; ++j) {
        const Spread& r = kSpread[j];
        double v = 0;
        switch (r.rule) {
            case One: v = 0; break;
            case Fam: v = u[r.fam]; break;
            case NegFam: v = -u[r.fam]; break;
            case MO3: v = u[FamM2] + u[FamO1]; break;
            // M3 takes 1.5 × u(M2), matched by f(M2) raised to 1.5 below.
            case M3: v = 1.5 * u[FamM2]; break;
            case MK3: v = u[FamM2] + u[FamK1]; break;
            case M4: v = 2 * u[FamM2]; break;
            case M6: v = 3 * u[FamM2]; break;
        }
        st.NodalAngle[j] = v;
    }
}

void SpreadFactors(TideState& st, const FamilyValues& f) {
    for (int j = 1; j <= ConstituentCount; ++j) {
        const Spread& r = kSpread[j];
        double v = 1;
        switch (r.rule) {
            case One: v = 1; break;
            case Fam:
            // NegFam negates only the angle, so the factor is the family's own.
            case NegFam: v = f[r.fam]; break;
            case MO3: v = f[FamM2] * f[FamO1]; break;
            case M3: v = std::pow(f[FamM2], 1.5); break;
            case MK3: v = f[FamM2] * f[FamK1]; break;
            case M4: v = f[FamM2] * f[FamM2]; break;
            case M6: v = f[FamM2] * f[FamM2] * f[FamM2]; break;
        }
        st.NodalFactor[j] = v;
    }
}

// V0 + u, reduced to [0, 360) for each constituent.
void SetArgumentPlusU(TideState& st) {
    for (int j = 1; j <= ConstituentCount; ++j)
        st.ArgumentPlusU[j] = Norm360(st.EquilibriumArgument[j] + st.NodalAngle[j]);
}
}  // namespace

void SpreadNodalAngles(TideState& st) { SpreadAngles(st, st.BaseNodalAngle); }
void SpreadNodalFactors(TideState& st) { SpreadFactors(st, st.BaseNodalFactor); }

// The order matters: DayNumbers gives Y and DL, ComputeNodal reads the p and N just written,
// spreading reads the base arrays, and the sum needs V0 and the spread angles; NodalOfYear = false
// marks the day's corrections as in place.
void DaySetUp(TideState& st, int16_t year, int16_t month, int16_t day) {
    DayCounts c = DayNumbers(st, year, month, day);
    ComputeAstroArguments(st, c.Y, c.DL);
    ComputeNodal(st, st.PerigeeLongitude, st.NodeLongitude);
    ComputeEquilibrium(st);
    SpreadNodalAngles(st);
    SpreadNodalFactors(st);
    SetArgumentPlusU(st);
    st.SetUpYear = year;
    st.NodalOfYear = false;
}

void UseNodalConvention(TideState& st) {
    // Nothing to do when the convention wanted is already in place.
    if (st.NodalYearly == st.NodalOfYear) return;
    if (st.NodalYearly) {
        // The mid-year base values are computed once per set-up year; YearBaseOf tells which year
        // the cached arrays hold.
        if (st.YearBaseOf != st.SetUpYear) {
            // 2 July, 0 h UT: the middle of the year (of a leap year
            // exactly), with the day counts of DayNumbers.
            const int year = st.SetUpYear;
            // D counts from 0 on 1 January: a leap year has 31 + 29 + 31 + 30 + 31 + 30 = 182 days
            // before 1 July, so 2 July is 183, and 182 otherwise.
            const int D = IsValidDate(year, 2, 29) ? 183 : 182;
            const int L = static_cast<int>(std::trunc((year + 3) / 4.0)) - 500;
            const MeanArguments a = MeanArgumentsOf(static_cast<int16_t>(year - 2000), static_cast<int16_t>(D + L));
            BaseNodal(a.p, a.N, st.YearBaseNodalFactor, st.YearBaseNodalAngle);
            st.YearBaseOf = st.SetUpYear;
        }
        // Only f and u come from mid-year; EquilibriumArgument stays the day's, and ArgumentPlusU
        // is rebuilt from both.
        SpreadAngles(st, st.YearBaseNodalAngle);
        SpreadFactors(st, st.YearBaseNodalFactor);
    } else {
        // Puts back the day's corrections from the base arrays that DaySetUp computed.
        SpreadAngles(st, st.BaseNodalAngle);
        SpreadFactors(st, st.BaseNodalFactor);
    }
    SetArgumentPlusU(st);
    st.NodalOfYear = st.NodalYearly;
}

// Components end at the first index 0; f is multiplied |count| times and u gains count times the
// angle, so count -2 on M2 gives f(M2)² and -2 u(M2); the values follow whichever convention is in
// place.
void ExtraNodal(const TideState& st, int k, double& f, double& u) {
    f = 1;
    u = 0;
    for (const ExtraComponent& c : ExtraConstituents[k].components) {
        if (c.index == 0) break;
        for (int n = 0; n < (c.count < 0 ? -c.count : c.count); ++n) f *= st.NodalFactor[c.index];
        u += c.count * st.NodalAngle[c.index];
    }
}

}  // namespace varnokel
