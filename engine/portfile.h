// Port data files: reading, locating, and the station set-up.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform.h"
#include "tide_state.h"

namespace varnokel {

// What a port file may hold: anything beyond these limits is no real port
// (real files are about 2 KB), and is refused when the file is read.
inline constexpr size_t MaxPortFileBytes = 1024 * 1024;
inline constexpr double MaxLatitude = 90;    // |latitude|, degrees.minutes and degrees
inline constexpr double MaxLongitude = 180;  // |longitude|, likewise
inline constexpr double MaxHeightCm = 10000;  // |Z0| and |amplitude|, cm
inline constexpr double MinPhaseLag = -360, MaxPhaseLag = 720;  // degrees

struct PortData {
    std::string StationName;
    double Lat = 0, Lon = 0;  // degrees.minutes as written in the file
    double Z0 = 0;
    std::array<std::string, ConstituentCount + 1> FileConstituentName{};
    ConstituentArray Amplitude{};
    ConstituentArray PhaseLag{};
};

// The name of a constituent reduced for comparison: ASCII letters in lower
// case, Greek letters written out ("ρ1" and "RHO1" give "rho1"), lambda as
// "lam" ("Lambda2", "LDA2", "λ2" give "lam2").
std::string ConstituentKey(std::string_view name);
// The table index (1..40) of the constituent a name spells, or 0 for a name
// that is none of them.
int ConstituentNamed(std::string_view name);

// Converts the file's bytes to UTF-8: well-formed UTF-8 is taken as it is,
// a file that starts with a UTF-8 byte order mark as UTF-8 (bad bytes become
// U+FFFD), anything else is read as Shift-JIS (CP932).
std::string PortTextToUtf8(std::string_view bytes);

// Parses a whole port file (any encoding PortTextToUtf8 accepts). On failure
// returns false and says why in error (field number, what was found as a
// short escaped excerpt, and the limit it breaks); data is then unspecified.
// Refused: more than MaxPortFileBytes, fewer than 124 fields, text where a
// number belongs, a value outside the limits above, and a constituent name
// that is the name of another constituent of the table than the one whose
// place the record takes. Fields after the 124th are ignored.
bool ParsePortText(std::string_view bytes, PortData& data, std::string& error);

// The path of a port file name inside the data directory, or nothing when
// the name is blank, is not a plain file name (a path separator, "." or
// ".."), or no such file exists. The extension is matched without regard to
// case (".TD2" finds "x.td2").
std::optional<std::filesystem::path> PortPath(const std::string& dataDir, const std::string& portFile);

// The entries of a folder ("." and ".." left out), read from disk at the
// first call that needs them (as far as they can be read) and kept for the
// lookups that follow, so that a lookup that looks twice reads the folder
// once. Only the names and their kinds are kept, in one buffer: a folder of
// hundreds of ports costs a few kilobytes.
class FolderListing {
public:
    explicit FolderListing(std::string dir) : dir_(std::move(dir)) {}
    const std::string& Dir() const { return dir_; }
    size_t Size();
    // The name of entry i, in the order the folder gives them.
    std::string_view Name(size_t i);
    // The folder's path with the name of entry i, as the folder's iterator
    // gives it.
    std::filesystem::path Path(size_t i);
    // Whether entry i is a regular file (after symbolic links).
    bool IsRegularFile(size_t i);

private:
    void Read();
    struct Entry {
        size_t offset, size;
        FileKind kind;  // as the folder's listing gives it
    };
    std::string dir_;
    bool read_ = false;
    std::string names_;
    std::vector<Entry> entries_;
};

// PortPath in listing's folder, looking through its entries.
std::optional<std::filesystem::path> PortPath(FolderListing& listing, const std::string& portFile);

// Whether a file name has the port file extension ".td2" (any case).
bool IsPortFileName(std::string_view fileName);

// Empty for a regular file (after symbolic links); otherwise what the path
// is instead: "does not exist", "is a directory", "is a FIFO (named pipe)",
// "is a character device", "is a block device", "is a socket", "is a
// symbolic link loop", "is a broken symbolic link", or why it cannot be
// examined.
std::string NotARegularFile(const std::filesystem::path& path);

// Takes a whole parsed file over as the station (position still in
// degrees.minutes until the next station set-up), without extra
// constituents and with the day's nodal corrections.
void TakeOverPortData(TideState& st, const PortData& data);

enum class PortLoadStatus { Loaded, NoPort, Missing, Unreadable, Bad };
struct PortLoadResult {
    PortLoadStatus status = PortLoadStatus::NoPort;
    std::string message;  // why a file could not be loaded
    // Loaded, but from the port file alone: why its companion file (.tdx)
    // could not be used. Empty when there is none or it was taken.
    std::string companionProblem;

    PortLoadResult() = default;
    PortLoadResult(PortLoadStatus s, std::string why, std::string companion = {})
        : status(s), message(std::move(why)), companionProblem(std::move(companion)) {}
};

// Reads the file named by st.PortFile in st.DataDir, with its companion
// file unless st.UseCompanionFiles is off. Only a file read whole replaces the station fields (name, position,
// Z0, constants); on any failure the state is left exactly as it was. A
// companion file is taken whole or not at all: one that cannot be read
// leaves the port as its port file alone describes it, and says why.
PortLoadResult LoadPortFile(TideState& st);
// Reads a port file by its full path (same rules for the state). Anything
// but a regular file is refused without opening it (a FIFO would block),
// and so is a file over MaxPortFileBytes, before it is read. Without
// withCompanion the companion file is not looked at (the 40 constituents
// only, the day's nodal corrections).
PortLoadResult LoadPortFileAt(TideState& st, const std::filesystem::path& path, bool withCompanion = true);

// A number as the port files write it: decimal digits with an optional
// sign and point, nothing else (no blanks, exponent or trailing text).
bool ParseDecimal(const std::string& text, double& value);

bool InJapanArea(double lat, double lon);

// Station set-up. On the first run after a file was loaded the position is
// converted from degrees.minutes to decimal degrees; withScale chooses the
// vertical scale from Z0 + H(M2) + H(S2).
void StationSetUp(TideState& st, bool withScale);

// The scale band of g = Z0 + H(M2) + H(S2).
double ScaleFor(double g);

// Port name and prefecture code of a port file name: "13東京.td2" gives
// 東京 and 13. Names shorter than code + extension give an empty name and 0.
// A place of one's own stands where a port file name does as "place:" and
// its name, which PortNameOf gives back.
inline constexpr std::string_view PlacePortPrefix = "place:";
std::string PortNameOf(std::string_view fileName);
int PrefectureCodeOf(std::string_view fileName);

}  // namespace varnokel
