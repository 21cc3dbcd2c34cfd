// Finding a port by typing: the matching rule over the shipped catalogue.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "port_search.h"

namespace varnokel {
namespace {

const std::vector<PortSearchEntry>& Shipped() {
    static const std::vector<PortSearchEntry> entries = PortSearchEntries(ScanPortDir(VARNOKEL_SHIPPED_DT));
    return entries;
}

std::vector<std::string> Names(std::string_view text) {
    std::vector<std::string> out;
    for (size_t i : MatchPorts(Shipped(), text)) out.push_back(Shipped()[i].port.name);
    return out;
}

struct SearchCase {
    const char* name;
    std::string text;
    std::vector<std::string> want;  // exactly these ports, in this order
};

class PortSearch : public ::testing::TestWithParam<SearchCase> {};

TEST_P(PortSearch, Matches) { EXPECT_EQ(Names(GetParam().text), GetParam().want) << GetParam().text; }

INSTANTIATE_TEST_SUITE_P(
    Cases, PortSearch,
    ::testing::Values(
        // A kanji part anywhere in the name.
        SearchCase{"KanjiWhole", "函館", {"函館"}},
        SearchCase{"KanjiPart", "苫小牧", {"苫小牧東", "苫小牧西"}},
        SearchCase{"KanjiInside", "舞", {"舞阪", "舞鶴"}},
        SearchCase{"KanjiWithParenthesesLeftOut", "三宅島阿古", {"三宅島（阿古）"}},
        // Readings in hiragana, katakana, half-width katakana.
        SearchCase{"Hiragana", "はこだて", {"函館"}},
        SearchCase{"Katakana", "ハコダテ", {"函館"}},
        SearchCase{"HalfWidthKatakana", "ﾊｺﾀﾞﾃ", {"函館"}},
        SearchCase{"ReadingPart", "わっか", {"稚内"}},
        SearchCase{"KatakanaName", "ほのるる", {"ホノルル"}},
        // Romaji, Hepburn or kunrei, long vowels written or not, any case.
        SearchCase{"Romaji", "hakodate", {"函館"}},
        SearchCase{"RomajiUpperFullWidth", "ＨＡＫＯＤＡＴＥ", {"函館"}},
        SearchCase{"RomajiLongVowelLeftOut", "tokyo", {"東京"}},
        SearchCase{"RomajiLongVowelWritten", "toukyou", {"東京"}},
        SearchCase{"RomajiMacron", "tōkyō", {"東京"}},
        SearchCase{"Kunrei", "wakkanai", {"稚内"}},
        SearchCase{"HepburnShi", "shimoda", {"下田", "高知下田"}},
        SearchCase{"KunreiSi", "simoda", {"下田", "高知下田"}},
        SearchCase{"Tsu", "tsuruga", {"敦賀"}},
        SearchCase{"Ja", "hachijoujima", {"八丈島（八重根）", "八丈島（神湊）"}},
        // A prefecture lists its ports after any port named so.
        SearchCase{"Prefecture", "福井", {"三国", "敦賀"}},
        // Nothing.
        SearchCase{"NoMatch", "札幌", {}},
        SearchCase{"NoMatchRomaji", "sapporo", {}},
        SearchCase{"ControlCharacter", std::string("函\x01館"), {}},
        SearchCase{"Newline", "函館\n", {}},
        SearchCase{"Delete", "函館\x7F", {}},
        SearchCase{"InvalidUtf8", std::string("\xE5\x87"), {}},
        SearchCase{"LoneSurrogate", std::string("\xED\xA0\x80"), {}},
        SearchCase{"Overlong", std::string("\xC0\xAF"), {}},
        SearchCase{"ThousandCharacters", std::string(1000, 'a'), {}},
        SearchCase{"ThousandKanji", [] {
                       std::string s;
                       for (int i = 0; i < 1000; ++i) s += "館";
                       return s;
                   }(),
                   {}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(PortSearchAll, EmptyOrBlankTextListsEveryPortInCatalogueOrder) {
    for (const std::string text : {"", " ", "　"}) {
        const std::vector<size_t> all = MatchPorts(Shipped(), text);
        ASSERT_EQ(all.size(), Shipped().size());
        for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i], i);
    }
}

TEST(PortSearchAll, EveryShippedPortHasAReadingAPrefectureAndFindsItself) {
    ASSERT_EQ(Shipped().size(), 249u);
    for (const PortSearchEntry& e : Shipped()) {
        SCOPED_TRACE(e.port.fileName);
        EXPECT_FALSE(e.reading.empty());
        EXPECT_FALSE(e.romaji.empty());
        EXPECT_FALSE(e.prefecture.empty());
        for (const std::string& text : {e.port.name, e.reading, e.romaji}) {
            const std::vector<size_t> hits = MatchPorts(Shipped(), text);
            const bool found = std::any_of(hits.begin(), hits.end(),
                                           [&](size_t i) { return Shipped()[i].port.fileName == e.port.fileName; });
            EXPECT_TRUE(found) << text;
        }
    }
    EXPECT_EQ(PrefectureCaption(1), "北海道");
    EXPECT_EQ(PrefectureCaption(13), "東京都");
    EXPECT_EQ(PrefectureCaption(80), "その他");
    EXPECT_EQ(PrefectureCaption(9), "");
}

TEST(PortSearchAll, RomajiFromKana) {
    const std::pair<const char*, const char*> cases[] = {
        {"とうきょう", "toukyou"}, {"わっかない", "wakkanai"}, {"はちじょうじま", "hachijoujima"},
        {"すっつ", "suttsu"},     {"きりたっぷ", "kiritappu"}, {"ちょうふ", "choufu"},
        {"きーるん", "kiirun"},   {"しゃ", "sha"},             {"", ""},
        {"abc", "abc"},           {"東京", "東京"},
    };
    for (const auto& [kana, romaji] : cases) EXPECT_EQ(KanaToRomaji(kana), romaji) << kana;
    EXPECT_EQ(KanaToRomaji(std::string("\xFF")), "");
}

TEST(PortSearchAll, NormalizedText) {
    bool ok = false;
    EXPECT_EQ(NormalizeSearchText("ＡＢＣ　カナ ﾊﾞｯﾊﾟ", &ok), "abcかなばっぱ");
    EXPECT_TRUE(ok);
    EXPECT_EQ(NormalizeSearchText("a\tb", &ok), "");
    EXPECT_FALSE(ok);
    EXPECT_EQ(NormalizeSearchText(std::string(101, 'x'), &ok), "");
    EXPECT_FALSE(ok);
    EXPECT_EQ(NormalizeSearchText(std::string(100, 'x'), &ok), std::string(100, 'x'));
    EXPECT_TRUE(ok);
}

}  // namespace
}  // namespace varnokel
