#include "tide.h"

#include <cmath>

#include "format.h"

namespace varnokel {

double TideTerm(const TideState& st, int j, double t) {
    return st.NodalFactor[j] * st.Amplitude[j] *
           std::cos((st.LocalArgument[j] + st.Speed[j] * t - st.PhaseLag[j]) * Rad);
}

double ExtraTerm(const TideState& st, int k, double t) {
    return st.ExtraNodalFactor[k] * st.ExtraAmplitude[k] *
           std::cos((st.ExtraLocalArgument[k] + st.ExtraSpeed[k] * t - st.ExtraPhaseLag[k]) * Rad);
}

double TideHeight(const TideState& st, double t) {
    // A constituent without amplitude adds exactly nothing; skipping its
    // cosine changes no result and most ports lack several constituents.
    double h = st.Z0;
    for (int j = 1; j <= ConstituentCount; ++j)
        if (st.Amplitude[j] != 0) h += TideTerm(st, j, t);
    // Then the constituents of the port's companion file, if it has one.
    for (int k = 0; k < st.ExtraCount; ++k)
        if (st.ExtraAmplitude[k] != 0) h += ExtraTerm(st, k, t);
    return h;
}

namespace {
int Sgn(double x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); }
}  // namespace

bool TurningPoint(TurningPointHistory& s, double& t, double& h) {
    if (t == -60) s.n = 0;
    if (s.n < 4) ++s.n;  // only "fewer than four" matters; never overflows
    s.T1 = s.T2; s.T2 = s.T3; s.T3 = s.T4; s.T4 = t;
    s.H1 = s.H2; s.H2 = s.H3; s.H3 = s.H4; s.H4 = h;
    s.D1 = s.D2; s.D2 = s.D3; s.D3 = s.H4 - s.H3;
    s.S1 = s.S2; s.S2 = s.S3; s.S3 = Sgn(s.D3);
    if (s.n < 4 || s.S1 == s.S2) return false;
    const double v = s.T4 - s.T3;
    const double x = -s.D1 / (s.D2 - s.D1);
    const double te = (1 - x) * (2 - x) / 2 * (s.T1 + v / 2) + x * (2 - x) * (s.T2 + v / 2) -
                      (1 - x) * x / 2 * (s.T3 + v / 2);
    if (te <= 0 || te >= 24) return false;
    const double y = (te - s.T2) / (s.T3 - s.T2);
    const double he = (1 - y) * (2 - y) / 2 * s.H2 + y * (2 - y) * s.H3 - (1 - y) * y / 2 * s.H4;
    t = te;
    h = he;
    return true;
}

std::string TurningRowText(double time, double height) {
    double hour = std::trunc(time);
    double minute = RoundHalfEven((time - hour) * 60);
    if (minute == 60) minute = 59;
    return FormatText(FormatNumber(hour, "0"), "@@@") + ":" + FormatNumber(minute, "00") + "    " +
           FormatText(FormatNumber(height, "###0"), "@@@@") + "cm";
}

DayScan ScanDay(const TideState& st) {
    DayScan scan;
    scan.samples.reserve(78);
    TurningPointHistory hist;
    double t0 = -60, h0 = 0;
    TurningPoint(hist, t0, h0);
    for (int m = -60; m <= 1480; m += 20) {
        double t = m / 60.0;
        double h = TideHeight(st, t);
        scan.samples.push_back({m, h});
        if (TurningPoint(hist, t, h))
            scan.rows.push_back({t, h, static_cast<int>(scan.samples.size()) - 1, TurningRowText(t, h)});
    }
    return scan;
}

void TideKind(float age, std::string& text) {
    static const struct {
        double upTo;
        const char* name;
    } kBands[] = {{1.5, "大潮"},  {5.5, "中潮"},  {8.5, "小潮"},  {9.5, "長潮"},  {10.5, "若潮"},
                  {12.5, "中潮"}, {16.5, "大潮"}, {20.5, "中潮"}, {23.5, "小潮"}, {24.5, "長潮"},
                  {25.5, "若潮"}, {27.5, "中潮"}, {30.5, "大潮"}};
    const double a = age;
    if (!(a >= 0) || a > 30.5) return;
    for (const auto& b : kBands)
        if (a <= b.upTo) {
            text = b.name;
            return;
        }
}

}  // namespace varnokel
