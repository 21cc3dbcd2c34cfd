// Tide height synthesis, the high/low water detector, the day's table of
// high and low waters, and the tide kind.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "tide_state.h"

namespace varnokel {

double TideTerm(const TideState& st, int j, double t);
// The term of the k-th constituent (0..ExtraCount-1) of the companion file.
double ExtraTerm(const TideState& st, int k, double t);
// Z0, the 40 terms, then the companion file's terms.
double SynthesisHeight(const TideState& st, double t);
// The shown station's height: SynthesisHeight, or for a place of one's own
// its height (place.h).
double TideHeight(const TideState& st, double t);

// Heights at evenly spaced times without a cosine per term and sample: each
// term's angle grows by the same step from one sample to the next, so its
// cosine and sine are carried from sample to sample by a rotation through
// that step. The terms are anchored afresh by every call, at TideHeight's
// own angle of the anchor sample, and carried forwards and backwards from
// there, so rounding cannot build up from day to day; the heights agree
// with TideHeight to about 1e-12 cm, and a tide symmetric about the anchor
// stays exactly symmetric.
//
// One term: at sample k it adds amplitude × cos(angle + (k - anchor) × step).
struct ScanTerm {
    double amplitude;  // cm (nodal factor × amplitude)
    double angle;      // radians, at the anchor sample
    double step;       // radians per sample
};
// The terms of the state that have an amplitude, in constituent order, for
// samples every dt hours with the anchor sample at t0 hours.
std::vector<ScanTerm> ScanTerms(const TideState& st, double t0, double dt);
// z0 plus the terms at samples 0 .. heights.size() - 1, sample anchor
// (0 <= anchor < heights.size()) being the one at the terms' angle.
void SteppedHeights(double z0, const std::vector<ScanTerm>& terms, size_t anchor, std::vector<double>& heights);
// Its two builds (the one SteppedHeights runs is chosen by the processor),
// named for the test that compares them.
void SteppedHeightsAnyCpu(double z0, const std::vector<ScanTerm>& terms, size_t anchor, std::vector<double>& heights);
#if defined(__x86_64__) && defined(__GNUC__)
void SteppedHeightsAvx2(double z0, const std::vector<ScanTerm>& terms, size_t anchor, std::vector<double>& heights);
#endif

// History of the incremental high/low water detector.
struct TurningPointHistory {
    int16_t n = 0;
    double T1 = 0, T2 = 0, T3 = 0, T4 = 0;
    double H1 = 0, H2 = 0, H3 = 0, H4 = 0;
    double D1 = 0, D2 = 0, D3 = 0;
    int S1 = 0, S2 = 0, S3 = 0;
};

// Feeds one sample (t hours, h cm). A call with t = -60 starts a new series.
// Returns true when a high or low water strictly between 0 h and 24 h has
// just been recognised, and then replaces t and h with its time and height.
bool TurningPoint(TurningPointHistory& hist, double& t, double& h);

// One sample of the one-day scan, and one row of the high/low water table.
struct DaySample {
    int minute;
    double height;
};
struct TurningRow {
    double time;    // zone hours
    double height;  // cm
    int sampleIndex;  // the sample at which it was recognised
    std::string text;  // e.g. "  5:07     123cm"
};
struct DayScan {
    std::vector<DaySample> samples;  // minutes -60, -40, ... 1480
    std::vector<TurningRow> rows;
};

// The one-day scan: heights every 20 minutes from -1 h to 24 h 40 min, and
// the high and low waters found in them, in time order (for a place of one's
// own, PlaceScanDay).
DayScan ScanDay(const TideState& st);
// The table text of a turning point: hour "@@@", ":", minute "00", four
// blanks, height "###0" right-aligned in four, "cm". Minute 60 shows as 59.
std::string TurningRowText(double time, double height);

// The name of the tide by moon age; text is left as it is outside 0..30.5.
void TideKind(float age, std::string& text);

}  // namespace varnokel
