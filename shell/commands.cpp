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

std::optional<DateFields> StepDate(const DateFields& fields, int n) {
    int16_t y, m, d;
    if (!ParseDateFields(fields.year, fields.month, fields.day, y, m, d)) return std::nullopt;
    // A step that would leave the supported dates is not attempted.
    if (!AddDaysWithin(y, m, d, n)) return std::nullopt;
    return FieldsOf(y, m, d);
}

DateFields TodayFields() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return FieldsOf(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

const std::array<RegionEntry, 9>& PortRegions() {
    static const std::array<RegionEntry, 9> regions{{
        {"北海道", {{1, ""}}},
        {"東北", {{2, "青森県"}, {3, "岩手県"}, {4, "宮城県"}, {5, "秋田県"}, {6, "山形県"}, {7, "福島県"}}},
        {"関東", {{8, "茨城県"}, {12, "千葉県"}, {13, "東京都"}, {14, "神奈川県"}}},
        {"中部", {{15, "新潟県"}, {16, "富山県"}, {17, "石川県"}, {18, "福井県"}, {22, "静岡県"}, {23, "愛知県"}}},
        {"近畿", {{24, "三重県"}, {26, "京都府"}, {27, "大阪府"}, {28, "兵庫県"}, {30, "和歌山県"}}},
        {"中国", {{31, "鳥取県"}, {32, "島根県"}, {33, "岡山県"}, {34, "広島県"}, {35, "山口県"}}},
        {"四国", {{36, "徳島県"}, {37, "香川県"}, {38, "愛媛県"}, {39, "高知県"}}},
        {"九州", {{40, "福岡県"}, {41, "佐賀県"}, {42, "長崎県"}, {43, "熊本県"}, {44, "大分県"}, {45, "宮崎県"},
                  {46, "鹿児島県"}, {47, "沖縄県"}}},
        {"その他", {{80, ""}}},
    }};
    return regions;
}

bool HasPortList(int code) {
    for (const RegionEntry& r : PortRegions())
        for (const PrefectureEntry& p : r.prefectures)
            if (p.code == code) return true;
    return false;
}

std::vector<CatalogueEntry> ScanPortDir(const std::string& dataDir) {
    namespace fs = std::filesystem;
    std::vector<CatalogueEntry> out;
    std::error_code ec;
    fs::directory_iterator it(fs::path(dataDir), fs::directory_options::skip_permission_denied, ec);
    if (ec) return out;
    for (const fs::directory_entry& e : it) {
        std::error_code fec;
        if (!e.is_regular_file(fec)) continue;  // sub-folders, broken links, devices
        const std::string name = e.path().filename().string();
        if (!IsPortListKey(name)) continue;
        const int code = PrefectureCodeOf(name);
        if (!HasPortList(code)) continue;
        out.push_back({static_cast<int16_t>(code), PortNameOf(name), name});
    }
    std::sort(out.begin(), out.end(),
              [](const CatalogueEntry& a, const CatalogueEntry& b) { return a.fileName < b.fileName; });
    return out;
}

std::string PortFileFor(int16_t code, const std::string& name) { return FormatNumber(code, "00") + name + ".TD2"; }

}  // namespace varnokel
