#include "cli_common.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "angles.h"
#include "arguments.h"
#include "astro.h"
#include "portfile.h"

namespace varnokel::cli {

namespace fs = std::filesystem;

std::string DataDirBesideProgram() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "DT";
    return (exe.parent_path() / "DT").string();
}

std::optional<fs::path> FindPort(const std::string& dataDir, const std::string& port, std::string& error) {
    std::error_code ec;
    if (port.find('/') != std::string::npos) {
        if (fs::is_regular_file(port, ec)) return fs::path(port);
        error = "no such port file: " + port;
        return std::nullopt;
    }
    if (auto p = PortPath(dataDir, port)) return p;
    // A port name: the files whose name part matches, in name order.
    std::vector<fs::path> matches;
    for (fs::directory_iterator it(dataDir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string f = it->path().filename().string();
        if (f.size() > 6 && PortNameOf(f) == port) matches.push_back(it->path());
    }
    std::sort(matches.begin(), matches.end());
    if (!matches.empty()) return matches.front();
    error = "no port \"" + port + "\" in " + dataDir;
    return std::nullopt;
}

bool ParseDate(std::string_view text, int16_t& y, int16_t& m, int16_t& d) {
    int parts[3] = {0, 0, 0};
    int n = 0;
    size_t i = 0;
    while (n < 3) {
        size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        if (i == start || i - start > 4) return false;
        auto r = std::from_chars(text.data() + start, text.data() + i, parts[n]);
        if (r.ec != std::errc()) return false;
        ++n;
        if (n < 3) {
            if (i >= text.size() || (text[i] != '-' && text[i] != '/')) return false;
            ++i;
        }
    }
    if (i != text.size() || !IsValidDate(parts[0], parts[1], parts[2])) return false;
    y = static_cast<int16_t>(parts[0]);
    m = static_cast<int16_t>(parts[1]);
    d = static_cast<int16_t>(parts[2]);
    return true;
}

bool LoadStation(TideState& st, const fs::path& path, std::string& error) {
    InitTideState(st);
    st.DataDir = path.parent_path().string();
    st.PortFile = path.filename().string();
    PortLoadResult r = LoadPortFileAt(st, path);
    if (r.status != PortLoadStatus::Loaded) {
        error = r.message;
        return false;
    }
    return true;
}

void SetUpDay(TideState& st, int16_t y, int16_t m, int16_t d) {
    st.Year = y;
    st.Month = m;
    st.Day = d;
    DaySetUp(st, y, m, d);
    st.WeekdayIndex = WeekdayOf(st.DayNumber);
    StationSetUp(st, true);
    MoonAtNoon(st);
    st.SetUpComplete = true;
}

std::string JsonString(std::string_view s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

std::string JsonNumber(double v) {
    if (!std::isfinite(v)) return "null";
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

}  // namespace varnokel::cli
