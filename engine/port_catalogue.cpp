/*
 * Holds the fixed table of regions and prefecture codes that the menu shows, answers whether a
 * code has a port list, and maps a port to the code it is listed under. The table is built once,
 * on the first call, and every other function here reads it through PortRegions.
 */
#include "port_catalogue.h"

namespace varnokel {

const std::array<RegionEntry, 9>& PortRegions() {
    // Codes absent here, such as 9, have no list and make HasPortList false; 1 and 80 are single
    // entries with an empty caption, so their ports sit directly under the region.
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

int16_t ListedUnder(const CatalogueEntry& port) {
    // Ports of a prefecture whose files carry another code.
    struct Move {
        int16_t code;
        const char* name;
        int16_t listedUnder;
    };
    static constexpr Move Moves[] = {{80, "南鳥島", 13}};
    for (const Move& m : Moves)
        if (port.code == m.code && port.name == m.name) return m.listedUnder;
    return port.code;
}

}  // namespace varnokel
