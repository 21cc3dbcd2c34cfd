#include "tide.h"

#include <algorithm>
#include <cmath>

#include "format.h"
#include "place.h"
#include "turns.h"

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
    if (st.Place.active) return PlaceHeight(st, t);
    return SynthesisHeight(st, t);
}

double SynthesisHeight(const TideState& st, double t) {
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

std::vector<ScanTerm> ScanTerms(const TideState& st, double t0, double dt) {
    std::vector<ScanTerm> terms;
    terms.reserve(ConstituentCount + st.ExtraCount);
    for (int j = 1; j <= ConstituentCount; ++j)
        if (st.Amplitude[j] != 0)
            terms.push_back({st.NodalFactor[j] * st.Amplitude[j],
                             (st.LocalArgument[j] + st.Speed[j] * t0 - st.PhaseLag[j]) * Rad, st.Speed[j] * dt * Rad});
    // The companion file's constituents follow the 40, as in TideHeight.
    for (int k = 0; k < st.ExtraCount; ++k)
        if (st.ExtraAmplitude[k] != 0)
            terms.push_back({st.ExtraNodalFactor[k] * st.ExtraAmplitude[k],
                             (st.ExtraLocalArgument[k] + st.ExtraSpeed[k] * t0 - st.ExtraPhaseLag[k]) * Rad,
                             st.ExtraSpeed[k] * dt * Rad});
    return terms;
}

namespace {
// The steps themselves, built twice below.
__attribute__((always_inline)) inline void Steps(double z0, const std::vector<ScanTerm>& terms, size_t anchor,
                                                 std::vector<double>& heights) {
    if (anchor >= heights.size()) return;
    // Each term as the point (a cos, a sin) of its angle, turned by its
    // step's cosine and sine from one sample to the next. The terms are
    // padded with empty ones to a multiple of eight, so that the loops run
    // over whole groups (which the compiler turns into vector code), and a
    // height is summed in eight partial sums, two chains of additions that
    // run side by side.
    const size_t n = (terms.size() + 7) / 8 * 8;
    std::vector<double> buffer(6 * n, 0.0);
    double* __restrict c = buffer.data();
    double* __restrict s = c + n;
    double* __restrict turnCos = s + n;
    double* __restrict turnSin = turnCos + n;
    double* __restrict anchorCos = turnSin + n;
    double* __restrict anchorSin = anchorCos + n;
    for (size_t j = 0; j < terms.size(); ++j) {
        const double amplitude = terms[j].amplitude, angle = terms[j].angle, step = terms[j].step;
        const Turn at = TurnOf(angle), by = TurnOf(step);
        anchorCos[j] = amplitude * at.c;
        anchorSin[j] = amplitude * at.s;
        turnCos[j] = by.c;
        turnSin[j] = by.s;
    }
    auto height = [&] {
        double sum[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        for (size_t j = 0; j < n; j += 8)
            for (size_t l = 0; l < 8; ++l) sum[l] += c[j + l];
        return z0 + (((sum[0] + sum[4]) + (sum[1] + sum[5])) + ((sum[2] + sum[6]) + (sum[3] + sum[7])));
    };
    // Forwards from the anchor, then backwards (turning the other way).
    std::copy(anchorCos, anchorCos + n, c);
    std::copy(anchorSin, anchorSin + n, s);
    for (size_t k = anchor; k < heights.size(); ++k) {
        heights[k] = height();
        if (k + 1 == heights.size()) break;
        for (size_t j = 0; j < n; ++j) {
            const double nc = c[j] * turnCos[j] - s[j] * turnSin[j];
            const double ns = s[j] * turnCos[j] + c[j] * turnSin[j];
            c[j] = nc;
            s[j] = ns;
        }
    }
    std::copy(anchorCos, anchorCos + n, c);
    std::copy(anchorSin, anchorSin + n, s);
    for (size_t k = anchor; k-- > 0;) {
        for (size_t j = 0; j < n; ++j) {
            const double nc = c[j] * turnCos[j] + s[j] * turnSin[j];
            const double ns = s[j] * turnCos[j] - c[j] * turnSin[j];
            c[j] = nc;
            s[j] = ns;
        }
        heights[k] = height();
    }
}
}  // namespace

// Built twice, for processors with AVX2 (four terms a step) and for any
// x86-64 (two), the one to run chosen once. Both do the same operations on
// each term in the same order (no fused multiply-add), so their heights are
// the same to the last bit.
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2"))) void SteppedHeightsAvx2(double z0, const std::vector<ScanTerm>& terms,
                                                        size_t anchor, std::vector<double>& heights) {
    Steps(z0, terms, anchor, heights);
}
#endif
void SteppedHeightsAnyCpu(double z0, const std::vector<ScanTerm>& terms, size_t anchor, std::vector<double>& heights) {
    Steps(z0, terms, anchor, heights);
}

void SteppedHeights(double z0, const std::vector<ScanTerm>& terms, size_t anchor, std::vector<double>& heights) {
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) return SteppedHeightsAvx2(z0, terms, anchor, heights);
#endif
    SteppedHeightsAnyCpu(z0, terms, anchor, heights);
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

namespace {
// A whole number from 0 to 999999 right-aligned in width places (a longer
// number shown whole), with a minus sign in front when negative is set.
void AppendWhole(std::string& out, long n, bool negative, size_t width) {
    char digits[8];
    size_t len = 0;
    do {
        digits[len++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    if (negative) digits[len++] = '-';
    if (len < width) out.append(width - len, ' ');
    while (len > 0) out += digits[--len];
}
}  // namespace

std::string TurningRowText(double time, double height) {
    double hour = std::trunc(time);
    double minute = RoundHalfEven((time - hour) * 60);
    if (minute == 60) minute = 59;
    // The usual row (an hour of the day, a height below 10 km that is not
    // within a millionth of a half) is put together directly; it is the same
    // text as the general formats give, which make every other row.
    const double size = std::fabs(height);
    const double fraction = size - std::floor(size);
    if (hour >= 0 && hour < 1000 && !std::signbit(hour) && size < 1e6 && std::fabs(fraction - 0.5) > 1e-6) {
        const long rounded = static_cast<long>(std::floor(size + 0.5));
        std::string text;
        text.reserve(16);
        AppendWhole(text, static_cast<long>(hour), false, 3);
        text += ':';
        text += static_cast<char>('0' + static_cast<int>(minute) / 10);
        text += static_cast<char>('0' + static_cast<int>(minute) % 10);
        text += "    ";
        AppendWhole(text, rounded, height < 0 && rounded != 0, 4);
        text += "cm";
        return text;
    }
    return FormatText(FormatNumber(hour, "0"), "@@@") + ":" + FormatNumber(minute, "00") + "    " +
           FormatText(FormatNumber(height, "###0"), "@@@@") + "cm";
}

DayScan ScanDay(const TideState& st) {
    if (st.Place.active) return PlaceScanDay(st);
    constexpr int First = -60, Last = 1480, Step = 20;  // minutes
    std::vector<double> heights((Last - First) / Step + 1);
    // Anchored at 0 h, the start of the day the table lists.
    SteppedHeights(st.Z0, ScanTerms(st, 0.0, Step / 60.0), -First / Step, heights);
    DayScan scan;
    scan.samples.reserve(heights.size());
    TurningPointHistory hist;
    double t0 = -60, h0 = 0;
    TurningPoint(hist, t0, h0);
    for (int m = First; m <= Last; m += Step) {
        double t = m / 60.0;
        double h = heights[scan.samples.size()];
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
