// Saved views (shortcuts) and the user's port list, as plain data with the
// rules that change them; the window shows them in its two tree controls.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnokel {

// ---------------------------------------------------------------- records

// "C" + yyyymmdd + port file name + period digit.
std::string ShortcutRecord(int16_t year, int16_t month, int16_t day, const std::string& portFile, int16_t period);

struct RecordParts {
    std::string year, month, day;  // "2024", "06", "21"
    std::string portFile;          // "13東京.TD2"
    char period = '1';
};
// The parts of a record, or nothing when it is no valid record: "C", eight
// digits forming a real date, a valid port file name or place
// (IsListKey), one period digit.
std::optional<RecordParts> ParseRecord(std::string_view record);

// A port file name as the lists keep it: two digits, a port name of at
// least one character, a four-character extension ".td2" in any case, no
// path separator, valid UTF-8.
bool IsPortListKey(std::string_view name);

// A place of one's own as the lists keep it: "place:" and its name, the
// name at most 40 characters of valid UTF-8 without control characters,
// commas or double quotes (which the shortcut file cannot keep).
bool IsPlaceListKey(std::string_view name);
// What the lists keep: a port file name or a place.
bool IsListKey(std::string_view name);

// Grouping kinds: 1 by date, 2 by port, 3 by graph period (any other value
// is taken as 1). Sort direction: 1 ascending, anything else descending.
std::string GroupValue(const RecordParts& r, int16_t grouping);
std::string GroupText(const RecordParts& r, int16_t grouping);
std::string ShortcutText(const RecordParts& r, int16_t grouping);

// Tree pictures.
enum TreePicture { PicGroupClosed = 1, PicGroupOpen = 2, PicOneDay = 3, PicSevenDay = 4, PicFortyTwoDay = 5 };

struct TreeNode {
    std::string key;     // "R" + grouping value for a group, the record for a shortcut
    std::string text;
    std::string parent;  // key of the group; empty for a group
    int picture = PicGroupClosed;
    int expandedPicture = 0;  // groups only
};

// The shortcut tree: nodes in the tree's collection order (the order in
// which they were added), the selected node's key.
struct ShortcutTree {
    std::vector<TreeNode> nodes;
    std::string selected;

    // True when a node has exactly this key.
    bool NodeSearch(std::string_view key) const;
    // Rebuilds the tree from its shortcut nodes plus child (when not empty),
    // grouped and sorted; selects child's node when one is given.
    void TreeSort(int16_t grouping, int16_t order, const std::string& child);
    // TreeSort with many new records at once: the same tree as TreeSort
    // with each of them in turn, in one sort (the last one is selected).
    void TreeSortMany(int16_t grouping, int16_t order, const std::vector<std::string>& children);
    // Removes the selected node, a group with its shortcuts. False when
    // nothing is selected.
    bool DeleteSelected();
    // The shortcut records in collection order.
    std::vector<std::string> Records() const;
    // Children of a group in order (for display).
    std::vector<const TreeNode*> Children(const std::string& groupKey) const;
};

// ---------------------------------------------------------------- port list

struct PortListEntry {
    std::string key;   // the port file name
    std::string text;  // the port name
};

struct PortList {
    std::vector<PortListEntry> entries;
    int selected = -1;  // index, -1 for none

    // Adds the port (or place) at the end; false for a duplicate or a name
    // that is neither (no port chosen yet).
    bool Add(const std::string& portFile);
    bool DeleteSelected();
    // "up" / "down": the selected entry changes places with its neighbour
    // and stays selected. False when nothing moves.
    bool Move(std::string_view buttonKey);
};

// ---------------------------------------------------------------- the shortcut file

inline constexpr const char* ShortcutFileName = "shortcut.dat";
// Largest shortcut file read; a bigger one is refused whole.
inline constexpr size_t ShortcutFileLimit = 4 * 1024 * 1024;

// The file's bytes: the records in collection order, then the port keys in
// list order, one a line, CP932, CR LF. When a name has no CP932 form the
// whole file is written in UTF-8 with a byte order mark instead, so that it
// is read back exactly rather than lost.
std::string ShortcutFileBytes(const ShortcutTree& tree, const PortList& ports);

struct ShortcutFileEntries {
    std::vector<std::string> records;  // valid records, in file order
    std::vector<std::string> ports;    // valid port file names, in file order
    int skipped = 0;                   // fields that are no valid entry
};
// Splits a file into fields (ending at a comma or a line end, leading
// blanks skipped, surrounding quotes removed) and keeps the valid entries.
// A file without a byte order mark is CP932 unless it cannot be read so;
// where it reads as UTF-8 as well, the reading whose entries name more
// ports that exist (portExists, given a port file name) wins (see
// UserFileEncoding in text_files.h).
ShortcutFileEntries ParseShortcutFile(std::string_view bytes,
                                      const std::function<bool(const std::string&)>& portExists = {});

// The lists after places of one's own were renamed (old key to new) or
// deleted: each shortcut and port-list entry of a renamed place takes its new
// key, in the tree's grouping and order; a deleted place leaves the port
// list. Its shortcuts stay, as dated views that come back with a place of
// that name. A place renamed to a name the lists cannot keep (IsPlaceListKey)
// is as one deleted. True when anything changed.
bool FollowPlaceKeys(const std::map<std::string, std::string>& renamed, const std::vector<std::string>& deleted,
                     int16_t grouping, int16_t order, ShortcutTree& tree, PortList& ports);

// Feeds the entries into the trees: each record through TreeSort with the
// given grouping and order, each port through Add (repetitions skipped).
void LoadShortcutEntries(const ShortcutFileEntries& entries, int16_t grouping, int16_t order, ShortcutTree& tree,
                         PortList& ports);

}  // namespace varnokel
