// Port data files: reading, locating, and the station set-up.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tide_state.h"

namespace varnokel {

struct PortData {
    std::string StationName;
    double Lat = 0, Lon = 0;  // degrees.minutes as written in the file
    double Z0 = 0;
    std::array<std::string, ConstituentCount + 1> FileConstituentName{};
    ConstituentArray Amplitude{};
    ConstituentArray PhaseLag{};
};

// Converts the file's bytes to UTF-8: valid UTF-8 (with or without a byte
// order mark) is taken as it is, anything else is read as Shift-JIS (CP932).
std::string PortTextToUtf8(std::string_view bytes);

// Parses a whole port file (any encoding PortTextToUtf8 accepts). On failure
// returns false and says why in error (field number and what was found);
// data is then unspecified.
bool ParsePortText(std::string_view bytes, PortData& data, std::string& error);

// The path of a port file name inside the data directory, or nothing when
// the name is blank, is not a plain file name (a path separator, "." or
// ".."), or no such file exists. The extension is matched without regard to
// case (".TD2" finds "x.td2").
std::optional<std::filesystem::path> PortPath(const std::string& dataDir, const std::string& portFile);

// Takes a whole parsed file over as the station (position still in
// degrees.minutes until the next station set-up).
void TakeOverPortData(TideState& st, const PortData& data);

enum class PortLoadStatus { Loaded, NoPort, Missing, Unreadable, Bad };
struct PortLoadResult {
    PortLoadStatus status = PortLoadStatus::NoPort;
    std::string message;  // why a file could not be loaded
};

// Reads the file named by st.PortFile in st.DataDir. Only a file read whole
// replaces the station fields (name, position, Z0, constants); on any
// failure the state is left exactly as it was.
PortLoadResult LoadPortFile(TideState& st);
// Reads a port file by its full path (same rules for the state).
PortLoadResult LoadPortFileAt(TideState& st, const std::filesystem::path& path);

bool InJapanArea(double lat, double lon);

// Station set-up. On the first run after a file was loaded the position is
// converted from degrees.minutes to decimal degrees; withScale chooses the
// vertical scale from Z0 + H(M2) + H(S2).
void StationSetUp(TideState& st, bool withScale);

// The scale band of g = Z0 + H(M2) + H(S2).
double ScaleFor(double g);

// Port name and prefecture code of a port file name: "13東京.td2" gives
// 東京 and 13. Names shorter than code + extension give an empty name and 0.
std::string PortNameOf(std::string_view fileName);
int PrefectureCodeOf(std::string_view fileName);

}  // namespace varnokel
