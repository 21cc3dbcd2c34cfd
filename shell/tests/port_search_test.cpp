// Finding a port by typing: the matching rule over the shipped catalogue.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "commands.h"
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
        // (東京's romaji also names 東京都: see APrefectureIsFoundByItsReadingAsAPortIs.)
        SearchCase{"RomajiLongVowelLeftOut", "kobe", {"神戸"}},
        SearchCase{"RomajiLongVowelWritten", "koube", {"神戸"}},
        SearchCase{"RomajiMacron", "kōbe", {"神戸"}},
        SearchCase{"RomajiLongVowelLeftOutTwice", "choshi", {"銚子漁港"}},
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

// The ports of one prefecture code, in catalogue order.
std::vector<std::string> PortsOfCode(int code) {
    std::vector<std::string> out;
    for (const PortSearchEntry& e : Shipped())
        if (ListedUnder(e.port) == code) out.push_back(e.port.name);
    return out;
}

// (京都府 is left out: its reading きょうと is also part of 東京都's,
// とうきょうと, so its ports come with 東京都's, as any part of a reading does.)
TEST(PortSearchAll, APrefectureIsFoundByItsReadingAsAPortIs) {
    const std::pair<int, std::vector<std::string>> cases[] = {
        {22, {"しずおか", "シズオカ", "ｼｽﾞｵｶ", "shizuoka", "sizuoka", "SHIZUOKA", "しずおかけん", "shizuokaken"}},
        {1, {"ほっかいどう", "ホッカイドウ", "hokkaido", "hokkaidou", "hokkaidō"}},
    };
    for (const auto& [code, texts] : cases) {
        ASSERT_FALSE(PortsOfCode(code).empty());
        for (const std::string& text : texts) EXPECT_EQ(Names(text), PortsOfCode(code)) << text;
    }
    // After the ports whose own name or reading holds the text: "tokyo"
    // lists 東京, then the other ports of 東京都.
    const std::vector<std::string> tokyo = Names("tokyo");
    std::vector<std::string> want{"東京"};
    for (const std::string& name : PortsOfCode(13))
        if (name != "東京") want.push_back(name);
    EXPECT_EQ(tokyo, want);
    EXPECT_EQ(PrefectureReading(13), "とうきょうと");
    EXPECT_EQ(PrefectureReading(9), "");
    for (const PortSearchEntry& e : Shipped()) EXPECT_FALSE(e.prefectureReading.empty()) << e.port.fileName;
}

TEST(PortSearchAll, MinamitorishimaIsAPortOfTokyo) {
    const std::vector<std::string> tokyo = Names("東京都");
    EXPECT_EQ(tokyo, PortsOfCode(13));
    EXPECT_NE(std::find(tokyo.begin(), tokyo.end(), "南鳥島"), tokyo.end());
    EXPECT_NE(std::find(tokyo.begin(), tokyo.end(), "父島"), tokyo.end());
    const auto it = std::find_if(Shipped().begin(), Shipped().end(),
                                 [](const PortSearchEntry& e) { return e.port.name == "南鳥島"; });
    ASSERT_NE(it, Shipped().end());
    EXPECT_EQ(it->port.code, 80);  // its file keeps its code
    EXPECT_EQ(it->prefecture, "東京都");
    EXPECT_EQ(ListedUnder({80, "南鳥島", "80南鳥島.td2"}), 13);
    EXPECT_EQ(ListedUnder({80, "グアム", "80グアム.td2"}), 80);
    EXPECT_EQ(ListedUnder({13, "父島", "13父島.td2"}), 13);
    EXPECT_EQ(Names("その他"), (std::vector<std::string>{"グアム", "サイパン", "ホノルル", "基隆", "高雄"}));
}

// The ports a name given to the command-line tool names.
std::vector<std::string> Named(std::string_view text) {
    std::vector<std::string> out;
    for (size_t i : PortsNamed(Shipped(), text)) out.push_back(Shipped()[i].port.fileName);
    return out;
}

TEST(PortSearchAll, ANameOrReadingEqualToTheTextWins) {
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"tokyo", {"13東京.td2"}},
        {"とうきょう", {"13東京.td2"}},
        {"ﾄｳｷｮｳ", {"13東京.td2"}},
        {"TOUKYOU", {"13東京.td2"}},
        {"東京", {"13東京.td2"}},
        {"hakodate", {"01函館.td2"}},
        {"苫小牧", {"01苫小牧東.td2", "01苫小牧西.td2"}},     // held by two names
        {"さかい", {"27堺.td2", "31境.td2"}},                 // two ports read so
        {"くしろ", {"01釧路.td2"}},
        // Those whose reading starts with it (くしろ, くしもと) before those
        // that only hold it (おくしり).
        {"くし", {"01釧路.td2", "30串本.td2", "01奥尻.td2", "01奥尻港.td2"}},
        {"ふくい", {"18三国.td2", "18敦賀.td2"}},              // a prefecture's ports
        {"札幌", {}},
        {"", {}},
        {" ", {}},
        {std::string("\xFF"), {}},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(Named(text), want) << text;
}

// A port whose own name or reading is the text, or starts with it, before
// the ports that merely hold it; the name in brackets counts as the port's
// own (三宅島（阿古） is the port 阿古).
TEST(PortSearchAll, OwnNamesAndStartsBeforeThoseThatHoldTheText) {
    const std::vector<std::string> ako = Names("ako");
    ASSERT_FALSE(ako.empty());
    EXPECT_EQ(ako.front(), "三宅島（阿古）");
    EXPECT_EQ(Names("あこ").front(), "三宅島（阿古）");
    EXPECT_EQ(Names("阿古").front(), "三宅島（阿古）");
    EXPECT_EQ(Names("kamina").front(), "八丈島（神湊）");
    EXPECT_EQ(Names("shikama").front(), "姫路（飾磨）");
    // Every match is still there, each group in catalogue order.
    const std::vector<size_t> found = MatchPorts(Shipped(), "ako");
    std::vector<size_t> sorted = found;
    std::sort(sorted.begin(), sorted.end());
    std::vector<size_t> holders;
    for (size_t i = 0; i < Shipped().size(); ++i)
        if (Shipped()[i].romaji.find("ako") != std::string::npos) holders.push_back(i);
    EXPECT_EQ(sorted, holders);
    EXPECT_TRUE(std::is_sorted(found.begin() + 1, found.end())) << "the others as the catalogue has them";
    EXPECT_EQ(PortReading("13三宅島（阿古）"), "みやけじま・あこ");
}

// The 場所 menu's and the search's order: each prefecture's ports in 五十音
// order of their readings (がま after かい, before かわ), not in code-point
// order of their names (函館, 十勝, 吉岡, …).
TEST(PortSearchAll, PortsOfAPrefectureInReadingOrder) {
    const std::vector<CatalogueEntry> ordered = PortsInReadingOrder(ScanPortDir(VARNOKEL_SHIPPED_DT));
    ASSERT_EQ(ordered.size(), Shipped().size());
    std::vector<std::string> hokkaido, tokyo;
    for (const CatalogueEntry& e : ordered) {
        if (ListedUnder(e) == 1) hokkaido.push_back(e.name);
        if (ListedUnder(e) == 13) tokyo.push_back(e.name);
    }
    ASSERT_GE(hokkaido.size(), 10u);
    EXPECT_EQ(std::vector<std::string>(hokkaido.begin(), hokkaido.begin() + 3),
              (std::vector<std::string>{"網走", "石狩新港", "岩内"}))  // あばしり, いしかりしんこう, いわない
        << hokkaido[0] << hokkaido[1] << hokkaido[2];
    EXPECT_EQ(tokyo, (std::vector<std::string>{"岡田", "神津島", "父島", "東京", "八丈島（神湊）", "八丈島（八重根）",
                                               "南鳥島", "三宅島（阿古）", "三宅島（坪田）"}));
    // Made-up readings: voiced and small kana sort as their plain ones first.
    std::vector<CatalogueEntry> own = {{1, "函館", "01函館.td2"}, {1, "自分の港", "01自分の港.td2"},
                                       {1, "十勝", "01十勝.td2"}, {1, "吉岡", "01吉岡.td2"}};
    const std::vector<CatalogueEntry> mine = PortsInReadingOrder(own);
    std::vector<std::string> names;
    for (const CatalogueEntry& e : mine) names.push_back(e.name);
    // はこだて, とかち, よしおか; a port without a reading after them.
    EXPECT_EQ(names, (std::vector<std::string>{"十勝", "函館", "吉岡", "自分の港"}));
}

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
