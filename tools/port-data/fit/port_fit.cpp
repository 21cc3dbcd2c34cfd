// port-fit: port data files from the agency's tide tables.
//
//   port-fit --tables DIR --ticon DIR --out DIR [--report FILE]
//
// Fits Z0, the 40 constituents and the 20 further ones of the companion
// files to each station's year of hourly heights, with the nodal factors and
// angles of the year (2 July), as the agency's tables hold them; writes one
// port file (the 40) and one companion file (.tdx: the 20 and nodal=yearly)
// per station, keeps the TICON-derived ports (the
// output of convert.js in --ticon) that no station replaces, and writes
// SOURCE.txt with the provenance of every file. The report (tab-separated)
// holds the fit's figures and the stability checks per station.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "angles.h"
#include "companion.h"
#include "constituents.h"
#include "harmonic_fit.h"
#include "jma_tables.h"
#include "port_writer.h"
#include "portfile.h"

using namespace varnokel;
using namespace varnokel::portfit;
namespace fs = std::filesystem;

namespace {

constexpr int kOther = 80;           // その他
constexpr int kTableZone = 9;        // the tables are in JST
constexpr double kReplaceKm = 3.0;   // a station replaces a TICON port this close
constexpr double kSameGaugeKm = 1.0; // a TICON port this close is the station's own gauge

// Prefecture codes the station list gets wrong: the position lies in
// another prefecture (checked against the neighbouring gauges and ports).
struct CodeCorrection {
    const char* code;
    int listed, actual;
    const char* why;
};
const CodeCorrection kCodeCorrections[] = {
    {"UC", 18, 22, "内浦 lies in Suruga Bay (Numazu), Shizuoka, not Fukui"},
    {"AX", 41, 37, "青木 lies between 多度津 and 与島 in Kagawa, not Saga"},
    {"KO", 35, 42, "皇后 lies beside 長崎 in Nagasaki, not Yamaguchi"},
    {"ZL", 28, 41, "仮屋 lies near 唐津 in Saga, not Hyogo"},
};
// TICON-derived ports whose code is wrong where a station agrees with the
// position: the station's code is kept.
struct TiconCodeError {
    const char* file;
    int actual;
};
const TiconCodeError kTiconCodeErrors[] = {
    {"35青浜.td2", 40},  // 青浜 is on the Moji side of the strait, Kitakyushu, Fukuoka
};

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream o;
    o << in.rdbuf();
    return o.str();
}

double DistanceKm(double lat1, double lon1, double lat2, double lon2) {
    const double r = 3.141592653589793 / 180;
    double dlat = (lat2 - lat1) * r, dlon = (lon2 - lon1) * r;
    double h = std::sin(dlat / 2) * std::sin(dlat / 2) +
               std::cos(lat1 * r) * std::cos(lat2 * r) * std::sin(dlon / 2) * std::sin(dlon / 2);
    return 2 * 6371.0 * std::asin(std::min(1.0, std::sqrt(h)));
}

std::string Code2(int code) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", code);
    return b;
}

std::string F(double v, int digits = 2) {
    char b[64];
    std::snprintf(b, sizeof b, "%.*f", digits, v);
    return b;
}

struct Station {
    StationEntry entry;
    int code = 0;  // file's prefecture code
    double latDM = 0, lonDM = 0, lat = 0, lon = 0;
    std::string file;
    FitResult fit;
    Constants written;  // rounded as in the file
    std::string bytes;  // the port file, CP932
    std::string companion;  // the companion file, UTF-8
    double rmsFile = 0, maxFile = 0;
};

struct TiconPort {
    std::string file, name, sourceLine;
    int code = 0;
    double lat = 0, lon = 0, latDM = 0, lonDM = 0;
};

int Fail(const std::string& msg) {
    std::fprintf(stderr, "port-fit: %s\n", msg.c_str());
    return 1;
}

std::vector<HourlyHeight> HourlyOf(const std::vector<TableDay>& days, size_t first, size_t last) {
    std::vector<HourlyHeight> out;
    for (size_t i = first; i < last && i < days.size(); ++i)
        for (int h = 0; h < 24; ++h) out.push_back({days[i].year, days[i].month, days[i].day, h, double(days[i].hourly[h])});
    return out;
}

// Largest amplitude change between two fits, and its constituent (1..40,
// then 41..60 for the extra ones).
std::pair<double, int> LargestChange(const Constants& a, const Constants& b) {
    std::pair<double, int> worst{std::fabs(a.Z0 - b.Z0), 0};
    for (int j = 1; j <= ConstituentCount; ++j) {
        double d = std::fabs(a.Amplitude[j] - b.Amplitude[j]);
        if (d > worst.first) worst = {d, j};
    }
    for (int e = 1; e <= ExtraConstituentCount; ++e) {
        double d = std::fabs(a.ExtraAmplitude[e] - b.ExtraAmplitude[e]);
        if (d > worst.first) worst = {d, ConstituentCount + e};
    }
    return worst;
}

std::string NameOf(int j) {
    if (j == 0) return "Z0";
    if (j > ConstituentCount) return std::string(ExtraConstituents[j - ConstituentCount].name);
    return std::string(Constituents[j].name);
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path tables, ticon, out, report;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--tables") tables = next();
        else if (a == "--ticon") ticon = next();
        else if (a == "--out") out = next();
        else if (a == "--report") report = next();
        else return Fail("unknown argument " + a);
    }
    if (tables.empty() || ticon.empty() || out.empty())
        return Fail("usage: port-fit --tables DIR --ticon DIR --out DIR [--report FILE]");
    if (fs::exists(out) && fs::exists(ticon) && fs::equivalent(out, ticon))
        return Fail("--ticon and --out must be different directories");

    // The station list, with the corrected prefecture codes.
    std::vector<StationEntry> entries;
    std::string error;
    if (!ParseStationList(ReadAll(tables / "stations.tsv"), entries, error)) return Fail(error);
    std::vector<Station> stations;
    for (const auto& e : entries) {
        Station s;
        s.entry = e;
        s.code = e.jisCode;
        for (const auto& c : kCodeCorrections)
            if (e.code == c.code) {
                if (e.jisCode != c.listed) return Fail("station " + e.code + ": the code correction no longer applies");
                s.code = c.actual;
                std::printf("code %s %s: %02d -> %02d (%s)\n", e.code.c_str(), e.name.c_str(), c.listed, c.actual, c.why);
            }
        ValidDegMin(e.latitude, s.latDM);
        ValidDegMin(e.longitude, s.lonDM);
        s.lat = DegMinToDeg(s.latDM);
        s.lon = DegMinToDeg(s.lonDM);
        // A station outside the Japan area is shown in its own zone time; it
        // goes under その他 like the other such ports.
        if (!InJapanArea(s.lat, s.lon)) {
            s.code = kOther;
            std::printf("code %s %s: outside the Japan area, under %d\n", e.code.c_str(), e.name.c_str(), kOther);
        }
        s.file = Code2(s.code) + e.name + ".td2";
        stations.push_back(std::move(s));
    }
    {
        std::set<std::string> files;
        for (const auto& s : stations)
            if (!files.insert(s.file).second) return Fail("two stations make " + s.file);
    }

    // The TICON-derived ports and their provenance lines.
    std::vector<TiconPort> ticonPorts;
    std::map<std::string, std::string> ticonLines;
    std::string ticonSource = ReadAll(ticon / "SOURCE.txt");
    if (ticonSource.empty()) return Fail("no SOURCE.txt in " + ticon.string());
    {
        std::istringstream in(ticonSource);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("  ", 0) != 0) continue;
            auto end = line.find(".td2  ");
            if (end == std::string::npos) continue;
            ticonLines[line.substr(2, end + 4 - 2)] = line;
        }
    }
    for (const auto& de : fs::directory_iterator(ticon)) {
        if (de.path().extension() != ".td2") continue;
        TiconPort t;
        t.file = de.path().filename().string();
        PortData d;
        if (!ParsePortText(ReadAll(de.path()), d, error)) return Fail(t.file + ": " + error);
        t.name = d.StationName;
        t.code = PrefectureCodeOf(t.file);
        t.latDM = d.Lat;
        t.lonDM = d.Lon;
        t.lat = DegMinToDeg(d.Lat);
        t.lon = DegMinToDeg(d.Lon);
        auto it = ticonLines.find(t.file);
        if (it == ticonLines.end()) return Fail(t.file + " is not listed in the TICON SOURCE.txt");
        t.sourceLine = it->second;
        ticonPorts.push_back(std::move(t));
    }
    std::sort(ticonPorts.begin(), ticonPorts.end(), [](auto& a, auto& b) { return a.file < b.file; });

    // A station on the gauge of a TICON port must agree with its prefecture
    // (across a strait, ports 2-3 km apart may well lie in two prefectures).
    for (const auto& s : stations)
        for (const auto& t : ticonPorts) {
            if (DistanceKm(s.lat, s.lon, t.lat, t.lon) > kSameGaugeKm || t.code == s.code) continue;
            bool known = false;
            for (const auto& e : kTiconCodeErrors) known |= t.file == e.file && s.code == e.actual;
            if (!known)
                return Fail("station " + s.entry.code + " " + s.file + " lies beside " + t.file +
                            " of another prefecture: check the code");
        }

    // Which station replaces which TICON port: the station of the same name
    // in the same prefecture, else the nearest station within 3 km.
    std::map<std::string, std::pair<const Station*, double>> replacedBy;
    for (const auto& t : ticonPorts) {
        const Station* best = nullptr;
        double bestKm = 1e9;
        for (const auto& s : stations) {
            double km = DistanceKm(s.lat, s.lon, t.lat, t.lon);
            if (s.entry.name == t.name && s.code == t.code) {
                best = &s;
                bestKm = km;
                break;
            }
            if (km <= kReplaceKm && km < bestKm) best = &s, bestKm = km;
        }
        if (best) replacedBy[t.file] = {best, bestKm};
    }

    // Fit every station: the whole year, and the twelve folds of eleven
    // months each for the hold-out score and the stability check.
    fs::create_directories(out);
    std::ofstream rep;
    if (!report.empty()) {
        rep.open(report);
        rep << "file\tcode\tzone\tsamples\trms_fit\trms_file\tmax_file\tholdout_12\tholdout_worst_month\t"
               "condition\tcondition_11m\tchange_feb_dec\tchange_jan_nov\tP1/K1\tK2/S2\tT2/S2\tZ0\n";
    }
    std::set<std::string> written;
    for (auto& s : stations) {
        std::vector<TableDay> days;
        if (!ParseTableFile(ReadAll(tables / "2024" / (s.entry.code + ".txt")), s.entry.code, days, error))
            return Fail(s.entry.code + ".txt: " + error);
        if (days.size() != 366) return Fail(s.entry.code + ".txt: " + std::to_string(days.size()) + " days, not 366");
        auto hourly = HourlyOf(days, 0, days.size());
        FitOptions options;
        options.extras = options.yearly = options.holdOut = true;
        if (!FitHarmonics(hourly, s.lat, s.lon, kTableZone, s.fit, error, options))
            return Fail(s.entry.code + ": " + error);
        if (s.fit.folds != 12) return Fail(s.entry.code + ": the year does not hold twelve months");
        s.written = RoundedForFile(s.fit.constants);
        auto synth = SynthesiseAt(s.written, s.lat, s.lon, kTableZone, hourly);
        double sum = 0;
        for (size_t i = 0; i < hourly.size(); ++i) {
            double d = synth[i] - hourly[i].height;
            sum += d * d;
            s.maxFile = std::max(s.maxFile, std::fabs(d));
        }
        s.rmsFile = std::sqrt(sum / double(hourly.size()));
        if (!Utf8ToCp932(PortFileText(s.entry.name, s.latDM, s.lonDM, s.fit.constants), s.bytes))
            return Fail(s.file + ": the name has no Shift-JIS code");
        s.companion = CompanionFileText(s.file, "出典：気象庁ホームページ（潮位表）; 気象庁「潮位表」（2024年）を加工して作成",
                                        s.fit.constants);

        if (rep) {
            const auto& a = s.fit.constants.Amplitude;
            // The folds without January and without December are the two
            // eleven-month spans of the stability check.
            auto c1 = LargestChange(s.fit.constants, s.fit.foldConstants[1]);
            auto c2 = LargestChange(s.fit.constants, s.fit.foldConstants[12]);
            const double worstMonth = *std::max_element(s.fit.foldRms.begin() + 1, s.fit.foldRms.end());
            rep << s.file << '\t' << s.entry.code << '\t' << s.fit.zoneHours << '\t' << s.fit.samples << '\t'
                << F(s.fit.rms, 3) << '\t' << F(s.rmsFile, 3) << '\t' << F(s.maxFile) << '\t'
                << F(s.fit.holdOutRms, 3) << '\t' << F(worstMonth, 3) << '\t' << F(s.fit.condition, 1) << '\t'
                << F(std::max(s.fit.foldCondition[1], s.fit.foldCondition[12]), 1) << '\t'
                << F(c1.first, 3) << ' ' << NameOf(c1.second) << '\t' << F(c2.first, 3) << ' ' << NameOf(c2.second)
                << '\t' << F(a[12] / a[14], 3) << '\t' << F(a[31] / a[29], 3) << '\t' << F(a[28] / a[29], 3) << '\t'
                << F(s.written.Z0) << '\n';
        }
        std::printf("%s  %s  rms %.2f cm  12-fold hold-out %.2f cm  cond %.1f\n", s.entry.code.c_str(), s.file.c_str(),
                    s.rmsFile, s.fit.holdOutRms, s.fit.condition);
        std::fflush(stdout);
    }

    // Everything was read and fitted: only now is the output folder changed,
    // so a table that cannot be read leaves the shipped set as it was.
    for (const auto& s : stations) {
        if (!WriteFileAtomically((out / s.file).string(), s.bytes, error) ||
            !WriteFileAtomically(CompanionPathOf(out / s.file).string(), s.companion, error))
            return Fail(error);
        written.insert(s.file);
    }
    {
        std::vector<double> rms, holdOut;
        for (const auto& s : stations) rms.push_back(s.rmsFile), holdOut.push_back(s.fit.holdOutRms);
        const std::string summary = "stations " + std::to_string(stations.size()) + ": hourly RMS of the written files median " +
                                    F(Median(rms)) + " cm, max " + F(*std::max_element(rms.begin(), rms.end())) +
                                    " cm; 12-fold hold-out RMS median " + F(Median(holdOut)) + " cm, max " +
                                    F(*std::max_element(holdOut.begin(), holdOut.end())) + " cm";
        std::printf("%s\n", summary.c_str());
        if (rep) rep << "# " << summary << '\n';
    }

    // The TICON-derived ports that stay.
    std::vector<const TiconPort*> kept;
    for (const auto& t : ticonPorts) {
        if (replacedBy.count(t.file)) continue;
        if (written.count(t.file)) return Fail(t.file + " would be both a station and a TICON port");
        if (!WriteFileAtomically((out / t.file).string(), ReadAll(ticon / t.file), error)) return Fail(error);
        written.insert(t.file);
        kept.push_back(&t);
    }
    // Port files of an earlier set that are no longer shipped, and companion
    // files of ports that have none now.
    std::set<std::string> companions;
    for (const auto& s : stations) companions.insert(CompanionPathOf(s.file).string());
    for (const auto& de : fs::directory_iterator(out)) {
        const std::string f = de.path().filename().string();
        if ((de.path().extension() == ".td2" && !written.count(f)) ||
            (de.path().extension() == ".tdx" && !companions.count(f))) {
            std::printf("removed %s\n", f.c_str());
            fs::remove(de.path());
        }
    }

    // SOURCE.txt. Its first two lines are the source lines of the start-up
    // notice (short enough for its width); a blank line follows.
    std::ostringstream src;
    int japan = 0, other = 0;
    for (const auto& f : written) (PrefectureCodeOf(f) == kOther ? other : japan)++;
    src << "気象庁「潮位表」（2024年）を加工して作成\n"
        << "一部の港：TICON-4（Hart-Davis他 2025）CC BY 4.0\n"
        << "\n"
        << "港の調和定数データ / Harmonic constants of the ports\n"
        << "Ports: " << written.size() << " (" << japan << " under the prefecture codes 01-47, " << other
        << " under 80 その他): " << stations.size() << " stations of the Japan Meteorological Agency, "
        << kept.size() << " from TICON-4.\n\n"
        << "1. 気象庁の潮位表から (jma/ in the list below)\n"
        << "  出典：気象庁ホームページ（潮位表）\n"
        << "  https://www.data.jma.go.jp/kaiyou/db/tide/suisan/\n"
        << "  気象庁「潮位表」（2024年）を加工して作成\n"
        << "  潮位表の毎時潮位（2024年1月1日～12月31日、8784個）から、本プログラムの40分潮と\n"
        << "  追加の20分潮の調和定数（平均水面 Z0、振幅、遅角）を本プログラムの開発者が最小二乗法\n"
        << "  による調和分析で求めたものです。気象庁が作成した調和定数ではありません。\n"
        << "  Derived by us: harmonic analysis (least squares) of the agency's 2024 hourly\n"
        << "  predicted heights for Z0, the program's 40 constituents (the .td2 files) and 20 more\n"
        << "  (σ1, 2Q1, KJ2, MKS2, MNS2, SO3, θ1, MSN2, MN4, MK4, χ1, OQ2, 2MN6, 2MK6, 2SM6, MSK6,\n"
        << "  S4, MSN6, SK4, SN4: the companion .tdx files beside them), with the program's own\n"
        << "  arguments and, as the tables hold them, the nodal factors and angles of the year\n"
        << "  (those of 2 July; nodal=yearly in the .tdx files). These constants are not\n"
        << "  published by the agency. Scored by twelve fits each without one month, on the\n"
        << "  month left out (12-fold hold-out below).\n"
        << "  Z0 and all heights are above the tables' datum (潮位表基準面) of each station.\n"
        << "  Names, positions and prefectures from the agency's station list; prefecture codes\n"
        << "  corrected where the list's code does not match the position:\n";
    for (const auto& c : kCodeCorrections) src << "    " << c.code << ": " << c.why << "\n";
    src << "  南鳥島 lies outside the program's Japan area and is listed under 80 その他 (zone +10 h).\n\n"
        << "2. TICON-4 (ticon/ and noaa/ in the list below), as written by tools/port-data/convert.js:\n";
    {
        // The converter's header, indented, up to its list of files.
        std::istringstream in(ticonSource);
        bool blank = false;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("Port file / station id", 0) == 0) break;
            if (line.rfind("Ports:", 0) == 0 || line.rfind("港の調和定数データ", 0) == 0 ||
                line.rfind("注意:", 0) == 0 || line.rfind("NOT FOR NAVIGATION", 0) == 0)
                continue;
            if (line.empty() && blank) continue;
            blank = line.empty();
            src << (line.empty() ? "" : "  ") << line << "\n";
        }
    }
    src << "3. Replaced: TICON-derived ports within 3 km of a station of the agency (or of the same\n"
        << "   name in the same prefecture) are replaced by the station's file:\n";
    for (const auto& t : ticonPorts) {
        auto it = replacedBy.find(t.file);
        if (it == replacedBy.end()) continue;
        src << "    " << t.file << " -> " << it->second.first->file << "  (" << F(it->second.second, 1) << " km)\n";
    }
    src << "\n4. Kept: TICON-derived ports with no station of the agency within 3 km:\n";
    for (const auto* t : kept) {
        const Station* nearest = nullptr;
        double km = 1e9;
        for (const auto& s : stations)
            if (double d = DistanceKm(s.lat, s.lon, t->lat, t->lon); d < km) km = d, nearest = &s;
        src << "    " << t->file << "  (nearest station " << (nearest ? nearest->file : "-") << ", " << F(km, 1)
            << " km)\n";
    }
    src << "\n注意: この潮汐推算は航海に使用しないでください。\n"
        << "NOT FOR NAVIGATION: these predictions must not be used for navigation.\n\n"
        << "Generated by tools/port-data/port-fit (harmonic analysis) from the agency's tables and the\n"
        << "output of tools/port-data/convert.js.\n\n"
        << "Port file / source / position (deg.min) / Z0 cm / details:\n";
    std::map<std::string, std::string> lines;
    for (const auto& s : stations)
        lines[s.file] = "  " + s.file + "  jma/" + s.entry.code + "  " + F(s.latDM) + " " + F(s.lonDM) +
                        "  Z0=" + F(s.written.Z0) + "  fit 2024-01-01..2024-12-31 hourly, 60 constituents, rms " +
                        F(s.rmsFile) + " cm, 12-fold hold-out " + F(s.fit.holdOutRms) +
                        " cm  出典：気象庁ホームページ（潮位表）";
    for (const auto* t : kept) lines[t->file] = t->sourceLine;
    for (const auto& [f, l] : lines) src << l << "\n";
    if (!WriteFileAtomically((out / "SOURCE.txt").string(), src.str(), error)) return Fail(error);

    std::printf("stations %zu, TICON ports replaced %zu, kept %zu, files %zu\n", stations.size(), replacedBy.size(),
                kept.size(), written.size());
    for (const auto* t : kept) std::printf("kept %s\n", t->file.c_str());
    return 0;
}
