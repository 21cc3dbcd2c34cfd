/*
 * Fits a station's constants to hourly heights by least squares, and synthesises heights from
 * constants, both through the engine's own day set-up and station set-up. StationDays owns one
 * TideState, moves table times into the engine's zone and caches each date's nodal factors and
 * local arguments. FitHarmonics builds one row per height from these, solves the column-scaled
 * system by SVD, and turns each cosine/sine pair into an amplitude and phase lag with ConstantsOf.
 * With holdOut it also solves the normal equations again without each calendar month. SynthesiseAt
 * replays constants on the same engine path, and RoundedForFile rounds them as a file stores them.
 */
#include "harmonic_fit.h"

#include <Eigen/Dense>
#include <cmath>
#include <map>

#include "angles.h"
#include "companion.h"
#include "arguments.h"
#include "constituents.h"
#include "portfile.h"
#include "tide.h"

namespace varnokel::portfit {

namespace {

// Column layout of the unknowns: column 0 is Z0, and constituent j (from 1) owns columns 2j-1 and
// 2j for its cosine and sine coefficients.
constexpr int kBase = 1 + 2 * ConstituentCount;  // Z0 and the 40
// The extra constituents take further cosine/sine pairs starting at column kBase; this count is
// used only when FitOptions::extras is set.
constexpr int kWithExtras = kBase + 2 * ExtraConstituentCount;

// Nodal factors and local arguments of one date for one station.
struct DayArguments {
    ConstituentArray factor{};
    ConstituentArray localArgument{};
    ExtraArray extraFactor{};
    ExtraArray extraLocalArgument{};
};

// The companion data of a station whose every extra constituent is present
// (with the given amplitudes and phase lags, if any).
CompanionData AllExtras(bool extras, bool yearly, const Constants* c = nullptr) {
    CompanionData d;
    d.yearly = yearly;
    // Without extras the companion carries only the nodal convention flag.
    if (!extras) return d;
    // Listing every extra index makes the engine compute the extra nodal factors and arguments
    // even at zero amplitude, as in the fit; with c given, its amplitudes and lags are carried so
    // that synthesis includes them.
    for (int e = 1; e <= ExtraConstituentCount; ++e) {
        d.index[d.count] = static_cast<int16_t>(e);
        d.amplitude[d.count] = c ? c->ExtraAmplitude[e] : 0;
        d.phaseLag[d.count] = c ? c->ExtraPhaseLag[e] : 0;
        ++d.count;
    }
    return d;
}

// Holds one engine state for a station and reuses it for every date: the constructor fixes the
// position in decimal degrees and the companion, and Day() reruns the set-ups on it, so State()
// reflects the last date set up.
class StationDays {
   public:
    StationDays(double latDeg, double lonDeg, bool extras, bool yearly) {
        InitTideState(st_);
        st_.Lat = latDeg;
        st_.Lon = lonDeg;
        st_.PositionInDegMin = false;
        TakeOverCompanion(st_, AllExtras(extras, yearly));
        // The zone does not depend on the date.
        DaySetUp(st_, 2024, 1, 1);
        // Station set-up follows day set-up, here and in Day(); ZoneHours is read only after both.
        StationSetUp(st_, false);
        zone_ = st_.ZoneHours;
    }
    int Zone() const { return zone_; }
    const TideState& State() const { return st_; }

    // The engine's date and hour of a table time.
    void ToEngineZone(const HourlyHeight& s, int tableZone, int16_t& y, int16_t& m, int16_t& d, int& hour) const {
        y = s.year;
        m = s.month;
        d = s.day;
        // Example: table zone 9, engine zone 10, table hour 23 gives 24; the loop turns this into
        // hour 0 with shift 1, so AddDays moves the date to the next day. Equal zones leave the
        // time unchanged.
        hour = s.hour + (zone_ - tableZone);
        int shift = 0;
        while (hour >= 24) hour -= 24, ++shift;
        while (hour < 0) hour += 24, --shift;
        if (shift != 0) AddDays(y, m, d, shift);
    }

    const DayArguments& Day(int16_t y, int16_t m, int16_t d) {
        // The key packs the date as yyyymmdd (2024-03-05 gives 20240305), so each date is set up
        // once however many hours use it.
        int key = (y * 100 + m) * 100 + d;
        auto it = cache_.find(key);
        if (it != cache_.end()) return it->second;
        DaySetUp(st_, y, m, d);
        StationSetUp(st_, false);
        DayArguments a;
        a.factor = st_.NodalFactor;
        a.localArgument = st_.LocalArgument;
        a.extraFactor = st_.ExtraNodalFactor;
        a.extraLocalArgument = st_.ExtraLocalArgument;
        // std::map nodes never move, so the returned reference stays valid while later dates are
        // added.
        return cache_.emplace(key, a).first->second;
    }

   private:
    TideState st_;
    int zone_ = 0;
    std::map<int, DayArguments> cache_;
};

// The constants of a solution (unscaled unknowns).
Constants ConstantsOf(const Eigen::VectorXd& x, const FitOptions& o) {
    Constants c;
    c.extras = o.extras;
    c.yearly = o.yearly;
    // x must already be divided by the column scales. The amplitude is the length of the (cosine,
    // sine) pair and the lag is its angle, turned into degrees by dividing by Rad and folded by
    // Norm360. Example: x = 3, y = 4 gives amplitude 5.
    c.Z0 = x(0);
    for (int j = 1; j <= ConstituentCount; ++j) {
        double cx = x(2 * j - 1), cy = x(2 * j);
        c.Amplitude[j] = std::hypot(cx, cy);
        c.PhaseLag[j] = Norm360(std::atan2(cy, cx) / Rad);
    }
    if (o.extras)
        for (int e = 1; e <= ExtraConstituentCount; ++e) {
            double cx = x(kBase + 2 * (e - 1)), cy = x(kBase + 2 * (e - 1) + 1);
            c.ExtraAmplitude[e] = std::hypot(cx, cy);
            c.ExtraPhaseLag[e] = Norm360(std::atan2(cy, cx) / Rad);
        }
    return c;
}

// The condition number of a Gram matrix's least-squares system after its
// columns are scaled to unit length.
double ConditionOfGram(const Eigen::MatrixXd& g) {
    // Scaling both sides by 1/sqrt of the diagonal gives the Gram matrix of unit-length columns,
    // with ones on its diagonal.
    const Eigen::VectorXd d = g.diagonal().cwiseSqrt().cwiseInverse();
    const Eigen::MatrixXd n = d.asDiagonal() * g * d.asDiagonal();
    Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> es(n, Eigen::EigenvaluesOnly);
    const auto& ev = es.eigenvalues();
    // Eigenvalues come sorted ascending. The Gram matrix squares the system's condition, so the
    // square root of largest over smallest is the system's own. A non-positive smallest eigenvalue
    // reports infinity.
    return ev(0) > 0 ? std::sqrt(ev(ev.size() - 1) / ev(0)) : INFINITY;
}

}  // namespace

bool FitHarmonics(const std::vector<HourlyHeight>& heights, double latDeg, double lonDeg, int tableZoneHours,
                  FitResult& result, std::string& error, const FitOptions& options) {
    const int unknowns = options.extras ? kWithExtras : kBase;
    const auto n = static_cast<Eigen::Index>(heights.size());
    // Twice as many heights as unknowns are required; for example, 81 unknowns need at least 162
    // heights.
    if (n < 2 * unknowns) {
        error = "too few heights for a fit: " + std::to_string(n);
        return false;
    }
    StationDays days(latDeg, lonDeg, options.extras, options.yearly);
    const TideState& st = days.State();
    Eigen::MatrixXd a(n, unknowns);
    Eigen::VectorXd b(n);
    for (Eigen::Index i = 0; i < n; ++i) {
        int16_t y, m, d;
        int hour;
        // Hours are moved into the engine's zone first, so the date's arguments and the hour
        // belong to the same time.
        days.ToEngineZone(heights[i], tableZoneHours, y, m, d, hour);
        const DayArguments& day = days.Day(y, m, d);
        // Column 0 multiplies Z0.
        a(i, 0) = 1;
        for (int j = 1; j <= ConstituentCount; ++j) {
            // f H cos((V + speed t - kappa) Rad) = x f cos(V' Rad) + y f sin(V' Rad)
            // with V' = V + speed t, x = H cos(kappa Rad), y = H sin(kappa Rad):
            // the engine's own angle conversion, so kappa = atan2(y, x) / Rad.
            double arg = (day.localArgument[j] + st.Speed[j] * hour) * Rad;
            a(i, 2 * j - 1) = day.factor[j] * std::cos(arg);
            a(i, 2 * j) = day.factor[j] * std::sin(arg);
        }
        if (options.extras)
            for (int k = 0; k < ExtraConstituentCount; ++k) {
                // The extras use the same cosine/sine form with their own factors, arguments and
                // speeds.
                double arg = (day.extraLocalArgument[k] + st.ExtraSpeed[k] * hour) * Rad;
                a(i, kBase + 2 * k) = day.extraFactor[k] * std::cos(arg);
                a(i, kBase + 2 * k + 1) = day.extraFactor[k] * std::sin(arg);
            }
        b(i) = heights[i].height;
    }
    // Columns scaled to unit length: the condition number then says how
    // well one year tells the constituents apart, whatever their factors.
    Eigen::VectorXd scale = a.colwise().norm().transpose();
    for (Eigen::Index c = 0; c < unknowns; ++c) {
        // A zero column cannot be scaled and leaves its unknown undetermined, so the fit fails
        // before dividing.
        if (scale(c) == 0) {
            error = "a constituent has no signal in the heights";
            return false;
        }
        a.col(c) /= scale(c);
    }
    // Thin SVD of the scaled matrix. Singular values are sorted descending, so the last is the
    // smallest, and a zero one means the columns are dependent.
    Eigen::BDCSVD<Eigen::MatrixXd> svd(a, Eigen::ComputeThinU | Eigen::ComputeThinV);
    const auto& sv = svd.singularValues();
    if (sv(sv.size() - 1) <= 0) {
        error = "the heights do not determine the constants";
        return false;
    }
    // The solution is in scaled unknowns, but the residual is in cm, since only the columns were
    // scaled, not the heights.
    Eigen::VectorXd x = svd.solve(b);
    Eigen::VectorXd residual = a * x - b;

    result = FitResult{};
    result.zoneHours = days.Zone();
    result.samples = static_cast<int>(n);
    result.condition = sv(0) / sv(sv.size() - 1);
    result.rms = std::sqrt(residual.squaredNorm() / static_cast<double>(n));
    // Undo the scaling: a column divided by its norm s gets a coefficient s times larger, so
    // dividing x by scale restores it. For example, a norm of 50 and a scaled coefficient of 100
    // give 2 cm.
    result.constants = ConstantsOf(x.cwiseQuotient(scale), options);
    if (!options.holdOut) return true;

    // Twelve folds: the normal equations of the whole year less those of
    // one month (the scaled system is well conditioned, about 1.2, so
    // squaring it costs nothing), scored on that month.
    std::array<std::vector<Eigen::Index>, 13> rows;
    for (Eigen::Index i = 0; i < n; ++i)
        if (heights[i].month >= 1 && heights[i].month <= 12) rows[heights[i].month].push_back(i);
    // The normal equations of the whole scaled system are built once; each fold subtracts one
    // month's share instead of refitting from the rows.
    const Eigen::MatrixXd gram = a.transpose() * a;
    const Eigen::VectorXd rhs = a.transpose() * b;
    double sum = 0;
    size_t scored = 0;
    for (int m = 1; m <= 12; ++m) {
        if (rows[m].empty()) continue;
        const Eigen::MatrixXd am = a(rows[m], Eigen::all);
        const Eigen::VectorXd bm = b(rows[m]);
        const Eigen::MatrixXd g = gram - am.transpose() * am;
        const Eigen::VectorXd r = rhs - am.transpose() * bm;
        // The same twice-the-unknowns rule as the full fit applies to the rows left after removing
        // the month.
        if (static_cast<Eigen::Index>(n - rows[m].size()) < 2 * unknowns) {
            error = "too few heights without month " + std::to_string(m);
            return false;
        }
        Eigen::LDLT<Eigen::MatrixXd> ldlt(g);
        const Eigen::VectorXd xm = ldlt.solve(r);
        // The fold is scored only on the rows of the month it left out.
        const double ss = (am * xm - bm).squaredNorm();
        result.foldRms[m] = std::sqrt(ss / static_cast<double>(rows[m].size()));
        result.foldCondition[m] = ConditionOfGram(g);
        // Fold constants are unscaled with the full year's column scales, because g and r were
        // built from those scaled columns.
        result.foldConstants[m] = ConstantsOf(xm.cwiseQuotient(scale), options);
        sum += ss;
        scored += rows[m].size();
        ++result.folds;
    }
    // Pooled RMS over all scored heights, so longer months weigh more; it is zero when no month
    // was scored.
    result.holdOutRms = scored ? std::sqrt(sum / static_cast<double>(scored)) : 0;
    return true;
}

std::vector<double> SynthesiseAt(const Constants& c, double latDeg, double lonDeg, int tableZoneHours,
                                 const std::vector<HourlyHeight>& at) {
    TideState st;
    InitTideState(st);
    st.Lat = latDeg;
    st.Lon = lonDeg;
    st.PositionInDegMin = false;
    // The state carries the constants, and through the companion the extra amplitudes, lags and
    // nodal convention, so TideHeight includes them.
    st.Z0 = c.Z0;
    st.Amplitude = c.Amplitude;
    st.PhaseLag = c.PhaseLag;
    TakeOverCompanion(st, AllExtras(c.extras, c.yearly, &c));
    // This StationDays is used only to move table times into the engine's zone.
    StationDays days(latDeg, lonDeg, false, false);
    std::vector<double> out;
    out.reserve(at.size());
    int lastKey = -1;
    for (const auto& s : at) {
        int16_t y, m, d;
        int hour;
        days.ToEngineZone(s, tableZoneHours, y, m, d, hour);
        int key = (y * 100 + m) * 100 + d;
        // The set-ups rerun only when the date changes, so consecutive samples of one date share
        // them.
        if (key != lastKey) {
            DaySetUp(st, y, m, d);
            StationSetUp(st, false);
            lastKey = key;
        }
        out.push_back(TideHeight(st, hour));
    }
    return out;
}

Constants RoundedForFile(const Constants& c) {
    auto r2 = [](double v) {
        double r = std::round(v * 100) / 100;
        return r == 0 ? 0.0 : r;  // no "-0.00"
    };
    // Lags are folded into 0..360 before rounding. A lag that rounds up to 360.00, such as
    // 359.996, wraps to 0, and the second r2 clears the -0 or float noise that the subtraction can
    // leave.
    auto lag = [&](double v) {
        double k = r2(Norm360(v));
        if (k >= 360) k -= 360;
        return r2(k);
    };
    Constants out;
    out.extras = c.extras;
    out.yearly = c.yearly;
    out.Z0 = r2(c.Z0);
    for (int j = 1; j <= ConstituentCount; ++j) {
        out.Amplitude[j] = r2(c.Amplitude[j]);
        out.PhaseLag[j] = lag(c.PhaseLag[j]);
    }
    // The extras are rounded whether or not extras is set.
    for (int e = 1; e <= ExtraConstituentCount; ++e) {
        out.ExtraAmplitude[e] = r2(c.ExtraAmplitude[e]);
        out.ExtraPhaseLag[e] = lag(c.ExtraPhaseLag[e]);
    }
    return out;
}

}  // namespace varnokel::portfit
