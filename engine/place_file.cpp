/*
 * Reads, checks and writes the user's list of places, a CSV file whose eight columns are name,
 * latitude, longitude, standard port, high- and low-water minutes, height ratio and an optional
 * mean level. ParsePlacesFile decodes each line and turns its fields into a Place through
 * PlaceOfFields and TakeNumber. It then checks the Place with CheckPlace against a PortResolver
 * built by PortResolverIn from the data directory, and keeps every line with its verdict.
 * PlacesFileText writes the lines back. PlacesOf and PlaceProblems split the lines into usable
 * places and messages. TakePlaceColumn applies the same rules to a single edited column.
 */
#include "place_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <set>

#include "platform.h"
#include "portfile.h"
#include "program_files.h"
#include "text_files.h"

namespace varnokel {

namespace {

// A decimal number with an optional sign (no exponent or trailing text).
bool Number(const std::string& text, double& v) {
    std::string_view s = text;
    // std::from_chars does not take a leading plus, so one is dropped here. A second plus, as in
    // "++5", then fails the character filter.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    // The filter allows '-' and '.' anywhere. A text like "1-2" passes it but is refused below,
    // because from_chars must consume the whole text.
    if (s.empty() || s.find_first_not_of("-.0123456789") != std::string_view::npos) return false;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(v);
}

std::string NumberText(double v) {
    char b[64];
    // to_chars with no format writes the shortest text that reads back as the same double. This is
    // what lets a saved place parse to identical values.
    const auto r = std::to_chars(b, b + sizeof b, v);
    return std::string(b, r.ptr);
}

size_t Utf8Chars(std::string_view s) {
    size_t n = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 character. Counting every other byte counts
    // characters, so 城ヶ島 is 3 characters in 9 bytes.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

struct Fault {
    std::string en, ja;
};

// Why a name cannot be a place's, or nothing.
bool NameFault(const std::string& name, Fault& fault) {
    // Returns true when the name has a fault. Checks run in order and the first one hit is the one
    // reported.
    if (name.empty()) {
        fault = {"the name is empty", "名前が空です"};
    } else if (Utf8Chars(name) > MaxPlaceNameChars) {
        fault = {"the name is longer than " + std::to_string(MaxPlaceNameChars) + " characters",
                 "名前が " + std::to_string(MaxPlaceNameChars) + " 文字を超えています"};
    } else if (std::any_of(name.begin(), name.end(), [](char ch) {
                   const auto c = static_cast<unsigned char>(ch);
                   return c < 0x20 || c == 0x7F;
               })) {
        fault = {"the name holds a control character", "名前に制御文字があります"};
    } else {
        return false;
    }
    return true;
}

// Takes a numeric column's text into the place, or says why not.
bool TakeNumber(PlaceColumn column, const std::string& text, Place& p, Fault& fault) {
    double v = 0;
    auto bad = [&](const char* en, const char* ja) {
        // The English text escapes the value and cuts it to 20 characters for a log. The Japanese
        // text quotes the value as typed.
        fault = {std::string(en) + " \"" + EscapedText(text, 20) + "\"", std::string(ja) + "「" + text + "」"};
        return false;
    };
    switch (column) {
        case PlaceColumn::Lat:
            // Number already refuses NaN and infinities, so only the range is left to test.
            if (!Number(text, v) || std::fabs(v) > 90) return bad("latitude off the globe:", "緯度が範囲外です：");
            p.lat = v;
            return true;
        case PlaceColumn::Lon:
            if (!Number(text, v) || std::fabs(v) > 180) return bad("longitude off the globe:", "経度が範囲外です：");
            p.lon = v;
            return true;
        case PlaceColumn::HwMinutes:
        case PlaceColumn::LwMinutes: {
            const bool high = column == PlaceColumn::HwMinutes;
            // v != trunc(v) refuses fractions: "5.5" fails, while "5.0" passes and is stored as 5.
            if (!Number(text, v) || v != std::trunc(v) || std::fabs(v) > MaxPlaceTimeDifference)
                return high ? bad("high-water time difference is not whole minutes from -720 to 720:",
                                  "満潮時差が -720～720 分の整数ではありません：")
                            : bad("low-water time difference is not whole minutes from -720 to 720:",
                                  "干潮時差が -720～720 分の整数ではありません：");
            (high ? p.hwMinutes : p.lwMinutes) = static_cast<int>(v);
            return true;
        }
        case PlaceColumn::Ratio:
            if (!Number(text, v) || v < MinPlaceRatio || v > MaxPlaceRatio)
                return bad("height ratio is not from 0.1 to 5.0:", "潮高比が 0.1～5.0 ではありません：");
            p.ratio = v;
            return true;
        case PlaceColumn::MeanLevel:
            // A blank column means the mean level follows from the ratio. meanLevel is reset to 0
            // so that a cleared column does not keep an old value.
            p.meanLevelGiven = !text.empty();
            p.meanLevel = 0;
            if (p.meanLevelGiven) {
                if (!Number(text, v) || std::fabs(v) > MaxHeightCm)
                    return bad("mean level is not a height in cm:", "平均水面が cm の高さではありません：");
                p.meanLevel = v;
            }
            return true;
        case PlaceColumn::Name:
        // Name and reference are text columns, stored by their callers; here they are accepted
        // unchanged.
        case PlaceColumn::Reference: break;
    }
    return true;
}

// The place of a line's fields, or why not.
bool PlaceOfFields(const std::vector<std::string>& f, Place& p, Fault& fault) {
    // Fewer than eight fields is a fault. Fields beyond the eighth are ignored.
    if (f.size() < 8) {
        fault = {"missing columns (" + std::to_string(f.size()) + " of 8)",
                 "列が足りません（8 列のうち " + std::to_string(f.size()) + " 列）"};
        return false;
    }
    p.name = f[0];
    p.reference = f[3];
    // Each column's enum value is its field index. The first failing column stops the loop, so p
    // may be left partly filled and the fault names only that column.
    for (PlaceColumn c : {PlaceColumn::Lat, PlaceColumn::Lon, PlaceColumn::HwMinutes, PlaceColumn::LwMinutes,
                          PlaceColumn::Ratio, PlaceColumn::MeanLevel})
        if (!TakeNumber(c, f[static_cast<size_t>(c)], p, fault)) return false;
    return true;
}

}  // namespace

PortResolver PortResolverIn(const std::string& dataDir) {
    std::vector<FolderEntry> entries;
    ListFolder(dataDir, entries);
    std::vector<std::string> files;
    for (const FolderEntry& e : entries)
        if (e.name.size() > 6 && IsPortFileName(e.name)) files.push_back(e.name);
    std::sort(files.begin(), files.end());
    return [files](const std::string& reference) -> std::string {
        if (reference.empty()) return {};
        // A file name, the extension in any case.
        for (const std::string& f : files)
            if (f.size() == reference.size() && f.substr(0, f.size() - 4) == reference.substr(0, reference.size() - 4) &&
                IsPortFileName(reference))
                return f;
        // Otherwise the reference is taken as a port name.
        for (const std::string& f : files)
            if (PortNameOf(f) == reference) return f;
        return {};
    };
}

std::string CheckPlace(const Place& p, const PortResolver& resolve, std::string* referenceFile, std::string* reasonJa) {
    auto no = [&](const std::string& en, const std::string& ja) {
        if (reasonJa) *reasonJa = ja;
        return en;
    };
    if (Fault fault; NameFault(p.name, fault)) return no(fault.en, fault.ja);
    // The test is written as !(x <= limit) so that a NaN also fails it.
    if (!(std::fabs(p.lat) <= 90)) return no("latitude off the globe", "緯度が範囲外です");
    if (!(std::fabs(p.lon) <= 180)) return no("longitude off the globe", "経度が範囲外です");
    if (std::abs(p.hwMinutes) > MaxPlaceTimeDifference || std::abs(p.lwMinutes) > MaxPlaceTimeDifference)
        return no("a time difference is past 720 minutes", "時差が 720 分を超えています");
    if (!(p.ratio >= MinPlaceRatio && p.ratio <= MaxPlaceRatio))
        return no("height ratio is not from 0.1 to 5.0", "潮高比が 0.1～5.0 ではありません");
    if (p.meanLevelGiven && !(std::fabs(p.meanLevel) <= MaxHeightCm))
        return no("mean level is not a height in cm", "平均水面が cm の高さではありません");
    // Without a resolver, every standard port counts as unknown. referenceFile is written only
    // when the whole check passes.
    const std::string file = resolve ? resolve(p.reference) : std::string();
    if (file.empty())
        return no("unknown standard port \"" + EscapedText(p.reference, 30) + "\"",
                  "基準港「" + p.reference + "」がありません");
    if (referenceFile) *referenceFile = file;
    return {};
}

std::string TakePlaceColumn(PlaceColumn column, const std::string& text, const PortResolver& resolve, Place& place,
                            std::string* referenceFile) {
    // Name and reference are stored even when they fail, so an editor keeps what was typed. The
    // return value is the Japanese reason, or empty when the value is accepted.
    const std::string t = TrimFieldBlanks(text);
    Fault fault;
    if (column == PlaceColumn::Name) {
        place.name = t;
        return NameFault(t, fault) ? fault.ja : std::string();
    }
    if (column == PlaceColumn::Reference) {
        place.reference = t;
        const std::string file = resolve ? resolve(t) : std::string();
        // An unresolved port leaves referenceFile empty rather than keeping a previous file.
        if (referenceFile) *referenceFile = file;
        return file.empty() ? "基準港「" + t + "」がありません" : std::string();
    }
    return TakeNumber(column, t, place, fault) ? std::string() : fault.ja;
}

PlacesFile ParsePlacesFile(std::string_view bytes, const PortResolver& resolve) {
    PlacesFile out;
    // The encoding is decided once from the whole text, and the byte order mark is dropped before
    // lines are split.
    const UserTextEncoding encoding = UserFileEncoding(bytes);
    const std::string_view text = WithoutBom(bytes);
    std::set<std::string> names;
    int number = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(start, end - start);
        // The count includes blank lines, so reported line numbers match the file. A final newline
        // ends the loop without an extra empty line.
        start = end + 1;
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        ++number;
        // A line kept as it was read from a file in another encoding is
        // read by itself.
        const std::string decoded = encoding == UserTextEncoding::Utf8 && !IsValidUtf8(raw)
                                        ? DecodeUserText(raw)
                                        : DecodeUserLine(raw, encoding);
        // Blank lines are not kept, so writing the file back drops them.
        if (TrimFieldBlanks(decoded).empty()) continue;
        std::vector<std::string> fields = CsvLineFields(decoded);
        // A header is recognised only on the first line.
        if (number == 1 && !fields.empty() && fields[0] == "名前") continue;  // the header
        PlaceLine line;
        line.lineNumber = number;
        line.raw = std::string(raw);
        line.firstField = fields.empty() ? std::string() : fields[0];
        Fault fault;
        if (!PlaceOfFields(fields, line.place, fault)) {
            line.reason = fault.en;
            line.reasonJa = fault.ja;
        } else if (std::string why = CheckPlace(line.place, resolve, &line.referenceFile, &line.reasonJa);
                   !why.empty()) {
            line.reason = why;
        } else if (names.count(line.place.name)) {
            line.reason = "the name \"" + EscapedText(line.place.name, 40) + "\" is used by an earlier line";
            line.reasonJa = "名前「" + line.place.name + "」は前の行で使われています";
        } else {
            line.ok = true;
            names.insert(line.place.name);
        }
        out.lines.push_back(std::move(line));
    }
    return out;
}

std::string PlaceCsvLine(const Place& p) {
    auto field = [](const std::string& s) {
        // Fields holding a comma, quote, CR or LF are quoted with inner quotes doubled, so 磯"浜
        // becomes "磯""浜". A blank mean level becomes an empty column, which TakeNumber reads back
        // as not given.
        if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
        std::string q = "\"";
        for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
        return q + "\"";
    };
    return field(p.name) + "," + NumberText(p.lat) + "," + NumberText(p.lon) + "," + field(p.reference) + "," +
           std::to_string(p.hwMinutes) + "," + std::to_string(p.lwMinutes) + "," + NumberText(p.ratio) + "," +
           (p.meanLevelGiven ? NumberText(p.meanLevel) : std::string());
}

std::string PlacesFileText(const PlacesFile& file) {
    // The file always starts with a UTF-8 byte order mark and uses CRLF line ends. Good lines are
    // rebuilt from their places. Bad lines go out as their raw bytes, which may be in the file's
    // earlier encoding; the parser decodes such lines one by one.
    std::string out = "\xEF\xBB\xBF";
    out += PlacesHeader;
    out += "\r\n";
    for (const PlaceLine& l : file.lines) out += (l.ok ? PlaceCsvLine(l.place) : l.raw) + "\r\n";
    return out;
}

std::vector<Place> PlacesOf(const PlacesFile& file) {
    std::vector<Place> out;
    // Only lines that passed are returned, in file order.
    for (const PlaceLine& l : file.lines)
        if (l.ok) out.push_back(l.place);
    return out;
}

std::vector<std::string> PlaceProblems(const PlacesFile& file, const std::string& fileName, bool japanese) {
    std::vector<std::string> out;
    for (const PlaceLine& l : file.lines)
        if (!l.ok)
            out.push_back(japanese ? fileName + " の " + std::to_string(l.lineNumber) + " 行目：" + l.reasonJa
                                   : fileName + ":" + std::to_string(l.lineNumber) + ": " + l.reason);
    return out;
}

std::string UserPlacesPath(const std::string& programDir) {
    std::string dir;
    // The first choice is beside the program when SettingsBesideProgram allows it. Next is the
    // system settings folder, then XDG_CONFIG_HOME if it is an absolute path, then HOME/.config.
    // If none of these is available, the result is an empty path.
    if (!programDir.empty() && SettingsBesideProgram(programDir, ProgramDataHome(programDir), FolderWritable(programDir))) {
        dir = programDir;
    } else if (std::string system = SystemSettingsDir(); !system.empty()) {
        dir = system;
    } else {
        const char* xdg = std::getenv("XDG_CONFIG_HOME");
        const char* home = std::getenv("HOME");
        if (xdg && *xdg == '/')
            dir = std::string(xdg) + "/Varnokel";
        else if (home && *home)
            dir = std::string(home) + "/.config/Varnokel";
        else
            return {};
    }
    return Utf8FromPath(JoinPath(PathFromUtf8(dir), PlacesFileName));
}

}  // namespace varnokel
