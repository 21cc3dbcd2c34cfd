/*
 * Reads, checks and installs a port's companion file. ReadCompanionOf finds the file with
 * CompanionPathOf and treats a missing file as no companion. It reads the file with a size limit
 * and hands the bytes to ParseCompanionText, which checks every line and leaves the constituents
 * packed in table order. TakeOverCompanion then copies the packed data into a TideState, writing
 * every extra slot so none keeps values from an earlier port.
 */
#include "companion.h"
#include "platform.h"

#include <sstream>
#include <vector>

#include "constituents.h"
#include "format.h"
#include "portfile.h"
#include "text_files.h"

namespace varnokel {

namespace {

// Strips blanks and tabs at both ends and a carriage return at the end, so CR LF files parse as LF
// ones do.
std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Text from the file as a message shows it: escaped and cut at 24 characters.
std::string Quoted(std::string_view s) {
    std::string q(1, '"');
    q += EscapedText(s, 24);
    q += '"';
    return q;
}

}  // namespace

bool ParseCompanionText(std::string_view bytes, CompanionData& data, std::string& error) {
    // Reset first, so nothing from an earlier parse stays in data.
    data = CompanionData{};
    if (bytes.size() > MaxCompanionBytes) {
        error = "the file is " + std::to_string(bytes.size()) + " bytes, more than a companion file may have (at most " +
                std::to_string(MaxCompanionBytes) + ")";
        return false;
    }
    const std::string_view text = WithoutBom(bytes);
    std::vector<std::string_view> lines;
    // The <= makes a final newline yield a last empty line, and an empty text one empty line; both
    // are then skipped as blank.
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    auto fail = [&](size_t line, const std::string& what) {
        error = "line " + std::to_string(line) + ": " + what;
        return false;
    };
    // Every line is checked for UTF-8 before any is parsed, so a bad byte on a late line is
    // reported even when an earlier line has another fault.
    for (size_t i = 0; i < lines.size(); ++i)
        if (!IsValidUtf8(lines[i])) return fail(i + 1, "not UTF-8 text");

    // Entry e holds the line on which extra constituent e was found. 0 means not yet, which is
    // free because line numbers start at 1.
    std::array<size_t, ExtraConstituentCount + 1> seenOn{};  // line of each constituent
    size_t nodalLine = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const size_t n = i + 1;
        const std::string_view line = Trimmed(lines[i]);
        if (line.empty() || line.front() == '#') continue;
        // Any line with an equals sign is a setting, and nodal is the only one, so a constituent
        // line can never contain '='.
        if (const size_t eq = line.find('='); eq != std::string_view::npos) {
            const std::string_view key = Trimmed(line.substr(0, eq)), value = Trimmed(line.substr(eq + 1));
            if (key != "nodal") return fail(n, Quoted(key) + " is no setting of a companion file (only nodal=)");
            if (nodalLine) return fail(n, "a second nodal= line (the first is line " + std::to_string(nodalLine) + ")");
            if (value != "yearly" && value != "daily")
                return fail(n, "unknown nodal convention " + Quoted(value) + " (yearly or daily)");
            data.yearly = value == "yearly";
            nodalLine = n;
            continue;
        }
        std::vector<std::string> f;
        for (size_t start = 0;;) {
            const size_t comma = line.find(',', start);
            f.emplace_back(Trimmed(line.substr(start, comma == std::string_view::npos ? line.npos : comma - start)));
            if (comma == std::string_view::npos) break;
            start = comma + 1;
        }
        if (f.size() != 3)
            return fail(n, "expected name, amplitude (cm), phase lag (degrees), found " + std::to_string(f.size()) +
                               " field" + (f.size() == 1 ? "" : "s"));
        std::string name = f[0];
        // One pair of double quotes around the name is dropped, so "MN4" and MN4 are the same.
        if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
        const int e = ExtraConstituentNamed(name);
        // A name that is not an extra one is looked up among the 40 only to choose the message.
        if (e == 0) {
            if (const int j = ConstituentNamed(name); j != 0)
                return fail(n, Quoted(name) + " is one of the 40 constituents of the port file, not an extra one");
            return fail(n, "unknown constituent " + Quoted(name));
        }
        if (seenOn[e]) return fail(n, Quoted(name) + " again (first on line " + std::to_string(seenOn[e]) + ")");
        double amp = 0, lag = 0;
        if (!ParseDecimal(f[1], amp)) return fail(n, "amplitude " + Quoted(f[1]) + " is not a number");
        if (amp < -MaxHeightCm || amp > MaxHeightCm) {
            std::ostringstream m;
            m << "amplitude " << Quoted(f[1]) << " is outside " << -MaxHeightCm << " to " << MaxHeightCm << " cm";
            return fail(n, m.str());
        }
        if (!ParseDecimal(f[2], lag)) return fail(n, "phase lag " + Quoted(f[2]) + " is not a number");
        if (lag < MinPhaseLag || lag > MaxPhaseLag) {
            std::ostringstream m;
            m << "phase lag " << Quoted(f[2]) << " is outside " << MinPhaseLag << " to " << MaxPhaseLag << " degrees";
            return fail(n, m.str());
        }
        // Values are stored at their table entry e for now and packed below.
        seenOn[e] = n;
        data.amplitude[e] = amp;
        data.phaseLag[e] = lag;
    }
    // In table order, whatever the order of the lines.
    ExtraArray amp = data.amplitude, lag = data.phaseLag;
    // Packs the constituents into slots 0 to count-1 in table order, reading from the copies. For
    // example, lines MN4 then σ1 set entries 9 and 1, and the loop leaves index {1, 9} with σ1's
    // values in slot 0.
    for (int e = 1; e <= ExtraConstituentCount; ++e)
        if (seenOn[e]) {
            data.index[data.count] = static_cast<int16_t>(e);
            data.amplitude[data.count] = amp[e];
            data.phaseLag[data.count] = lag[e];
            ++data.count;
        }
    // Slots past the packed ones are zeroed, so no value stays behind at its old table entry.
    for (int k = data.count; k <= ExtraConstituentCount; ++k) data.amplitude[k] = data.phaseLag[k] = 0;
    // A file of only comments or blanks is "empty". A nodal line with no constituents is accepted,
    // with count 0.
    if (data.count == 0 && !nodalLine) {
        error = "the file is empty";
        return false;
    }
    if (!nodalLine) {
        error = "no nodal= line (nodal=yearly or nodal=daily)";
        return false;
    }
    return true;
}

std::filesystem::path CompanionPathOf(const std::filesystem::path& portPath) {
    std::filesystem::path p = portPath;
    const std::string ext = Utf8FromPath(portPath.extension());
    // Only an extension of exactly ".TD2" gives ".TDX"; any other spelling, or no extension, gives
    // ".tdx".
    p.replace_extension(ext == ".TD2" ? ".TDX" : ".tdx");
    return p;
}

bool ReadCompanionOf(const std::filesystem::path& portPath, CompanionData& data, std::string& problem) {
    problem.clear();
    const std::filesystem::path path = CompanionPathOf(portPath);
    const std::string name = EscapedText(Utf8FromPath(path.filename()));
    // A missing companion is the normal case: false with problem left empty. Anything else that is
    // not a regular file is reported.
    if (std::string what = NotARegularFile(path); !what.empty()) {
        if (what != "does not exist") problem = name + " " + what + ", not a companion file";
        return false;
    }
    std::string bytes, error;
    // ParseCompanionText checks the size again, so text handed to it directly is held to the same
    // limit.
    if (!ReadSmallFile(Utf8FromPath(path), MaxCompanionBytes, bytes, error)) {
        problem = name + ": " + error;
        return false;
    }
    if (!ParseCompanionText(bytes, data, error)) {
        problem = name + ": " + error;
        return false;
    }
    return true;
}

// Every slot from 0 to ExtraConstituentCount is written. Slot k below count takes table entry
// index[k], its species from the entry's first Doodson number and its speed from the table; every
// other slot gets 0. Nodal factors and local arguments are zeroed here, not computed.
void TakeOverCompanion(TideState& st, const CompanionData& c) {
    st.ExtraCount = c.count;
    for (int k = 0; k <= ExtraConstituentCount; ++k) {
        const int e = k < c.count ? c.index[k] : 0;
        st.ExtraIndex[k] = static_cast<int16_t>(e);
        st.ExtraSpecies[k] = e ? ExtraConstituents[e].doodson[0] : int16_t{0};
        st.ExtraSpeed[k] = e ? ExtraConstituents[e].speed : 0;
        st.ExtraAmplitude[k] = k < c.count ? c.amplitude[k] : 0;
        st.ExtraPhaseLag[k] = k < c.count ? c.phaseLag[k] : 0;
        st.ExtraNodalFactor[k] = 0;
        st.ExtraLocalArgument[k] = 0;
    }
    st.NodalYearly = c.yearly;
}

}  // namespace varnokel
