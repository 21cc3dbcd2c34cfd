#include "portfile.h"
#include "place.h"


#include <cerrno>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>
#include <vector>

#include "angles.h"
#include "arguments.h"
#include "companion.h"
#include "constituents.h"
#include "format.h"
#include "text_files.h"

namespace varnokel {

namespace {

// Splits the text into fields: a field ends at a comma or a line end; a
// field may be quoted (and may then hold commas); blanks around a field are
// dropped. A line end straight after a comma, and blank lines, add no field.
// Splitting stops after maxFields fields; what follows is not looked at.
std::vector<std::string> SplitFields(std::string_view text, size_t maxFields) {
    std::vector<std::string> fields;
    size_t i = 0;
    const size_t n = text.size();
    auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    auto isEol = [](char c) { return c == '\r' || c == '\n'; };
    while (i < n && fields.size() < maxFields) {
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
                while (k < n && text[k] == ',' && fields.size() < maxFields) {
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

}  // namespace

bool ParseDecimal(const std::string& s, double& v) {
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

namespace {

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

std::string ConstituentKey(std::string_view name) {
    // Greek letters as the tables write them out; "lambda" and "lda" are
    // both in use for lambda.
    static const struct {
        const char* from;
        const char* to;
    } kGreek[] = {{"\u03C1", "rho"}, {"\u03A1", "rho"}, {"\u03C0", "pi"},  {"\u03A0", "pi"},
                  {"\u03C8", "psi"}, {"\u03A8", "psi"}, {"\u03C6", "phi"}, {"\u03D5", "phi"},
                  {"\u03A6", "phi"}, {"\u03BC", "mu"},  {"\u039C", "mu"},  {"\u03BD", "nu"},
                  {"\u039D", "nu"},  {"\u03BB", "lam"}, {"\u039B", "lam"}};
    std::string key;
    for (size_t i = 0; i < name.size();) {
        bool greek = false;
        if (static_cast<unsigned char>(name[i]) >= 0x80)
            for (const auto& g : kGreek) {
                const std::string_view from = g.from;
                if (name.substr(i, from.size()) == from) {
                    key += g.to;
                    i += from.size();
                    greek = true;
                    break;
                }
            }
        if (greek) continue;
        char c = name[i++];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        key += c;
    }
    for (const char* longForm : {"lambda", "lda"}) {
        const size_t at = key.find(longForm);
        if (at != std::string::npos) key.replace(at, std::string_view(longForm).size(), "lam");
    }
    return key;
}

int ConstituentNamed(std::string_view name) {
    static const std::array<std::string, ConstituentCount + 1> kTableKeys = [] {
        std::array<std::string, ConstituentCount + 1> keys;
        for (int j = 1; j <= ConstituentCount; ++j) keys[j] = ConstituentKey(Constituents[j].name);
        return keys;
    }();
    if (name.empty()) return 0;
    const std::string key = ConstituentKey(name);
    for (int j = 1; j <= ConstituentCount; ++j)
        if (kTableKeys[j] == key) return j;
    return 0;
}

std::string PortTextToUtf8(std::string_view bytes) {
    // A byte order mark declares UTF-8: bytes after it that are not UTF-8
    // become U+FFFD.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return ToValidUtf8(bytes.substr(3));
    if (IsValidUtf8(bytes)) return std::string(bytes);
    std::string text;
    Cp932ToUtf8(bytes, text);  // a bad byte becomes U+FFFD
    return text;
}

bool ParsePortText(std::string_view bytes, PortData& data, std::string& error) {
    constexpr size_t kNeeded = 4 + 3 * ConstituentCount;  // 124
    if (bytes.size() > MaxPortFileBytes) {
        error = "the file is " + std::to_string(bytes.size()) + " bytes, more than any port file (at most " +
                std::to_string(MaxPortFileBytes) + ")";
        return false;
    }
    // Whatever follows the 124th field (up to three trailing fields, by the
    // format) is not used, so it is not even split off.
    const std::vector<std::string> f = SplitFields(PortTextToUtf8(bytes), kNeeded);
    auto fail = [&](size_t index, const std::string& what) {
        std::ostringstream m;
        m << "field " << index << " (" << FieldMeaning(index) << "): " << what;
        error = m.str();
        return false;
    };
    auto present = [&](size_t index) {
        if (index <= f.size()) return true;
        std::ostringstream m;
        m << "the file ends after " << f.size() << " fields, " << kNeeded << " are needed";
        return fail(index, m.str());
    };
    auto quoted = [&](size_t index) {
        std::string q(1, '"');
        q += EscapedText(f[index - 1], 24);
        q += '"';
        return q;
    };
    // A number within [lo, hi]; for a position the limits hold both for the
    // degrees.minutes as written and for the degrees they mean (89.99 is
    // 90.65 degrees).
    auto number = [&](size_t index, double lo, double hi, const char* unit, bool degMin, double& out) {
        if (!present(index)) return false;
        if (!ParseDecimal(f[index - 1], out)) return fail(index, quoted(index) + " is not a number");
        if (out < lo || out > hi || (degMin && std::fabs(DegMinToDeg(out)) > hi)) {
            std::ostringstream m;
            m << quoted(index) << " is outside " << lo << " to " << hi << ' ' << unit;
            if (degMin && out >= lo && out <= hi) m << " (it means " << DegMinToDeg(out) << " degrees)";
            return fail(index, m.str());
        }
        return true;
    };
    if (f.empty()) return fail(1, "the file is empty");
    data.StationName = f[0];
    if (!number(2, -MaxLatitude, MaxLatitude, "degrees.minutes", true, data.Lat) ||
        !number(3, -MaxLongitude, MaxLongitude, "degrees.minutes", true, data.Lon) ||
        !number(4, -MaxHeightCm, MaxHeightCm, "cm", false, data.Z0))
        return false;
    for (int j = 1; j <= ConstituentCount; ++j) {
        const size_t base = 5 + 3 * static_cast<size_t>(j - 1);
        if (!present(base)) return false;
        // The record's place says which constituent it is. A name that
        // belongs to another constituent of the table means records were
        // duplicated, lost or reordered, and every later one would take a
        // neighbour's constants.
        const int named = ConstituentNamed(f[base - 1]);
        if (named != 0 && named != j) {
            std::ostringstream m;
            m << quoted(base) << " names constituent " << named << " (" << Constituents[named].name
              << "), but the record of constituent " << j << " (" << Constituents[j].name
              << ") belongs here: the records are shifted or out of order";
            return fail(base, m.str());
        }
        data.FileConstituentName[j] = f[base - 1];
        if (!number(base + 1, -MaxHeightCm, MaxHeightCm, "cm", false, data.Amplitude[j]) ||
            !number(base + 2, MinPhaseLag, MaxPhaseLag, "degrees", false, data.PhaseLag[j]))
            return false;
    }
    return true;
}

void FolderListing::Read() {
    if (read_) return;
    read_ = true;
    std::vector<FolderEntry> entries;
    ListFolder(dir_, entries);
    for (const FolderEntry& e : entries) {
        entries_.push_back({names_.size(), e.name.size(), e.kind});
        names_ += e.name;
    }
}

size_t FolderListing::Size() {
    Read();
    return entries_.size();
}

std::string_view FolderListing::Name(size_t i) {
    Read();
    return std::string_view(names_).substr(entries_[i].offset, entries_[i].size);
}

std::filesystem::path FolderListing::Path(size_t i) { return JoinPath(PathFromUtf8(dir_), Name(i)); }

bool FolderListing::IsRegularFile(size_t i) {
    Read();
    // The kind the folder gives, but a link (or an unknown kind) is looked at.
    if (entries_[i].kind == FileKind::Regular) return true;
    if (entries_[i].kind != FileKind::Symlink && entries_[i].kind != FileKind::Unknown) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(Path(i), ec);
}

std::optional<std::filesystem::path> PortPath(const std::string& dataDir, const std::string& portFile) {
    FolderListing listing(dataDir);
    return PortPath(listing, portFile);
}

std::optional<std::filesystem::path> PortPath(FolderListing& listing, const std::string& portFile) {
    const std::string& dataDir = listing.Dir();
    std::string name = portFile;
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\\') != std::string::npos || name.find('\0') != std::string::npos)
        return std::nullopt;
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path exact = JoinPath(PathFromUtf8(dataDir), name);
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
    for (size_t i = 0; i < listing.Size(); ++i) {
        const std::string_view cand = listing.Name(i);
        if (cand.size() == name.size() && cand.compare(0, stem.size(), stem) == 0 &&
            lower(std::string(cand.substr(cand.size() - 4))) == ext && listing.IsRegularFile(i))
            return listing.Path(i);
    }
    return std::nullopt;
}

bool IsPortFileName(std::string_view fileName) {
    if (fileName.size() < 4) return false;
    std::string ext(fileName.substr(fileName.size() - 4));
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ext == ".td2";
}

std::string NotARegularFile(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status s = fs::status(path, ec);
    if (ec && ec.value() == ELOOP) return "is a symbolic link loop";
    if (s.type() == fs::file_type::not_found) {
        std::error_code lec;
        if (fs::is_symlink(fs::symlink_status(path, lec))) return "is a broken symbolic link";
        return "does not exist";
    }
    if (ec) return "cannot be examined (" + ec.message() + ")";
    switch (s.type()) {
        case fs::file_type::regular: return {};
        case fs::file_type::directory: return "is a directory";
        case fs::file_type::fifo: return "is a FIFO (named pipe)";
        case fs::file_type::character: return "is a character device";
        case fs::file_type::block: return "is a block device";
        case fs::file_type::socket: return "is a socket";
        default: return "is not a regular file";
    }
}

PortLoadResult LoadPortFileAt(TideState& st, const std::filesystem::path& path, bool withCompanion) {
    const std::string shown = EscapedPath(Utf8FromPath(path));
    const std::string name = EscapedPath(Utf8FromPath(path.filename()));
    if (std::string what = NotARegularFile(path); !what.empty())
        return {what == "does not exist" ? PortLoadStatus::Missing : PortLoadStatus::Unreadable,
                shown + " " + what + ", not a port file"};
    // Opened without blocking and checked again on the open file, in case
    // the path was replaced in between.
    InputFile file;
    if (!file.Open(Utf8FromPath(path))) return {PortLoadStatus::Unreadable, "cannot open " + shown + ": " + file.Error()};
    if (!file.IsRegular()) return {PortLoadStatus::Unreadable, shown + " is not a regular file, not a port file"};
    auto tooLarge = [&](uintmax_t size, const char* is) {
        return PortLoadResult{PortLoadStatus::Bad, name + ": the file " + is + std::to_string(size) +
                                                       " bytes, more than any port file (at most " +
                                                       std::to_string(MaxPortFileBytes) + ")"};
    };
    if (file.Size() > MaxPortFileBytes) return tooLarge(file.Size(), "is ");
    // Read in pieces, never more than one piece over the limit: a file that
    // grows meanwhile is still never read whole.
    std::string bytes;
    bytes.reserve(static_cast<size_t>(file.Size()) + 1);
    // On the heap: only the part a read fills is touched (a buffer this size
    // on the stack costs a page fault for each of its pages).
    constexpr size_t pieceSize = 16384;
    const std::unique_ptr<char[]> piece(new char[pieceSize]);
    for (;;) {
        const long long r = file.Read(piece.get(), pieceSize);
        if (r == 0) break;
        if (r < 0) return {PortLoadStatus::Unreadable, "cannot read " + shown + ": " + file.Error()};
        bytes.append(piece.get(), static_cast<size_t>(r));
        if (bytes.size() > MaxPortFileBytes) return tooLarge(bytes.size(), "grew while read to at least ");
    }
    PortData d;
    std::string error;
    if (!ParsePortText(bytes, d, error)) return {PortLoadStatus::Bad, name + ": " + error};
    CompanionData companion;
    std::string problem;
    const bool withExtras = withCompanion && ReadCompanionOf(path, companion, problem);
    TakeOverPortData(st, d);
    if (withExtras) TakeOverCompanion(st, companion);
    ApplyPlace(st);
    return {PortLoadStatus::Loaded, {}, problem};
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
    st.ExtraCount = 0;
    st.NodalYearly = false;
}

PortLoadResult LoadPortFile(TideState& st) {
    // A place of one's own reads its standard port's file.
    std::string name = st.Place.active ? st.Place.referenceFile : st.PortFile;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name.empty()) return {PortLoadStatus::NoPort, {}};
    auto path = PortPath(st.DataDir, name);
    if (!path) {
        // A name that is there but is no file (a folder, a FIFO, a link
        // loop) says what it is, as the command line does.
        if (name.find('/') == std::string::npos && name != "." && name != ".." &&
            name.find('\0') == std::string::npos) {
            const std::filesystem::path there = JoinPath(PathFromUtf8(st.DataDir), name);
            const std::string what = NotARegularFile(there);
            if (!what.empty() && what != "does not exist")
                return {PortLoadStatus::Unreadable, EscapedPath(Utf8FromPath(there)) + " " + what + ", not a port file"};
        }
        return {PortLoadStatus::Missing, "no port file " + EscapedPath(name) + " in " + EscapedPath(st.DataDir)};
    }
    return LoadPortFileAt(st, *path, st.UseCompanionFiles);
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
    // A place of one's own has the sun and moon of its own position (the
    // tide keeps the standard port's position, and so does the zone).
    if (st.Place.active) {
        st.LatRad = st.Place.lat * Rad;
        st.LonRad = st.Place.lon * Rad;
    }
    // The reader keeps longitudes within -180..180; one from elsewhere is
    // taken round the globe first (200 is -160, zone -11), so that the
    // zone always fits its 16-bit integers.
    double lon = std::isfinite(st.Lon) ? st.Lon : 0;
    if (std::fabs(lon) > 180) lon = std::remainder(lon, 360.0);
    double sg = lon > 0 ? 1 : (lon < 0 ? -1 : 0);
    st.ZoneMeridian = static_cast<int16_t>(15 * static_cast<int>(std::trunc((lon + sg * 7.5) / 15)));
    st.ZoneHours = static_cast<int16_t>(st.ZoneMeridian / 15);
    if (InJapanArea(st.Lat, st.Lon)) {
        st.ZoneMeridian = 135;
        st.ZoneHours = 9;
    }
    if (withScale) st.ScaleFactor = ScaleFor(st.Z0 + st.Amplitude[IdxM2] + st.Amplitude[IdxS2]);
    UseNodalConvention(st);
    for (int j = 1; j <= ConstituentCount; ++j)
        st.LocalArgument[j] = Norm360(st.ArgumentPlusU[j] + st.Species[j] * st.Lon - st.Speed[j] * st.ZoneHours);
    // The companion file's constituents, the same way.
    for (int k = 0; k < st.ExtraCount; ++k) {
        const int e = st.ExtraIndex[k];
        double f, u;
        ExtraNodal(st, e, f, u);
        st.ExtraNodalFactor[k] = f;
        st.ExtraLocalArgument[k] = Norm360(Norm360(st.ExtraEquilibriumArgument[e] + u) +
                                           st.ExtraSpecies[k] * st.Lon - st.ExtraSpeed[k] * st.ZoneHours);
    }
}

std::string PortNameOf(std::string_view fileName) {
    if (fileName.rfind(PlacePortPrefix, 0) == 0) return std::string(fileName.substr(PlacePortPrefix.size()));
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
