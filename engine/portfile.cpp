#include "portfile.h"

#include <iconv.h>

#include <cerrno>
#include <charconv>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "angles.h"
#include "format.h"

namespace varnokel {

namespace {

bool IsValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t n;
        if (c < 0x80) n = 0;
        else if (c >= 0xC2 && c <= 0xDF) n = 1;
        else if (c >= 0xE0 && c <= 0xEF) n = 2;
        else if (c >= 0xF0 && c <= 0xF4) n = 3;
        else return false;
        if (i + n >= s.size() && n > 0) return false;
        for (size_t k = 1; k <= n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n + 1;
    }
    return true;
}

std::string Cp932ToUtf8(std::string_view in) {
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
    std::string out;
    out.resize(in.size() * 3 + 16);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    while (srcLeft > 0) {
        size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        if (r != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) break;  // cannot happen with 3x room
        // An invalid or truncated byte becomes U+FFFD and reading goes on.
        ++src;
        --srcLeft;
        if (dstLeft >= 3) {
            *dst++ = '\xEF';
            *dst++ = '\xBF';
            *dst++ = '\xBD';
            dstLeft -= 3;
        }
    }
    iconv_close(cd);
    out.resize(out.size() - dstLeft);
    return out;
}

// Splits the text into fields: a field ends at a comma or a line end; a
// field may be quoted (and may then hold commas); blanks around a field are
// dropped. A line end straight after a comma, and blank lines, add no field.
std::vector<std::string> SplitFields(std::string_view text) {
    std::vector<std::string> fields;
    size_t i = 0;
    const size_t n = text.size();
    auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    auto isEol = [](char c) { return c == '\r' || c == '\n'; };
    while (i < n) {
        while (i < n && (isBlank(text[i]) || isEol(text[i]))) ++i;
        if (i >= n) break;
        std::string field;
        if (text[i] == '"') {
            ++i;
            while (i < n && text[i] != '"') field += text[i++];
            if (i < n) ++i;  // closing quote
            while (i < n && text[i] != ',' && !isEol(text[i])) ++i;  // anything after it is dropped
        } else {
            size_t start = i;
            while (i < n && text[i] != ',' && !isEol(text[i])) ++i;
            size_t end = i;
            while (end > start && isBlank(text[end - 1])) --end;
            field.assign(text.substr(start, end - start));
        }
        fields.push_back(std::move(field));
        if (i < n && text[i] == ',') {
            ++i;
            // An empty field between two commas counts.
            size_t k = i;
            while (k < n && isBlank(text[k])) ++k;
            if (k < n && text[k] == ',') {
                while (k < n && text[k] == ',') {
                    fields.emplace_back();
                    ++k;
                    while (k < n && isBlank(text[k])) ++k;
                }
                i = k;
            }
        }
    }
    return fields;
}

bool ParseNumber(const std::string& s, double& v) {
    std::string_view t = s;
    bool neg = false;
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
        neg = t[0] == '-';
        t.remove_prefix(1);
    }
    if (t.empty() || !(std::isdigit(static_cast<unsigned char>(t[0])) || t[0] == '.')) return false;
    double x = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), x, std::chars_format::fixed);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(x)) return false;
    v = neg ? -x : x;
    return true;
}

const char* FieldMeaning(size_t index) {  // index is 1-based
    if (index == 1) return "station name";
    if (index == 2) return "latitude";
    if (index == 3) return "longitude";
    if (index == 4) return "Z0";
    switch ((index - 5) % 3) {
        case 0: return "constituent name";
        case 1: return "amplitude";
        default: return "phase lag";
    }
}

}  // namespace

std::string PortTextToUtf8(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return std::string(bytes.substr(3));
    if (IsValidUtf8(bytes)) return std::string(bytes);
    return Cp932ToUtf8(bytes);
}

bool ParsePortText(std::string_view bytes, PortData& data, std::string& error) {
    const std::vector<std::string> f = SplitFields(PortTextToUtf8(bytes));
    constexpr size_t kNeeded = 4 + 3 * ConstituentCount;  // 124
    auto number = [&](size_t index, double& out) {
        if (index > f.size()) {
            std::ostringstream m;
            m << "field " << index << " (" << FieldMeaning(index) << "): the file ends after " << f.size()
              << " fields, " << kNeeded << " are needed";
            error = m.str();
            return false;
        }
        if (!ParseNumber(f[index - 1], out)) {
            std::ostringstream m;
            m << "field " << index << " (" << FieldMeaning(index) << "): \"" << f[index - 1] << "\" is not a number";
            error = m.str();
            return false;
        }
        return true;
    };
    if (f.empty()) {
        error = "field 1 (station name): the file is empty";
        return false;
    }
    data.StationName = f[0];
    if (!number(2, data.Lat) || !number(3, data.Lon) || !number(4, data.Z0)) return false;
    for (int j = 1; j <= ConstituentCount; ++j) {
        size_t base = 5 + 3 * static_cast<size_t>(j - 1);
        if (base > f.size()) {
            std::ostringstream m;
            m << "field " << base << " (constituent name): the file ends after " << f.size() << " fields, "
              << kNeeded << " are needed";
            error = m.str();
            return false;
        }
        data.FileConstituentName[j] = f[base - 1];
        if (!number(base + 1, data.Amplitude[j]) || !number(base + 2, data.PhaseLag[j])) return false;
    }
    // Up to three trailing fields may follow; they are not used.
    return true;
}

std::optional<std::filesystem::path> PortPath(const std::string& dataDir, const std::string& portFile) {
    std::string name = portFile;
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\\') != std::string::npos || name.find('\0') != std::string::npos)
        return std::nullopt;
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path exact = fs::path(dataDir) / name;
    if (fs::is_regular_file(exact, ec)) return exact;
    // The extension may differ in case from the name on disk.
    if (name.size() < 4) return std::nullopt;
    auto lower = [](std::string s) {
        for (char& c : s)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return s;
    };
    std::string stem = name.substr(0, name.size() - 4);
    std::string ext = lower(name.substr(name.size() - 4));
    for (fs::directory_iterator it(dataDir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string cand = it->path().filename().string();
        if (cand.size() == name.size() && cand.compare(0, stem.size(), stem) == 0 &&
            lower(cand.substr(cand.size() - 4)) == ext && it->is_regular_file(ec))
            return it->path();
    }
    return std::nullopt;
}

PortLoadResult LoadPortFileAt(TideState& st, const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {PortLoadStatus::Unreadable, "cannot open " + path.string()};
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return {PortLoadStatus::Unreadable, "cannot read " + path.string()};
    PortData d;
    std::string error;
    if (!ParsePortText(bytes, d, error)) return {PortLoadStatus::Bad, path.filename().string() + ": " + error};
    TakeOverPortData(st, d);
    return {PortLoadStatus::Loaded, {}};
}

void TakeOverPortData(TideState& st, const PortData& d) {
    st.StationName = d.StationName;
    st.Lat = d.Lat;
    st.Lon = d.Lon;
    st.Z0 = d.Z0;
    st.FileConstituentName = d.FileConstituentName;
    st.Amplitude = d.Amplitude;
    st.PhaseLag = d.PhaseLag;
    st.PositionInDegMin = true;
    st.StationLoaded = true;
}

PortLoadResult LoadPortFile(TideState& st) {
    std::string name = st.PortFile;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name.empty()) return {PortLoadStatus::NoPort, {}};
    auto path = PortPath(st.DataDir, name);
    if (!path) return {PortLoadStatus::Missing, "no port file " + name + " in " + st.DataDir};
    return LoadPortFileAt(st, *path);
}

bool InJapanArea(double lat, double lon) {
    if (!(lat > 24)) return false;
    if (lon >= 122 && lon < 128) return lat < 32;
    if (lon >= 128 && lon < 131) return lat < 35;
    if (lon >= 131 && lon < 138) return lat < 38;
    if (lon >= 138 && lon < 148) return lat < 46;
    return false;
}

double ScaleFor(double g) {
    if (g >= 0 && g <= 130) return 1;
    if (g >= 130 && g <= 195) return 1.5;
    if (g >= 195 && g <= 260) return 2;
    if (g >= 260 && g <= 390) return 3;
    return 4;
}

void StationSetUp(TideState& st, bool withScale) {
    if (st.PositionInDegMin) {
        st.Lat = DegMinToDeg(st.Lat);
        st.Lon = DegMinToDeg(st.Lon);
        st.PositionInDegMin = false;
    }
    st.LatRad = st.Lat * Rad;
    st.LonRad = st.Lon * Rad;
    double sg = st.Lon > 0 ? 1 : (st.Lon < 0 ? -1 : 0);
    st.ZoneMeridian = static_cast<int16_t>(15 * static_cast<int>(std::trunc((st.Lon + sg * 7.5) / 15)));
    st.ZoneHours = static_cast<int16_t>(st.ZoneMeridian / 15);
    if (InJapanArea(st.Lat, st.Lon)) {
        st.ZoneMeridian = 135;
        st.ZoneHours = 9;
    }
    if (withScale) st.ScaleFactor = ScaleFor(st.Z0 + st.Amplitude[IdxM2] + st.Amplitude[IdxS2]);
    for (int j = 1; j <= ConstituentCount; ++j)
        st.LocalArgument[j] = Norm360(st.ArgumentPlusU[j] + st.Species[j] * st.Lon - st.Speed[j] * st.ZoneHours);
}

std::string PortNameOf(std::string_view fileName) {
    if (fileName.size() < 6) return {};
    return std::string(fileName.substr(2, fileName.size() - 6));
}

int PrefectureCodeOf(std::string_view fileName) {
    if (fileName.size() < 6) return 0;
    int v = 0;
    for (int i = 0; i < 2; ++i) {
        char c = fileName[i];
        if (c < '0' || c > '9') return 0;
        v = v * 10 + (c - '0');
    }
    return v;
}

}  // namespace varnokel
