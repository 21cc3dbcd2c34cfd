/*
 * Maps the settings file to and from plain values: ReadSettings turns each entry of the
 * TideFormSize and GraphStyle sections into numbers, strings and flags with defaults, and
 * StoreSettings writes them back through Profile::Set in a fixed order. Numbers read from text go
 * through NumberOf after ProfileString has cut them to their read width. Window places kept in
 * sections of their own use the stricter SectionNumber and are dropped when they fail the range
 * checks. LineNamesPort, given a lookup made by PortExistsIn, is the test passed to
 * Profile::FromBytes to choose how a file is decoded. TableSaveFolder picks a save folder from the
 * remembered value and two fallbacks.
 */
#include "settings.h"

#include "day_marks.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

#include "format.h"
#include "portfile.h"
#include "shortcuts.h"
#include "platform.h"

namespace varnokel {

double NumberOf(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::string num;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) num += text[i++];
    bool point = false, digits = false;
    // Worked: "  -12.5cm" gives -12.5, "1e5" gives 1 because the letter stops the scan, "1.2.3"
    // gives 1.2, and "." or "abc" gives 0.
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            num += c;
            digits = true;
        } else if (c == '.' && !point) {
            num += c;
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return 0;
    const double v = std::strtod(num.c_str(), nullptr);
    // A digit run too long for a double comes back infinite and is read as 0.
    return std::isfinite(v) ? v : 0;
}

std::string Format7(long long value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    // Padding only fills up to seven digits; a longer number keeps all its digits, so 12345678
    // stays "12345678".
    if (digits.size() < 7) digits.insert(0, 7 - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

StoredSettings ReadSettings(const Profile& p) {
    StoredSettings s;
    s.top = NumberOf(ProfileString(p, "TideFormSize", "Top", "0000000", 0));
    s.left = NumberOf(ProfileString(p, "TideFormSize", "Left", "0000000", 0));
    s.width = NumberOf(ProfileString(p, "TideFormSize", "Width", "0011355", 0));
    s.height = NumberOf(ProfileString(p, "TideFormSize", "Height", "0006945", 0));
    // The width cuts the stored text before it is read as a number: "00019650" is read as
    // "0001965", that is 1965, and at width 1 a Toolbar of "12" is read as 1.
    s.partition = NumberOf(ProfileString(p, "TideFormSize", "Partition", "0001965", 7));
    // These flags are asked for separately because the defaults above cannot tell a missing entry
    // from one that holds the default value.
    s.partitionStored = p.Get("TideFormSize", "Partition").has_value();
    s.widthStored = p.Get("TideFormSize", "Width").has_value();
    s.toolbar = NumberOf(ProfileString(p, "TideFormSize", "Toolbar", "1", 1));
    s.box = NumberOf(ProfileString(p, "GraphStyle", "Box", "1", 1));
    s.style = NumberOf(ProfileString(p, "GraphStyle", "Style", "1", 1));
    s.sort = NumberOf(ProfileString(p, "GraphStyle", "Sort", "1", 1));
    s.treeGroup = NumberOf(ProfileString(p, "GraphStyle", "TreeGroup", "1", 1));
    // The whole value: long port names must survive a restart.
    s.port = ProfileString(p, "GraphStyle", "Port", "            ", 0);
    s.shortcutTab = NumberOf(ProfileString(p, "TideFormSize", "Shortcut", "1", 1));
    s.fit = NumberOf(ProfileString(p, "GraphStyle", "Fit", "0", 1));
    s.printFit = NumberOf(ProfileString(p, "GraphStyle", "PrintFit", "0", 1));
    // As the system writes it (an older file may hold C:/… on Windows).
    s.tableFolder = NativePathText(ProfileString(p, "GraphStyle", "TableFolder", "", 0));
    // Get has already trimmed and unquoted the value, so " 1 " and "\"1\"" both count as set,
    // while "01" does not.
    s.lunarTideNames = ProfileString(p, "GraphStyle", "TideNames", "0", 0) == "1";
    s.anglersMarks = ProfileString(p, "GraphStyle", "Marks", "0", 0) == "1";
    // ownLevel stays empty unless ParseLevel accepts the text, so an empty or missing Level means
    // no level of one's own.
    if (double level = 0; ParseLevel(ProfileString(p, "GraphStyle", "Level", "", 0), level)) s.ownLevel = level;
    return s;
}

std::string PortFileFromSetting(std::string_view value) {
    // A place is kept whole, its name may hold a dot.
    if (value.substr(0, PlacePortPrefix.size()) == PlacePortPrefix) {
        // Trailing NULs are dropped along with blanks so that a padded value still matches a place
        // key; a value that is no place key gives an empty name rather than being read as a file.
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\0'))
            value.remove_suffix(1);
        return IsPlaceListKey(value) ? std::string(value) : std::string();
    }
    const size_t dot = value.find('.');
    if (dot == std::string_view::npos) return {};
    // Worked: "KOBE.DAT  " gives "KOBE.DAT", "KOBE.DATX" also gives "KOBE.DAT", and "KOBE.D" gives
    // "KOBE.D" because the cut is clamped to the value's end.
    return std::string(value.substr(0, std::min(value.size(), dot + 4)));
}

std::function<bool(const std::string&)> PortExistsIn(const std::string& dataDir) {
    // The listing is held in a shared pointer by every copy of the returned function, so all
    // copies ask the same listing and it lives as long as any of them.
    auto listing = std::make_shared<FolderListing>(dataDir);
    return [listing](const std::string& portFile) { return PortPath(*listing, portFile).has_value(); };
}

bool LineNamesPort(const std::string& line, const std::function<bool(const std::string&)>& portExists) {
    const size_t eq = line.find('=');
    // With no lookup function, no line names a port.
    if (eq == std::string::npos || !portExists) return false;
    std::string_view key = std::string_view(line).substr(0, eq);
    while (!key.empty() && (key.front() == ' ' || key.front() == '\t')) key.remove_prefix(1);
    while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.remove_suffix(1);
    // After trimming, the key must be exactly "port" in any case; OR-ing 0x20 maps only "P" and
    // "p" onto "p", and likewise for the other letters. The section the line is in is not checked.
    if (key.size() != 4 || (key[0] | 0x20) != 'p' || (key[1] | 0x20) != 'o' || (key[2] | 0x20) != 'r' ||
        (key[3] | 0x20) != 't')
        return false;
    // Only leading blanks are trimmed here; PortFileFromSetting drops whatever follows the three
    // characters after the dot, or the trailing blanks of a place.
    std::string_view value = std::string_view(line).substr(eq + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    const std::string portFile = PortFileFromSetting(value);
    return !portFile.empty() && portExists(portFile);
}

int16_t RoundTo16(double v) {
    const double r = RoundHalfEven(v);
    // The test is written negated so that NaN, for which every comparison is false, also clamps to
    // -32768; 40000 clamps to 32767.
    if (!(r >= -32768)) return -32768;
    if (r > 32767) return 32767;
    return static_cast<int16_t>(r);
}

void StoreSettings(Profile& p, const SettingsToSave& s) {
    // The Set calls run in this order so that, in a file missing them, TideFormSize is appended
    // before GraphStyle and keys appear in this order. Without geometry, the four stored values
    // stay as they were in the file.
    if (s.geometry) {
        // Worked: a top of 59.6 twips rounds to 60 and is written as "0000060".
        p.Set("TideFormSize", "Top", Format7(std::llround(s.geometry->top)));
        p.Set("TideFormSize", "Left", Format7(std::llround(s.geometry->left)));
        p.Set("TideFormSize", "Width", Format7(std::llround(s.geometry->width)));
        p.Set("TideFormSize", "Height", Format7(std::llround(s.geometry->height)));
    }
    // Partition is written without padding, unlike the geometry; it is read back with a width of 7
    // bytes.
    p.Set("TideFormSize", "Partition", std::to_string(s.partition));
    // Any tab other than 1 is stored as "2", and a hidden toolbar as "2", not "0".
    p.Set("TideFormSize", "Shortcut", s.shortcutTab == 1 ? "1" : "2");
    p.Set("TideFormSize", "Toolbar", s.toolbarVisible ? "1" : "2");
    p.Set("GraphStyle", "Box", s.barGraph ? "1" : "0");
    p.Set("GraphStyle", "Style", std::to_string(s.periodKind));
    p.Set("GraphStyle", "Sort", std::to_string(s.shortcutOrder));
    p.Set("GraphStyle", "TreeGroup", std::to_string(s.shortcutGrouping));
    p.Set("GraphStyle", "Port", s.portFile);
    p.Set("GraphStyle", "Fit", s.fitToWindow ? "1" : "0");
    p.Set("GraphStyle", "PrintFit", s.printFitToPage ? "1" : "0");
    p.Set("GraphStyle", "TableFolder", s.tableFolder);
    // Written once the old-calendar names have been chosen, so that a file
    // of someone who never chose them stays as it was.
    if (s.lunarTideNames || p.Get("GraphStyle", "TideNames"))
        p.Set("GraphStyle", "TideNames", s.lunarTideNames ? "1" : "0");
    // The same for the anglers' marks and a level of one's own.
    if (s.anglersMarks || p.Get("GraphStyle", "Marks")) p.Set("GraphStyle", "Marks", s.anglersMarks ? "1" : "0");
    // When the level has been cleared but the key exists, an empty "Level=" line is written, which
    // ReadSettings reads as no level.
    if (s.ownLevel || p.Get("GraphStyle", "Level")) p.Set("GraphStyle", "Level", s.ownLevel ? LevelText(*s.ownLevel) : "");
    // The map, tide clock and finder keys come last, in that order, each only when given.
    if (s.map) StoreMapSettings(p, *s.map);
    if (s.clock) StoreTideClockSettings(p, *s.clock);
    if (s.finder) StoreFinderSettings(p, *s.finder);
}

std::string TableSaveFolder(std::string_view remembered, const std::string& documents, const std::string& home) {
    namespace fs = std::filesystem;
    auto isFolder = [](const std::string& path) {
        std::error_code ec;
        // The error-code form of is_directory makes a missing or unreadable path simply not a
        // folder instead of throwing; a relative path is refused even when it exists.
        return !path.empty() && PathFromUtf8(path).is_absolute() && fs::is_directory(PathFromUtf8(path), ec);
    };
    // The remembered text must be valid UTF-8 with no NUL before it is turned into a path.
    if (IsValidUtf8(remembered) && remembered.find('\0') == std::string_view::npos &&
        isFolder(std::string(remembered)))
        return std::string(remembered);
    if (isFolder(documents)) return documents;
    // home is returned without checking that it exists.
    return home;
}

// Infinities and NaN never apply, whatever their sign.
bool PositionApplies(double twips) { return std::isfinite(twips) && std::fabs(twips) <= 15.0 * 1000000; }
bool SizeApplies(double twips) { return std::isfinite(twips) && twips >= 15 && twips <= 15.0 * 100000; }
bool PartitionApplies(double twips) { return std::isfinite(twips) && twips >= 0 && twips <= 15.0 * 100000; }

std::optional<double> SectionNumber(const Profile& p, const char* section, const char* key) {
    const std::optional<std::string> v = p.Get(section, key);
    // A missing or empty entry gives nothing, not 0.
    if (!v || v->empty()) return std::nullopt;
    double x = 0;
    const char* end = v->data() + v->size();
    // The fixed format reads no exponent, from_chars takes no "+", and the whole text must be
    // used: "0001200" gives 1200, while "12px", "+5" and "1e3" give nothing. Get has already
    // trimmed blanks and quotes.
    const auto r = std::from_chars(v->data(), end, x, std::chars_format::fixed);
    if (r.ec != std::errc() || r.ptr != end || !std::isfinite(x)) return std::nullopt;
    return x;
}

KeptWindowPlace ReadKeptWindowPlace(const Profile& p, const char* section) {
    KeptWindowPlace w;
    w.left = SectionNumber(p, section, "Left");
    w.top = SectionNumber(p, section, "Top");
    w.width = SectionNumber(p, section, "Width");
    w.height = SectionNumber(p, section, "Height");
    // Each value is checked on its own, so a bad width still leaves the left, top and height that
    // apply.
    if (w.left && !PositionApplies(*w.left)) w.left.reset();
    if (w.top && !PositionApplies(*w.top)) w.top.reset();
    if (w.width && !SizeApplies(*w.width)) w.width.reset();
    if (w.height && !SizeApplies(*w.height)) w.height.reset();
    return w;
}

void StoreKeptWindowPlace(Profile& p, const char* section, const KeptWindowPlace& w) {
    // Only the values that are present are written; the others keep whatever the section already
    // holds.
    if (w.left) p.Set(section, "Left", Format7(std::llround(*w.left)));
    if (w.top) p.Set(section, "Top", Format7(std::llround(*w.top)));
    if (w.width) p.Set(section, "Width", Format7(std::llround(*w.width)));
    if (w.height) p.Set(section, "Height", Format7(std::llround(*w.height)));
}

}  // namespace varnokel
