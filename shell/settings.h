// The settings file VARNOK.INI: what is read at start (with its defaults and
// read widths) and what is written at exit, as plain values.
#pragma once

#include "finder_rules.h"
#include "map_settings.h"
#include "tide_clock_settings.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "profile.h"

namespace varnokel {

inline constexpr const char* SettingsFileName = "VARNOK.INI";
// Largest settings file read; a bigger one is taken as missing. The
// limit is 1 MB of the user's own lines with room for the entries the
// program writes itself (a few hundred bytes), so that a file the program
// saved from one it read is always read again; a save that would still
// go past it is not written.
inline constexpr size_t SettingsFileLimit = 1024 * 1024;
inline constexpr size_t SettingsEntriesRoom = 64 * 1024;
inline constexpr size_t SettingsReadLimit = SettingsFileLimit + SettingsEntriesRoom;

// The leading number of a text: blanks skipped, then an optional sign,
// digits and one decimal point up to the first other character; 0 when
// there is none.
double NumberOf(std::string_view text);
// A whole number with at least seven digits, zero-filled, "-" in front
// when negative ("0000060", "-0000060").
std::string Format7(long long value);

// Window geometry in twips.
struct WindowGeometry {
    double top = 0, left = 0, width = 11355, height = 6945;
};

// Every entry as read, in reading order, defaults where missing.
struct StoredSettings {
    double top = 0, left = 0, width = 11355, height = 6945;  // twips
    double partition = 1965;                                  // twips
    bool partitionStored = false;                             // "Partition" is in the file
    bool widthStored = false;                                 // "Width" is in the file
    double toolbar = 1;                                        // the number of "Toolbar"
    double box = 1;
    double style = 1, sort = 1, treeGroup = 1;
    std::string port;                                          // the value of "Port" as read
    double shortcutTab = 1;
    double fit = 0;                                            // the number of "Fit" (GraphStyle)
    double printFit = 0;     // the number of "PrintFit" (GraphStyle): 用紙に合わせる
    std::string tableFolder;  // "TableFolder" (GraphStyle): where 潮汐表の保存 last saved
    // "TideNames" (GraphStyle): "1" names the days' 潮名 by the old
    // calendar; absent or anything else, by the moon age.
    bool lunarTideNames = false;
    // "Marks" (GraphStyle): "1" shows the anglers' marks (釣りの目安).
    bool anglersMarks = false;
    // "Level" (GraphStyle): a level of one's own in cm (基準潮位); empty,
    // absent or not a level from -1000 to 10000: none.
    std::optional<double> ownLevel;
};
StoredSettings ReadSettings(const Profile& p);

// PortFile from the stored "Port" value: up to and including the three
// characters after the first dot; empty when there is no dot. A place
// ("place:NAME", IsPlaceListKey) is taken whole, blanks after it left out.
std::string PortFileFromSetting(std::string_view value);

// Whether a port file name is one in the data folder (PortPath's lookup;
// the folder is listed once, at the first question).
std::function<bool(const std::string&)> PortExistsIn(const std::string& dataDir);
// Whether a line of the settings file names a port that exists: a "Port"
// line whose value (see PortFileFromSetting) portExists knows. What tells
// the two readings of a settings file apart (see Profile::FromBytes).
bool LineNamesPort(const std::string& line, const std::function<bool(const std::string&)>& portExists);

// Nearest integer, an exact half to the even neighbour, within 16 bits.
int16_t RoundTo16(double v);

// What is written at exit.
struct SettingsToSave {
    std::optional<WindowGeometry> geometry;  // nothing while minimised
    long long partition = 1965;
    int shortcutTab = 1;
    bool toolbarVisible = true;
    bool barGraph = true;
    int16_t periodKind = 1, shortcutOrder = 1, shortcutGrouping = 1;
    std::string portFile;
    bool fitToWindow = false;
    bool printFitToPage = false;
    std::string tableFolder;  // empty: none remembered
    bool lunarTideNames = false;
    bool anglersMarks = false;
    std::optional<double> ownLevel;
    std::optional<MapWindowSettings> map;  // the map of the ports (keys after the others)
    std::optional<TideClockSettings> clock;  // the tide clock and the tray icon (after the map)
    std::optional<FinderSettings> finder;  // 干潮の良い日を探す's choices (after the map's)
};
// Writes every entry in order into the profile (other lines stay).
void StoreSettings(Profile& p, const SettingsToSave& s);

// The folder the save dialog of 潮汐表の保存 opens in: the remembered one
// when it is an absolute path of a folder that exists, otherwise the
// documents folder when it exists, otherwise home. A remembered value that
// no longer names a folder is passed over silently.
std::string TableSaveFolder(std::string_view remembered, const std::string& documents, const std::string& home);

// Whether a stored window value can be applied: a position within
// ±1 000 000 pixels, a size of 1 to 100 000 pixels (15 twips a pixel).
bool PositionApplies(double twips);
bool SizeApplies(double twips);
// A side tab strip width that can be applied: 0 to 100 000 pixels.
bool PartitionApplies(double twips);

// A value of a section that is a plain decimal number and nothing else.
std::optional<double> SectionNumber(const Profile& p, const char* section, const char* key);
// The place and size of a window kept in a section of its own (Left, Top,
// Width, Height, in twips): a value that is no plain number, or that could
// not be applied, is left out.
struct KeptWindowPlace {
    std::optional<double> left, top, width, height;
};
KeptWindowPlace ReadKeptWindowPlace(const Profile& p, const char* section);
void StoreKeptWindowPlace(Profile& p, const char* section, const KeptWindowPlace& place);

}  // namespace varnokel
