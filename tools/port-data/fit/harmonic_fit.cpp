#include "harmonic_fit.h"

#include <Eigen/Dense>
#include <cmath>
#include <map>

#include "angles.h"
#include "arguments.h"
#include "constituents.h"
#include "portfile.h"
#include "tide.h"

namespace varnokel::portfit {

namespace {

constexpr int kUnknowns = 1 + 2 * ConstituentCount;

// Nodal factors and local arguments of one date for one station.
struct DayArguments {
    ConstituentArray factor{};
    ConstituentArray localArgument{};
};

class StationDays {
   public:
    StationDays(double latDeg, double lonDeg) {
        InitTideState(st_);
        st_.Lat = latDeg;
        st_.Lon = lonDeg;
        st_.PositionInDegMin = false;
        // The zone does not depend on the date.
        DaySetUp(st_, 2024, 1, 1);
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
        hour = s.hour + (zone_ - tableZone);
        int shift = 0;
        while (hour >= 24) hour -= 24, ++shift;
        while (hour < 0) hour += 24, --shift;
        if (shift != 0) AddDays(y, m, d, shift);
    }

    const DayArguments& Day(int16_t y, int16_t m, int16_t d) {
        int key = (y * 100 + m) * 100 + d;
        auto it = cache_.find(key);
        if (it != cache_.end()) return it->second;
        DaySetUp(st_, y, m, d);
        StationSetUp(st_, false);
        DayArguments a;
        a.factor = st_.NodalFactor;
        a.localArgument = st_.LocalArgument;
        return cache_.emplace(key, a).first->second;
    }

   private:
    TideState st_;
    int zone_ = 0;
    std::map<int, DayArguments> cache_;
};

}  // namespace

bool FitHarmonics(const std::vector<HourlyHeight>& heights, double latDeg, double lonDeg, int tableZoneHours,
                  FitResult& result, std::string& error) {
    const auto n = static_cast<Eigen::Index>(heights.size());
    if (n < 2 * kUnknowns) {
        error = "too few heights for a fit: " + std::to_string(n);
        return false;
    }
    StationDays days(latDeg, lonDeg);
    const TideState& st = days.State();
    Eigen::MatrixXd a(n, kUnknowns);
    Eigen::VectorXd b(n);
    for (Eigen::Index i = 0; i < n; ++i) {
        int16_t y, m, d;
        int hour;
        days.ToEngineZone(heights[i], tableZoneHours, y, m, d, hour);
        const DayArguments& day = days.Day(y, m, d);
        a(i, 0) = 1;
        for (int j = 1; j <= ConstituentCount; ++j) {
            // f H cos((V + speed t - kappa) Rad) = x f cos(V' Rad) + y f sin(V' Rad)
            // with V' = V + speed t, x = H cos(kappa Rad), y = H sin(kappa Rad):
            // the engine's own angle conversion, so kappa = atan2(y, x) / Rad.
            double arg = (day.localArgument[j] + st.Speed[j] * hour) * Rad;
            a(i, 2 * j - 1) = day.factor[j] * std::cos(arg);
            a(i, 2 * j) = day.factor[j] * std::sin(arg);
        }
        b(i) = heights[i].height;
    }
    // Columns scaled to unit length: the condition number then says how
    // well one year tells the constituents apart, whatever their factors.
    Eigen::VectorXd scale = a.colwise().norm().transpose();
    for (Eigen::Index c = 0; c < kUnknowns; ++c) {
        if (scale(c) == 0) {
            error = "a constituent has no signal in the heights";
            return false;
        }
        a.col(c) /= scale(c);
    }
    Eigen::BDCSVD<Eigen::MatrixXd> svd(a, Eigen::ComputeThinU | Eigen::ComputeThinV);
    const auto& sv = svd.singularValues();
    if (sv(sv.size() - 1) <= 0) {
        error = "the heights do not determine the constants";
        return false;
    }
    Eigen::VectorXd x = svd.solve(b);
    Eigen::VectorXd residual = a * x - b;
    x = x.cwiseQuotient(scale);

    result = FitResult{};
    result.zoneHours = days.Zone();
    result.samples = static_cast<int>(n);
    result.condition = sv(0) / sv(sv.size() - 1);
    result.rms = std::sqrt(residual.squaredNorm() / static_cast<double>(n));
    result.constants.Z0 = x(0);
    for (int j = 1; j <= ConstituentCount; ++j) {
        double cx = x(2 * j - 1), cy = x(2 * j);
        result.constants.Amplitude[j] = std::hypot(cx, cy);
        result.constants.PhaseLag[j] = Norm360(std::atan2(cy, cx) / Rad);
    }
    return true;
}

std::vector<double> SynthesiseAt(const Constants& c, double latDeg, double lonDeg, int tableZoneHours,
                                 const std::vector<HourlyHeight>& at) {
    TideState st;
    InitTideState(st);
    st.Lat = latDeg;
    st.Lon = lonDeg;
    st.PositionInDegMin = false;
    st.Z0 = c.Z0;
    st.Amplitude = c.Amplitude;
    st.PhaseLag = c.PhaseLag;
    StationDays days(latDeg, lonDeg);
    std::vector<double> out;
    out.reserve(at.size());
    int lastKey = -1;
    for (const auto& s : at) {
        int16_t y, m, d;
        int hour;
        days.ToEngineZone(s, tableZoneHours, y, m, d, hour);
        int key = (y * 100 + m) * 100 + d;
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
    Constants out;
    out.Z0 = r2(c.Z0);
    for (int j = 1; j <= ConstituentCount; ++j) {
        out.Amplitude[j] = r2(c.Amplitude[j]);
        double k = r2(Norm360(c.PhaseLag[j]));
        if (k >= 360) k -= 360;
        out.PhaseLag[j] = r2(k);
    }
    return out;
}

}  // namespace varnokel::portfit
