// varnokel-cli calibrate: a place's time differences and height ratio from
// observed high and low waters at the spot.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "calibration.h"
#include "cli_common.h"
#include "format.h"
#include "place.h"
#include "place_file.h"
#include "platform.h"
#include "portfile.h"
#include "text_files.h"

namespace varnokel::cli {

namespace {

// Prefix of most error messages; the usage text and the final write failure use their own wording.
constexpr const char* Who = "varnokel-cli calibrate";

// Rounds to the nearest multiple of unit; for example, Round(1.23456, 0.001) gives 1.235, up to
// floating-point error.
double Round(double v, double unit) { return std::round(v / unit) * unit; }


// Formats one number with a printf format into a 32-byte buffer, which snprintf cuts if the output
// is longer; "%+.0f" turns 12.4 into "+12".
std::string Signed(double v, const char* format) {
    char b[32];
    std::snprintf(b, sizeof b, format, v);
    return b;
}

}  // namespace

// Returns 2 for a bad option or a wrong argument count, and 1 when the port, the file, the parse,
// the fit or the output fails. It returns 0 otherwise, even when the ratio warning is printed.
// --json may appear anywhere among the arguments.
int RunCalibrate(const std::vector<std::string>& args) {
    bool json = false;
    std::vector<std::string> pos;
    for (const std::string& a : args) {
        if (a == "--json") {
            json = true;
        } else if (a.rfind("--", 0) == 0) {
            std::fprintf(stderr, "%s: unknown option %s\n", Who, Shown(a).c_str());
            return 2;
        } else {
            pos.push_back(a);
        }
    }
    if (pos.size() != 2) {
        std::fprintf(stderr, "usage: varnokel-cli calibrate PORT OBS.csv [--json]\n"
                             "  OBS.csv: 日付,時刻,種類,潮位 (YYYY-MM-DD, H:MM, 満潮 or 干潮, cm or blank)\n");
        return 2;
    }
    TideState st;
    const auto path = LoadPortArgument(Who, pos[0], st);
    if (!path) return 1;
    // A port file that loads as an active place is refused, because the fit is made against a
    // standard port.
    if (st.Place.active) {
        std::fprintf(stderr, "%s: %s is a place of one's own; give its standard port\n", Who, Shown(pos[0]).c_str());
        return 1;
    }
    std::string bytes, why;
    // Observation files are capped at 1024 * 1024 bytes; why receives the reason on failure.
    if (!ReadSmallFile(pos[1], 1024 * 1024, bytes, why)) {
        std::fprintf(stderr, "%s: cannot read %s: %s\n", Who, EscapedPath(pos[1]).c_str(), why.c_str());
        return 1;
    }
    std::vector<Observation> obs;
    Calibration c;
    std::string error;
    // Calibrate runs only after the parse succeeds, and both report through the same error string.
    if (!ParseObservations(bytes, obs, error) || !Calibrate(st, obs, c, error)) {
        std::fprintf(stderr, "%s: %s: %s\n", Who, EscapedPath(pos[1]).c_str(), error.c_str());
        return 1;
    }
    // The numbers as a places file keeps them.
    TideState set = st;
    StationSetUp(set, false);  // the position in decimal degrees
    Place p;
    // The place is named after the observation file's stem, so kaigan.csv gives kaigan; an empty
    // stem falls back to 自分の場所.
    p.name = Utf8FromPath(PathFromUtf8(pos[1]).stem());
    if (p.name.empty()) p.name = "自分の場所";
    p.lat = set.Lat;
    p.lon = set.Lon;
    // Only the port file's name goes into the line, without its directory.
    p.reference = Utf8FromPath(path->filename());
    p.hwMinutes = c.hwMinutes;
    p.lwMinutes = c.lwMinutes;
    // The ratio is rounded to 0.001 and the mean level to 0.1 cm before the line is built. This
    // way the line and both output forms show the same numbers.
    p.ratio = Round(c.ratio, 0.001);
    p.meanLevelGiven = true;
    p.meanLevel = Round(c.meanLevel, 0.1);
    const std::string line = PlaceCsvLine(p);
    // The range check uses the rounded ratio and only warns; the line is still printed and the
    // exit code stays 0.
    if (p.ratio < MinPlaceRatio || p.ratio > MaxPlaceRatio)
        std::fprintf(stderr, "%s: the height ratio %g is outside 0.1 to 5.0; a places file refuses the line\n", Who,
                     p.ratio);

    std::string out;
    // JSON is assembled by hand: strings go through AppendJsonString and numbers through
    // AppendJsonNumber. A missing observed height or height residual is written as null.
    if (json) {
        out += "{\"port\": ";
        AppendJsonString(out, st.StationName);
        out += ", \"file\": ";
        AppendJsonString(out, p.reference);
        out += ", \"hw_minutes\": " + std::to_string(c.hwMinutes);
        out += ", \"lw_minutes\": " + std::to_string(c.lwMinutes);
        out += ", \"ratio\": ";
        AppendJsonNumber(out, p.ratio);
        out += ", \"mean_level_cm\": ";
        AppendJsonNumber(out, p.meanLevel);
        out += ", \"pairs\": [";
        for (size_t i = 0; i < c.pairs.size(); ++i) {
            const CalibrationPair& q = c.pairs[i];
            const Observation& o = q.observed;
            if (i) out += ", ";
            // o.minute is divided by 60 because ObservationTimeText takes hours, the same unit as
            // q.time passed below.
            out += "{\"line\": " + std::to_string(o.lineNumber) + ", \"date\": \"" + ObservationDateText(o.year, o.month, o.day) +
                   "\", \"time\": \"" + ObservationTimeText(o.minute / 60.0) + "\", \"kind\": \"" + (o.high ? "high" : "low") +
                   "\", \"height_cm\": ";
            if (o.heightGiven)
                AppendJsonNumber(out, o.height);
            else
                out += "null";
            // Each pair also carries the matched reference tide's date, time and height, the time
            // difference in minutes, and the residuals, each rounded to 0.1.
            out += ", \"reference_date\": \"" + ObservationDateText(q.year, q.month, q.day) + "\", \"reference_time\": \"" +
                   ObservationTimeText(q.time) + "\", \"reference_height_cm\": ";
            AppendJsonNumber(out, Round(q.height, 0.1));
            out += ", \"minutes\": ";
            AppendJsonNumber(out, Round(q.minutes, 0.1));
            out += ", \"residual_minutes\": ";
            AppendJsonNumber(out, Round(q.residualMinutes, 0.1));
            out += ", \"residual_cm\": ";
            if (q.heightResidual)
                AppendJsonNumber(out, Round(q.residualCm, 0.1));
            else
                out += "null";
            out += "}";
        }
        out += "], \"line\": ";
        AppendJsonString(out, line);
        out += "}\n";
    } else {
        // Text output passes the station name and the file name through EscapedText.
        out += "基準港 " + EscapedText(st.StationName) + " (" + EscapedText(p.reference) + ")\n";
        out += "満潮時差 " + Signed(c.hwMinutes, "%+.0f") + "分  干潮時差 " + Signed(c.lwMinutes, "%+.0f") +
               "分  潮高比 " + Signed(p.ratio, "%.3f") + "  平均水面 " + Signed(p.meanLevel, "%.1f") + "cm\n";
        out += "行  日付        時刻   種類  潮位    基準港の潮          差(分)  残差(分)  残差(cm)\n";
        for (const CalibrationPair& q : c.pairs) {
            const Observation& o = q.observed;
            char b[256];
            // Each table row is formatted into a 256-byte buffer, which snprintf cuts if the row
            // is longer; a blank height or residual column comes from an empty string.
            std::snprintf(b, sizeof b, "%-3d %s %5s  %s  %5s   %s %5s %6.1f  %+6.1f  %+7.1f   %s\n", o.lineNumber,
                          ObservationDateText(o.year, o.month, o.day).c_str(), ObservationTimeText(o.minute / 60.0).c_str(), o.high ? "満潮" : "干潮",
                          o.heightGiven ? Signed(o.height, "%.0f").c_str() : "",
                          ObservationDateText(q.year, q.month, q.day).c_str(), ObservationTimeText(q.time).c_str(), q.height, q.minutes,
                          q.residualMinutes, q.heightResidual ? Signed(q.residualCm, "%+.1f").c_str() : "");
            out += b;
        }
        out += "myplaces.csv の行: " + line + "\n";
    }
    // All output is built first and written in one call; a write failure returns 1.
    if (!WriteOut(out, error)) {
        std::fprintf(stderr, "varnokel-cli: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace varnokel::cli
