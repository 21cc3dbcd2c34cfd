// A port's companion file: further constituents beyond the 40 and the nodal
// convention its constants were fitted with. It lies beside the port file
// under the same name with ".tdx" (13東京.tdx beside 13東京.td2); the port
// lists and menus show only port files.
//
// UTF-8 text, one item a line; blank lines and lines starting with "#" are
// skipped:
//   nodal=yearly          (or nodal=daily), exactly once
//   MN4,1.23,45.67        constituent name, amplitude cm, phase lag degrees
// The phase lags follow the port file's convention (the station's zone
// time, the program's equilibrium arguments). With nodal=yearly the nodal
// factors and angles of every term, the 40 included, are those of 2 July
// of the prediction year; with nodal=daily those of the day, as without a
// companion file.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "tide_state.h"

namespace varnokel {

inline constexpr size_t MaxCompanionBytes = 64 * 1024;

struct CompanionData {
    bool yearly = false;
    int16_t count = 0;  // constituents, in table order
    std::array<int16_t, ExtraConstituentCount + 1> index{};  // entries of the extra table
    ExtraArray amplitude{};
    ExtraArray phaseLag{};
};

// Parses a whole companion file. On failure returns false and says why in
// error ("line 3: unknown constituent "XX"", "the file is empty"); data is
// then unspecified. Refused: more than MaxCompanionBytes, bytes that are not
// UTF-8, no item at all, a line that is neither a constituent nor the nodal
// line, a name the extra table does not hold (one of the 40 included: they
// belong in the port file), a constituent or the nodal line twice, an
// amplitude beyond 10 000 cm either way, a phase lag outside -360 to 720
// degrees, a nodal convention other than yearly or daily, no nodal line.
bool ParseCompanionText(std::string_view bytes, CompanionData& data, std::string& error);

// The companion file of a port file: the same name with ".tdx" (".TDX" for
// a port file written ".TD2").
std::filesystem::path CompanionPathOf(const std::filesystem::path& portPath);

// Reads the companion file of a port file. True with the data when there is
// one that could be read whole; false otherwise, with problem empty when
// there simply is none, else saying why ("13東京.tdx: line 3: ...").
bool ReadCompanionOf(const std::filesystem::path& portPath, CompanionData& data, std::string& problem);

// Takes the companion's constituents and convention over as the station's
// (after TakeOverPortData, which clears them).
void TakeOverCompanion(TideState& st, const CompanionData& data);

}  // namespace varnokel
