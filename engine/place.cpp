#include "place.h"

#include <algorithm>
#include <cmath>

#include "format.h"
#include "portfile.h"

namespace varnokel {

namespace {

constexpr int ScanFirst = -60, ScanLast = 1480, ScanStep = 20;  // minutes, as the one-day scan
constexpr int ScanSamples = (ScanLast - ScanFirst) / ScanStep + 1;

// What the standard port's waters depend on besides the time.
std::array<double, 8> KeyOf(const TideState& st) {
    return {st.DayNumber,
            st.Z0,
            static_cast<double>(st.Place.hwMinutes),
            static_cast<double>(st.Place.lwMinutes),
            static_cast<double>(st.ZoneHours),
            static_cast<double>(st.ExtraCount),
            st.ExtraCount > 0 ? st.ExtraLocalArgument[0] : 0.0,
            st.ExtraCount > 0 ? st.ExtraAmplitude[0] * st.ExtraNodalFactor[0] : 0.0};
}

bool CacheFits(const TideState& st) {
    const PlaceWaterCache& c = st.Place.cache;
    return c.key == KeyOf(st) && c.localArgument == st.LocalArgument && c.nodalFactor == st.NodalFactor &&
           c.amplitude == st.Amplitude;
}

// The standard port's waters of day k after the day set up, found as the
// one-day view finds a day's: the same samples every 20 minutes from that
// day's 0 h, the same detector, the waters strictly between its 0 h and 24 h.
void ScanReferenceDay(const TideState& st, int k, std::vector<PlaceWater>& out) {
    std::vector<double> heights(ScanSamples);
    SteppedHeights(st.Z0, ScanTerms(st, 24.0 * k, ScanStep / 60.0), -ScanFirst / ScanStep, heights);
    TurningPointHistory hist;
    double t0 = -60, h0 = 0;
    TurningPoint(hist, t0, h0);
    for (int i = 0; i < ScanSamples; ++i) {
        double t = (ScanFirst + ScanStep * i) / 60.0, h = heights[static_cast<size_t>(i)];
        if (!TurningPoint(hist, t, h)) continue;
        // Rising into it (or level and then falling): a high water.
        const bool high = hist.S1 > 0 || (hist.S1 == 0 && hist.S2 < 0);
        const double time = t + 24.0 * k;
        out.push_back({time, h, high, time + (high ? st.Place.hwMinutes : st.Place.lwMinutes) / 60.0});
    }
}

// Makes the cache hold the waters of days from..to (and those between).
void EnsureDays(const TideState& st, int from, int to) {
    PlaceWaterCache& c = st.Place.cache;
    if (!CacheFits(st)) {
        c = PlaceWaterCache{};
        c.key = KeyOf(st);
        c.localArgument = st.LocalArgument;
        c.nodalFactor = st.NodalFactor;
        c.amplitude = st.Amplitude;
    }
    if (c.lastDay >= c.firstDay && (to < c.firstDay - 60 || from > c.lastDay + 60)) {
        // Far away from what is kept: start afresh there.
        c.waters.clear();
        c.lastDay = c.firstDay - 1;
    }
    if (c.lastDay < c.firstDay) {
        for (int k = from; k <= to; ++k) ScanReferenceDay(st, k, c.waters);
        c.firstDay = from;
        c.lastDay = to;
        return;
    }
    if (from < c.firstDay) {
        std::vector<PlaceWater> before;
        for (int k = from; k < c.firstDay; ++k) ScanReferenceDay(st, k, before);
        c.waters.insert(c.waters.begin(), before.begin(), before.end());
        c.firstDay = from;
    }
    for (int k = c.lastDay + 1; k <= to; ++k) ScanReferenceDay(st, k, c.waters);
    c.lastDay = std::max(c.lastDay, to);
}

// The days whose waters can land near place time t: a difference moves a
// water by up to 12 hours, and two waters lie less than a day apart.
void EnsureAround(const TideState& st, double t) {
    constexpr double Reach = MaxPlaceTimeDifference / 60.0 + 26.0;
    EnsureDays(st, static_cast<int>(std::floor((t - Reach) / 24.0)), static_cast<int>(std::floor((t + Reach) / 24.0)));
}

double DifferenceOf(const PlaceWater& w) { return w.placeTime - w.time; }

// The standard port's time that lands at place time t.
double ReferenceTimeOf(const TideState& st, double t) {
    EnsureAround(st, t);
    const std::vector<PlaceWater>& w = st.Place.cache.waters;
    if (w.empty()) return t - st.Place.hwMinutes / 60.0;  // a flat tide: any shift will do
    if (t < w.front().placeTime) return t - DifferenceOf(w.front());
    for (size_t i = 0; i + 1 < w.size(); ++i) {
        const PlaceWater &a = w[i], &b = w[i + 1];
        if (a.placeTime <= t && t < b.placeTime)
            return a.time + (t - a.placeTime) * (b.time - a.time) / (b.placeTime - a.placeTime);
    }
    // After the last water, or where differences far apart fold the times
    // over: the difference of the nearest water before.
    for (size_t i = w.size(); i-- > 0;)
        if (w[i].placeTime <= t) return t - DifferenceOf(w[i]);
    return t - DifferenceOf(w.back());
}

std::string SignedMinutes(int minutes) {
    std::string text = minutes < 0 ? "-" : "+";
    text += std::to_string(std::abs(minutes));
    text += "分";
    return text;
}

}  // namespace

void ShowPlace(TideState& st, const Place& place, const std::string& referenceFile) {
    PlaceTide p;
    p.active = true;
    p.name = place.name;
    p.lat = place.lat;
    p.lon = place.lon;
    p.hwMinutes = place.hwMinutes;
    p.lwMinutes = place.lwMinutes;
    p.ratio = place.ratio;
    p.meanLevelGiven = place.meanLevelGiven;
    p.meanLevel = place.meanLevel;
    p.referenceFile = referenceFile;
    p.referenceName = PortNameOf(referenceFile);
    st.Place = std::move(p);
    st.PortFile = std::string(PlacePortPrefix) + place.name;
}

void ClearPlace(TideState& st) { st.Place = PlaceTide{}; }

bool ShowPlaceNamed(TideState& st, const std::vector<Place>& places, const std::vector<std::string>& referenceFiles) {
    if (st.PortFile.rfind(PlacePortPrefix, 0) != 0) {
        if (st.Place.active) ClearPlace(st);
        return true;
    }
    const std::string name = st.PortFile.substr(PlacePortPrefix.size());
    for (size_t i = 0; i < places.size() && i < referenceFiles.size(); ++i) {
        const Place& p = places[i];
        if (p.name != name) continue;
        // The same place as shown keeps what it found so far.
        const PlaceTide& now = st.Place;
        if (!(now.active && now.name == p.name && now.referenceFile == referenceFiles[i] && now.lat == p.lat &&
              now.lon == p.lon && now.hwMinutes == p.hwMinutes && now.lwMinutes == p.lwMinutes &&
              now.ratio == p.ratio && now.meanLevelGiven == p.meanLevelGiven && now.meanLevel == p.meanLevel))
            ShowPlace(st, p, referenceFiles[i]);
        return true;
    }
    ClearPlace(st);
    return false;
}

void ApplyPlace(TideState& st) {
    PlaceTide& p = st.Place;
    if (!p.active) return;
    p.referenceZ0 = st.Z0;
    st.Z0 = p.meanLevelGiven ? p.meanLevel : p.ratio * p.referenceZ0;
    for (int j = 1; j <= ConstituentCount; ++j) st.Amplitude[j] *= p.ratio;
    for (int k = 0; k < st.ExtraCount; ++k) st.ExtraAmplitude[k] *= p.ratio;
    st.StationName = p.name;
    p.cache = PlaceWaterCache{};
}

double PlaceHeight(const TideState& st, double t) { return SynthesisHeight(st, ReferenceTimeOf(st, t)); }

DayScan PlaceScanDay(const TideState& st) {
    DayScan scan;
    scan.samples.reserve(ScanSamples);
    for (int m = ScanFirst; m <= ScanLast; m += ScanStep) scan.samples.push_back({m, PlaceHeight(st, m / 60.0)});
    EnsureAround(st, 0);
    EnsureAround(st, 24);
    for (const PlaceWater& w : st.Place.cache.waters) {
        if (!(w.placeTime > 0 && w.placeTime < 24)) continue;
        // Listed at the sample two after the last one before it, as the
        // detector lists a water: the samples before it rise into a high
        // water and fall into a low one, which is how a table tells them.
        const int before = static_cast<int>(std::floor((w.placeTime * 60 - ScanFirst) / ScanStep));
        const int index = std::min(before + 2, ScanSamples - 1);
        scan.rows.push_back({w.placeTime, w.height, index, TurningRowText(w.placeTime, w.height)});
    }
    std::stable_sort(scan.rows.begin(), scan.rows.end(),
                     [](const TurningRow& a, const TurningRow& b) { return a.time < b.time; });
    return scan;
}

double SiteLatitude(const TideState& st) { return st.Place.active ? st.Place.lat : st.Lat; }
double SiteLongitude(const TideState& st) { return st.Place.active ? st.Place.lon : st.Lon; }

std::string PlaceTitle(const PlaceTide& p, size_t maxNameChars) {
    std::string name = p.name;
    size_t chars = 0, cut = std::string::npos;
    for (size_t i = 0; i < name.size(); ++i) {
        if ((static_cast<unsigned char>(name[i]) & 0xC0) == 0x80) continue;  // inside a character
        if (maxNameChars > 0 && chars == maxNameChars - 1) cut = i;
        ++chars;
    }
    if (chars > maxNameChars && cut != std::string::npos) name = name.substr(0, cut) + "…";
    std::string t = "自分の場所：";
    for (const std::string& part : {name, std::string("（基準港 "), p.referenceName, std::string("　満潮 "),
                                    SignedMinutes(p.hwMinutes), std::string("　干潮 "), SignedMinutes(p.lwMinutes),
                                    std::string("　潮高比 "), FormatNumber(p.ratio, "0.00"), std::string("）")})
        t += part;
    return t;
}

std::string StationTitle(const TideState& st, size_t maxNameChars) {
    return st.Place.active ? PlaceTitle(st.Place, maxNameChars) : st.StationName;
}

}  // namespace varnokel
