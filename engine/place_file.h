// The user's places of one's own, myplaces.csv: UTF-8 with a byte order
// mark and CR LF, a header line, then one place a line. A spreadsheet may
// have saved it in CP932 or without the mark; both are read. A line that
// cannot be taken (a value out of range, an unknown standard port, a
// missing column, a name empty, too long or used before) is refused with
// its line number and why, kept as it was, and written back unchanged; the
// other places still work.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "place.h"

namespace varnokel {

inline constexpr const char* PlacesFileName = "myplaces.csv";
inline constexpr std::string_view PlacesHeader = "名前,緯度,経度,基準港,満潮時差,干潮時差,潮高比,平均水面";
// The longest name, in characters.
inline constexpr size_t MaxPlaceNameChars = 40;
// Larger files are no list of places.
inline constexpr size_t MaxPlacesFileBytes = 1024 * 1024;

// The port file name of a standard port as a place names it (a port file
// name such as 37高松.td2, or a port name such as 高松), or empty when there
// is no such port.
using PortResolver = std::function<std::string(const std::string& reference)>;
// The resolver over the port files of a data folder (read once).
PortResolver PortResolverIn(const std::string& dataDir);

// One line of the file after the header.
struct PlaceLine {
    int lineNumber = 0;   // in the file, the header being line 1
    bool ok = false;
    Place place;          // when ok
    std::string referenceFile;  // the standard port's file, when ok
    std::string reason;   // why not, in English (for the command line)
    std::string reasonJa; // the same in Japanese (for the window)
    std::string firstField;  // the name as written, even on a refused line
    std::string raw;      // the line's bytes as read, without its line end
};

struct PlacesFile {
    std::vector<PlaceLine> lines;  // in file order; blank lines left out
};

// Reads the bytes of a places file.
PlacesFile ParsePlacesFile(std::string_view bytes, const PortResolver& resolve);
// Checks one place as the file would hold it: empty when it may be kept,
// else why not (English; Japanese in reasonJa when given). A name used
// twice is the file's to find (ParsePlacesFile).
std::string CheckPlace(const Place& place, const PortResolver& resolve, std::string* referenceFile = nullptr,
                       std::string* reasonJa = nullptr);

// The columns of a place's line, in the header's order.
enum class PlaceColumn { Name, Lat, Lon, Reference, HwMinutes, LwMinutes, Ratio, MeanLevel };
// Takes one column's text (blanks around it left out, as the reader leaves
// them out) into place, by the reader's rules: empty when it can be taken,
// else why in the words the reader gives a refused line in Japanese. The
// standard port's file goes to referenceFile (empty when there is none).
std::string TakePlaceColumn(PlaceColumn column, const std::string& text, const PortResolver& resolve, Place& place,
                            std::string* referenceFile = nullptr);

// The line of a place as the file writes it (no line end).
std::string PlaceCsvLine(const Place& place);
// The whole file: mark, header, and every line, a refused line exactly as it
// was read.
std::string PlacesFileText(const PlacesFile& file);

// The places that were taken, and each refused line as "FILE:LINE: reason".
std::vector<Place> PlacesOf(const PlacesFile& file);
std::vector<std::string> PlaceProblems(const PlacesFile& file, const std::string& fileName, bool japanese = false);

// Where the user's own myplaces.csv is: the folder of VARNOK.INI (beside a
// portable program, else the system's folder for settings, else the
// desktop's configuration folder: $XDG_CONFIG_HOME or ~/.config, then
// Varnokel). Nothing is created.
std::string UserPlacesPath(const std::string& programDir);

}  // namespace varnokel
