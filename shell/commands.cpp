/*
 * Date arithmetic on the three text fields, today's date, and the list of port files in a data
 * folder. Each date command parses the fields, changes the date, and formats it back. The port
 * scan keeps only files that pass every filter and sorts them so the menus come out in a fixed
 * order.
 */
#include "platform.h"
#include "commands.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "angles.h"
#include "format.h"
#include "portfile.h"
#include "refresh_core.h"
#include "shortcuts.h"

namespace varnokel {

// Either of the two failures returns nothing and leaves the caller's fields as they were: text
// that does not parse, or a step that AddDaysWithin refuses.
std::optional<DateFields> StepDate(const DateFields& fields, int n) {
    int16_t y, m, d;
    if (!ParseDateFields(fields.year, fields.month, fields.day, y, m, d)) return std::nullopt;
    // A step that would leave the supported dates is not attempted.
    if (!AddDaysWithin(y, m, d, n)) return std::nullopt;
    return FieldsOf(y, m, d);
}

DateFields TodayFields() {
    // These values are what FieldsOf receives if LocalDateToday does not set them.
    int y = 2000, m = 1, d = 1;
    LocalDateToday(y, m, d);
    return FieldsOf(y, m, d);
}

std::vector<CatalogueEntry> ScanPortDir(const std::string& dataDir) {
    namespace fs = std::filesystem;
    std::vector<CatalogueEntry> out;
    std::error_code ec;
    // A folder that cannot be opened gives an empty catalogue, not an error. Entries that cannot
    // be read for permission reasons are skipped.
    fs::directory_iterator it(PathFromUtf8(dataDir), fs::directory_options::skip_permission_denied, ec);
    if (ec) return out;
    for (const fs::directory_entry& e : it) {
        std::error_code fec;
        if (!e.is_regular_file(fec)) continue;  // sub-folders, broken links, devices
        const std::string name = Utf8FromPath(e.path().filename());
        if (!IsPortListKey(name)) continue;
        const int code = PrefectureCodeOf(name);
        if (!HasPortList(code)) continue;
        out.push_back({static_cast<int16_t>(code), PortNameOf(name), name});
    }
    // Directory order is unspecified, so sorting by file name keeps the port menus stable from run
    // to run.
    std::sort(out.begin(), out.end(),
              [](const CatalogueEntry& a, const CatalogueEntry& b) { return a.fileName < b.fileName; });
    return out;
}

// For example, code 1 and the name 函館 give "01函館.TD2".
std::string PortFileFor(int16_t code, const std::string& name) { return FormatNumber(code, "00") + name + ".TD2"; }

}  // namespace varnokel
