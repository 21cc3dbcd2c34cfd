// The port catalogue's regions and prefectures as the 場所 menu lists
// them, and one port of the catalogue. Plain C++, shared by the window and
// the command-line tool.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace varnokel {

struct PrefectureEntry {
    int16_t code;
    const char* caption;  // empty for a region that holds its ports directly
};
struct RegionEntry {
    const char* caption;
    std::vector<PrefectureEntry> prefectures;  // one entry without caption: ports directly
};
// The nine regions of the 場所 menu with their prefectures, in menu order.
const std::array<RegionEntry, 9>& PortRegions();
// Whether a prefecture code has a port list in the menus.
bool HasPortList(int code);

struct CatalogueEntry {
    int16_t code;
    std::string name;      // port name (menu caption)
    std::string fileName;  // as found in the data directory
};
// The prefecture code whose menu lists a port: its file's code, except for
// an island whose data file sits under another code than the prefecture it
// belongs to (80南鳥島 is listed under 東京都, 13, like 父島; its file and
// its time zone stay as they are).
int16_t ListedUnder(const CatalogueEntry& port);

}  // namespace varnokel
