#include "shortcuts.h"

#include <algorithm>
#include <unordered_set>

#include "angles.h"
#include "format.h"
#include "place_file.h"
#include "portfile.h"
#include "text_files.h"

namespace varnokel {

namespace {

bool AllDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int ToInt(std::string_view s) {
    int v = 0;
    for (char c : s) v = v * 10 + (c - '0');
    return v;
}

int16_t Grouping(int16_t g) { return g == 2 || g == 3 ? g : 1; }

}  // namespace

std::string ShortcutRecord(int16_t year, int16_t month, int16_t day, const std::string& portFile, int16_t period) {
    std::string r(1, 'C');
    r += FormatNumber(year, "0000");
    r += FormatNumber(month, "00");
    r += FormatNumber(day, "00");
    r += portFile;
    r += std::to_string(period);
    return r;
}

bool IsPortListKey(std::string_view name) {
    if (name.size() < 7 || !AllDigits(name.substr(0, 2))) return false;
    if (!IsPortFileName(name)) return false;  // the ".td2" extension, any case
    if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos) return false;
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20) return false;
    return IsValidUtf8(name);
}

bool IsPlaceListKey(std::string_view name) {
    if (name.substr(0, PlacePortPrefix.size()) != PlacePortPrefix) return false;
    const std::string_view place = name.substr(PlacePortPrefix.size());
    if (place.empty() || !IsValidUtf8(place)) return false;
    size_t chars = 0;
    for (char ch : place) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F || c == ',' || c == '"') return false;
        if ((c & 0xC0) != 0x80) ++chars;
    }
    return chars <= MaxPlaceNameChars;
}

bool IsListKey(std::string_view name) { return IsPortListKey(name) || IsPlaceListKey(name); }

std::optional<RecordParts> ParseRecord(std::string_view record) {
    if (record.size() < 1 + 8 + 7 + 1 || record[0] != 'C') return std::nullopt;
    const std::string_view date = record.substr(1, 8);
    if (!AllDigits(date)) return std::nullopt;
    if (!IsValidDate(ToInt(date.substr(0, 4)), ToInt(date.substr(4, 2)), ToInt(date.substr(6, 2))))
        return std::nullopt;
    const char period = record.back();
    if (period < '0' || period > '9') return std::nullopt;
    const std::string_view port = record.substr(9, record.size() - 10);
    if (!IsListKey(port)) return std::nullopt;
    RecordParts r;
    r.year = std::string(date.substr(0, 4));
    r.month = std::string(date.substr(4, 2));
    r.day = std::string(date.substr(6, 2));
    r.portFile = std::string(port);
    r.period = period;
    return r;
}

std::string GroupValue(const RecordParts& r, int16_t grouping) {
    switch (Grouping(grouping)) {
        case 2: return r.portFile;
        case 3: return std::string(1, r.period);
        default: return r.year + r.month + r.day;
    }
}

std::string GroupText(const RecordParts& r, int16_t grouping) {
    switch (Grouping(grouping)) {
        case 2: return PortNameOf(r.portFile);
        case 3: return r.period == '1' ? "１日表示" : r.period == '2' ? "７日表示" : "42日表示";
        default: return r.year + "/" + r.month + "/" + r.day;
    }
}

std::string ShortcutText(const RecordParts& r, int16_t grouping) {
    const std::string date = r.year + "/" + r.month + "/" + r.day;
    switch (Grouping(grouping)) {
        case 2: return date;
        case 3: return date + " : " + PortNameOf(r.portFile);
        default: return PortNameOf(r.portFile);
    }
}

bool ShortcutTree::NodeSearch(std::string_view key) const {
    return std::any_of(nodes.begin(), nodes.end(), [&](const TreeNode& n) { return n.key == key; });
}

void ShortcutTree::TreeSort(int16_t grouping, int16_t order, const std::string& child) {
    if (child.empty())
        TreeSortMany(grouping, order, {});
    else
        TreeSortMany(grouping, order, {child});
}

void ShortcutTree::TreeSortMany(int16_t grouping, int16_t order, const std::vector<std::string>& children) {
    // Collect the shortcut records in collection order, the new ones last.
    std::vector<std::string> records;
    records.reserve(nodes.size() + children.size());
    for (const TreeNode& n : nodes)
        if (!n.key.empty() && n.key[0] == 'C') records.push_back(n.key);
    records.insert(records.end(), children.begin(), children.end());
    nodes.clear();
    selected.clear();

    // Sorted on the grouping value by a stable sort: records with equal
    // values keep their collected order (a new one goes after its equals),
    // exactly as a bubble sort that never exchanges equal keys leaves them.
    struct Item {
        std::string key;
        const std::string* record;
        std::optional<RecordParts> parts;
    };
    std::vector<Item> items;
    items.reserve(records.size());
    for (const std::string& r : records) {
        auto parts = ParseRecord(r);
        std::string key = parts ? GroupValue(*parts, grouping) : std::string();
        items.push_back({std::move(key), &r, std::move(parts)});
    }
    if (order == 1)
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.key < b.key; });
    else
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.key > b.key; });

    std::unordered_set<std::string> present;  // the keys of the nodes added so far
    present.reserve(items.size() * 2);
    for (const Item& item : items) {
        if (!item.parts) continue;
        const RecordParts& parts = *item.parts;
        std::string groupKey = "R" + item.key;
        if (present.insert(groupKey).second)
            nodes.push_back({groupKey, GroupText(parts, grouping), "", PicGroupClosed, PicGroupOpen});
        if (present.insert(*item.record).second) {
            const int pic = parts.period == '1' ? PicOneDay : parts.period == '2' ? PicSevenDay : PicFortyTwoDay;
            nodes.push_back({*item.record, ShortcutText(parts, grouping), std::move(groupKey), pic, 0});
        }
    }
    if (!children.empty() && present.count(children.back())) selected = children.back();
}

bool ShortcutTree::DeleteSelected() {
    if (selected.empty() || !NodeSearch(selected)) return false;
    const std::string key = selected;
    std::erase_if(nodes, [&](const TreeNode& n) { return n.key == key || n.parent == key; });
    selected.clear();
    return true;
}

bool FollowPlaceKeys(const std::map<std::string, std::string>& renamed, const std::vector<std::string>& deleted,
                     int16_t grouping, int16_t order, ShortcutTree& tree, PortList& ports) {
    bool changed = false;
    const std::string chosen = ports.selected >= 0 && ports.selected < static_cast<int>(ports.entries.size())
                                   ? ports.entries[static_cast<size_t>(ports.selected)].key
                                   : std::string();
    std::vector<PortListEntry> kept;
    for (PortListEntry e : ports.entries) {
        if (std::find(deleted.begin(), deleted.end(), e.key) != deleted.end()) {
            changed = true;
            continue;
        }
        if (const auto it = renamed.find(e.key); it != renamed.end()) {
            changed = true;
            // A new name the lists cannot keep (a comma, a quote): the entry
            // goes, as for a deleted place.
            if (!IsPlaceListKey(it->second)) continue;
            e = {it->second, PortNameOf(it->second)};
        }
        // Two entries that now name the same place are one.
        if (std::none_of(kept.begin(), kept.end(), [&](const PortListEntry& k) { return k.key == e.key; }))
            kept.push_back(std::move(e));
    }
    ports.entries = std::move(kept);
    ports.selected = -1;
    const std::string chosenNow = renamed.count(chosen) ? renamed.at(chosen) : chosen;
    for (size_t i = 0; i < ports.entries.size(); ++i)
        if (!chosenNow.empty() && ports.entries[i].key == chosenNow) ports.selected = static_cast<int>(i);

    std::vector<std::string> records;
    bool recordsChanged = false;
    std::string selected = tree.selected;
    for (const std::string& r : tree.Records()) {
        auto parts = ParseRecord(r);
        const auto it = parts ? renamed.find(parts->portFile) : renamed.end();
        if (it == renamed.end() || !IsPlaceListKey(it->second)) {
            records.push_back(r);
            continue;
        }
        const std::string now = "C" + parts->year + parts->month + parts->day + it->second + parts->period;
        if (selected == r) selected = now;
        records.push_back(now);
        recordsChanged = true;
    }
    if (recordsChanged) {
        tree.nodes.clear();
        tree.TreeSortMany(grouping, order, records);
        // The selection stays on the shortcut it was on (a group's key may
        // have changed with the grouping by port: none then).
        tree.selected = tree.NodeSearch(selected) ? selected : std::string();
    }
    return changed || recordsChanged;
}

std::vector<std::string> ShortcutTree::Records() const {
    std::vector<std::string> out;
    for (const TreeNode& n : nodes)
        if (!n.key.empty() && n.key[0] == 'C') out.push_back(n.key);
    return out;
}

std::vector<const TreeNode*> ShortcutTree::Children(const std::string& groupKey) const {
    std::vector<const TreeNode*> out;
    for (const TreeNode& n : nodes)
        if (n.parent == groupKey) out.push_back(&n);
    return out;
}

bool PortList::Add(const std::string& portFile) {
    if (!IsListKey(portFile)) return false;
    for (const PortListEntry& e : entries)
        if (e.key == portFile) return false;
    entries.push_back({portFile, PortNameOf(portFile)});
    return true;
}

bool PortList::DeleteSelected() {
    if (selected < 0 || selected >= static_cast<int>(entries.size())) return false;
    entries.erase(entries.begin() + selected);
    selected = -1;
    return true;
}

bool PortList::Move(std::string_view buttonKey) {
    if (selected < 0 || selected >= static_cast<int>(entries.size())) return false;
    int other;
    if (buttonKey == "up")
        other = selected - 1;
    else if (buttonKey == "down")
        other = selected + 1;
    else
        return false;
    if (other < 0 || other >= static_cast<int>(entries.size())) return false;
    // The entries exchange texts and keys; the selection follows the moved one.
    std::swap(entries[static_cast<size_t>(selected)], entries[static_cast<size_t>(other)]);
    selected = other;
    return true;
}

std::string ShortcutFileBytes(const ShortcutTree& tree, const PortList& ports) {
    std::vector<std::string> lines = tree.Records();
    for (const PortListEntry& e : ports.entries) lines.push_back(e.key);
    std::string out;
    std::vector<std::string> encodedLines;
    bool cp932 = true;
    for (const std::string& text : lines) {
        std::string encoded;
        if (!Utf8ToCp932(text, encoded)) {
            cp932 = false;
            break;
        }
        out += encoded;
        out += "\r\n";
        encodedLines.push_back(std::move(encoded));
    }
    // CP932 bytes that also read as UTF-8 (ｽ after 蜃 is 函 in UTF-8) would
    // be taken for UTF-8 when read back: such a file is written in UTF-8.
    if (cp932) {
        const UserTextEncoding read = UserFileEncoding(out);
        for (size_t i = 0; cp932 && read != UserTextEncoding::Cp932 && i < lines.size(); ++i)
            cp932 = DecodeUserLine(encodedLines[i], read) == lines[i];
    }
    if (cp932) return out;
    // A name with no CP932 form (or CP932 bytes that read back otherwise):
    // the whole file in UTF-8, marked as such, so that it is read back
    // exactly rather than lost.
    out = "\xEF\xBB\xBF";
    for (const std::string& text : lines) {
        out += text;
        out += "\r\n";
    }
    return out;
}

ShortcutFileEntries ParseShortcutFile(std::string_view bytes, const std::function<bool(const std::string&)>& portExists) {
    ShortcutFileEntries result;
    const std::string_view whole = bytes;
    bytes = WithoutBom(bytes);
    // The fields: ending at a comma or a line end, blanks and surrounding
    // quotes taken away.
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (size_t i = 0; i <= bytes.size(); ++i) {
        if (i == bytes.size() || bytes[i] == ',' || bytes[i] == '\n' || bytes[i] == '\r') {
            std::string_view field = bytes.substr(start, i - start);
            start = i + 1;
            while (!field.empty() && (field.front() == ' ' || field.front() == '\t')) field.remove_prefix(1);
            while (!field.empty() && (field.back() == ' ' || field.back() == '\t')) field.remove_suffix(1);
            if (field.size() >= 2 && field.front() == '"' && field.back() == '"') field = field.substr(1, field.size() - 2);
            if (!field.empty()) fields.push_back(field);
        }
    }
    // A field names a port that exists when it is a record of one or its key.
    const KnownName names = [&](const std::string& text) {
        if (!portExists) return false;
        if (const auto parts = ParseRecord(text)) return portExists(parts->portFile);
        return IsListKey(text) && portExists(text);
    };
    const UserTextEncoding encoding = UserFileEncoding(whole, fields, names);
    for (const std::string_view field : fields) {
        const std::string text = DecodeUserField(field, encoding, names);
        if (text[0] == 'C') {
            if (ParseRecord(text))
                result.records.push_back(text);
            else
                ++result.skipped;
        } else if (IsListKey(text)) {
            result.ports.push_back(text);
        } else {
            ++result.skipped;
        }
    }
    return result;
}

void LoadShortcutEntries(const ShortcutFileEntries& entries, int16_t grouping, int16_t order, ShortcutTree& tree,
                         PortList& ports) {
    // One rebuild with every record gives the tree that feeding them one by
    // one through TreeSort gives (each goes after its equals, a repeated one
    // is not added twice, the last one is selected).
    if (!entries.records.empty()) tree.TreeSortMany(grouping, order, entries.records);
    for (const std::string& p : entries.ports) ports.Add(p);
}

}  // namespace varnokel
