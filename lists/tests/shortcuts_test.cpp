// The shortcut tree, the port list and the shortcut file.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "shortcuts.h"
#include "text_files.h"

namespace varnokel {
namespace {

const std::string Tokyo = "13東京.TD2";
const std::string Hakodate = "01函館.TD2";

// The tree as "group[child,child] group[…]" for compact expectations.
std::string Shape(const ShortcutTree& t) {
    std::string out;
    for (const TreeNode& g : t.nodes) {
        if (!g.parent.empty()) continue;
        if (!out.empty()) out += " ";
        out += g.text + "[";
        bool first = true;
        for (const TreeNode* c : t.Children(g.key)) {
            out += (first ? "" : ",") + c->text;
            first = false;
        }
        out += "]";
    }
    return out;
}

ShortcutTree ThreeShortcuts(int16_t grouping, int16_t order) {
    ShortcutTree t;
    t.TreeSort(grouping, order, ShortcutRecord(2024, 6, 21, Tokyo, 1));
    t.TreeSort(grouping, order, ShortcutRecord(2024, 5, 1, Tokyo, 2));
    t.TreeSort(grouping, order, ShortcutRecord(2024, 6, 21, Tokyo, 3));
    return t;
}

TEST(ShortcutRecordTest, LayoutAndParts) {
    const std::string r = ShortcutRecord(2024, 6, 21, Tokyo, 1);
    EXPECT_EQ(r, "C20240621" + Tokyo + "1");
    const auto p = ParseRecord(r);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->year + p->month + p->day, "20240621");
    EXPECT_EQ(p->portFile, Tokyo);
    EXPECT_EQ(p->period, '1');
}

TEST(ShortcutRecordTest, InvalidRecordsAreRefused) {
    for (const std::string& bad : std::vector<std::string>{"", "C", "C20240621", "C2024062113東京.TD2", "C20230229" + Tokyo + "1",
                                  "C2024x621" + Tokyo + "1", "C20240621" + Tokyo + "x", "C20240621東京.TD21",
                                  "C20240621" + std::string("13a/b.TD2") + "1", "C20241321" + Tokyo + "1",
                                  "C20240621" + std::string("13東京.txt") + "1"})
        EXPECT_FALSE(ParseRecord(bad)) << bad;
}

struct TreeCase {
    int16_t grouping, order;
    std::string shape;
};

class TreeSortTest : public ::testing::TestWithParam<TreeCase> {};

TEST_P(TreeSortTest, GroupsAndOrders) {
    const TreeCase& c = GetParam();
    const ShortcutTree t = ThreeShortcuts(c.grouping, c.order);
    EXPECT_EQ(Shape(t), c.shape);
    // The tree's collection order is the order written to the file.
    ShortcutTree again;
    for (const std::string& r : t.Records()) again.TreeSort(c.grouping, c.order, r);
    EXPECT_EQ(Shape(again), c.shape);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TreeSortTest,
    ::testing::Values(
        // By date: the 21 June group holds its two shortcuts in the order added.
        TreeCase{1, 1, "2024/05/01[東京] 2024/06/21[東京,東京]"},
        TreeCase{1, 2, "2024/06/21[東京,東京] 2024/05/01[東京]"},
        TreeCase{2, 1, "東京[2024/06/21,2024/05/01,2024/06/21]"},
        TreeCase{3, 1, "１日表示[2024/06/21 : 東京] ７日表示[2024/05/01 : 東京] 42日表示[2024/06/21 : 東京]"},
        TreeCase{3, 2, "42日表示[2024/06/21 : 東京] ７日表示[2024/05/01 : 東京] １日表示[2024/06/21 : 東京]"},
        // A grouping kind from an edited file is taken as by date.
        TreeCase{7, 1, "2024/05/01[東京] 2024/06/21[東京,東京]"}),
    [](const auto& i) {
        return "grouping" + std::to_string(i.param.grouping) + (i.param.order == 1 ? "_ascending" : "_descending");
    });

TEST(TreeSortTest, SecondPeriodKeepsItsPlaceWithinTheGroup) {
    ShortcutTree t = ThreeShortcuts(1, 1);
    const auto june = t.Children("R20240621");
    ASSERT_EQ(june.size(), 2u);
    EXPECT_EQ(june[0]->key.back(), '1');
    EXPECT_EQ(june[1]->key.back(), '3');
    EXPECT_EQ(june[0]->picture, PicOneDay);
    EXPECT_EQ(june[1]->picture, PicFortyTwoDay);
    EXPECT_EQ(t.Children("R20240501")[0]->picture, PicSevenDay);
}

TEST(TreeSortTest, ReAddingSelectsWithoutDuplicating) {
    ShortcutTree t = ThreeShortcuts(1, 1);
    const std::string existing = ShortcutRecord(2024, 5, 1, Tokyo, 2);
    t.TreeSort(1, 1, ShortcutRecord(2024, 6, 21, Hakodate, 1));
    const std::string before = Shape(t);
    t.TreeSort(1, 1, existing);
    EXPECT_EQ(Shape(t), before);
    EXPECT_EQ(t.selected, existing);
    EXPECT_EQ(t.Records().size(), 4u);
}

TEST(TreeSortTest, PortGroupsFollowPrefectureCodes) {
    ShortcutTree t;
    t.TreeSort(2, 1, ShortcutRecord(2024, 6, 21, Tokyo, 1));
    t.TreeSort(2, 1, ShortcutRecord(2024, 6, 22, Hakodate, 1));
    EXPECT_EQ(Shape(t), "函館[2024/06/22] 東京[2024/06/21]");
}

TEST(TreeSortTest, EmptyRebuildLeavesAnEmptyTree) {
    ShortcutTree t;
    t.TreeSort(1, 1, "");
    EXPECT_TRUE(t.nodes.empty());
    EXPECT_TRUE(t.selected.empty());
}

TEST(TreeSortTest, DeletingAGroupTakesItsShortcutsAndAnEmptiedGroupStays) {
    ShortcutTree t = ThreeShortcuts(1, 1);
    t.selected = "R20240621";
    ASSERT_TRUE(t.DeleteSelected());
    EXPECT_EQ(Shape(t), "2024/05/01[東京]");
    t.selected = ShortcutRecord(2024, 5, 1, Tokyo, 2);
    ASSERT_TRUE(t.DeleteSelected());
    EXPECT_EQ(Shape(t), "2024/05/01[]");  // until the next rebuild
    EXPECT_FALSE(t.DeleteSelected());     // nothing selected
    t.TreeSort(1, 1, "");
    EXPECT_EQ(Shape(t), "");
    EXPECT_FALSE(t.NodeSearch("R20240501"));
}

std::string Keys(const PortList& l) {
    std::string out;
    for (const auto& e : l.entries) out += e.text + " ";
    return out;
}

TEST(PortListTest, AddRefusesDuplicatesAndNoPort) {
    PortList l;
    EXPECT_TRUE(l.Add(Tokyo));
    EXPECT_FALSE(l.Add(Tokyo));
    EXPECT_FALSE(l.Add(""));
    EXPECT_FALSE(l.Add("13.td2"));
    EXPECT_EQ(Keys(l), "東京 ");
    EXPECT_EQ(l.entries[0].key, Tokyo);
}

struct MoveCase {
    int selected;
    std::string key;
    bool moves;
    std::string order;
    int selectedAfter;
};

class PortListMoveTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(PortListMoveTest, Moves) {
    const MoveCase& c = GetParam();
    PortList l;
    for (const char* p : {"01函館.TD2", "01室蘭.TD2", "13東京.TD2", "47那覇.TD2"}) l.Add(p);
    l.selected = c.selected;
    EXPECT_EQ(l.Move(c.key), c.moves);
    EXPECT_EQ(Keys(l), c.order);
    EXPECT_EQ(l.selected, c.selectedAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, PortListMoveTest,
                         ::testing::Values(MoveCase{0, "up", false, "函館 室蘭 東京 那覇 ", 0},
                                           MoveCase{3, "down", false, "函館 室蘭 東京 那覇 ", 3},
                                           MoveCase{2, "up", true, "函館 東京 室蘭 那覇 ", 1},
                                           MoveCase{1, "down", true, "函館 東京 室蘭 那覇 ", 2},
                                           MoveCase{-1, "up", false, "函館 室蘭 東京 那覇 ", -1},
                                           MoveCase{1, "left", false, "函館 室蘭 東京 那覇 ", 1}),
                         [](const auto& i) {
                             return (i.param.selected < 0 ? std::string("none") : "entry" + std::to_string(i.param.selected + 1)) + "_" + i.param.key;
                         });

TEST(ShortcutFileTest, BytesAreCp932WithCrLfRecordsFirst) {
    ShortcutTree t;
    t.TreeSort(1, 1, ShortcutRecord(2024, 6, 21, Tokyo, 1));
    PortList l;
    l.Add(Hakodate);
    const std::string bytes = ShortcutFileBytes(t, l);
    EXPECT_EQ(bytes, "C2024062113\x93\x8C\x8B\x9E.TD21\r\n01\x94\x9F\x8A\xD9.TD2\r\n");
}

TEST(ShortcutFileTest, RoundTripKeepsTreeAndListOrder) {
    ShortcutTree t = ThreeShortcuts(3, 2);
    t.TreeSort(3, 2, ShortcutRecord(2025, 1, 2, "01石狩湾新港.TD2", 2));
    PortList l;
    for (const char* p : {"47那覇.TD2", "01石狩湾新港.TD2", "13東京.TD2"}) l.Add(p);
    const std::string bytes = ShortcutFileBytes(t, l);

    ShortcutTree t2;
    PortList l2;
    LoadShortcutEntries(ParseShortcutFile(bytes), 3, 2, t2, l2);
    EXPECT_EQ(Shape(t2), Shape(t));
    EXPECT_EQ(Keys(l2), Keys(l));
    EXPECT_EQ(ShortcutFileBytes(t2, l2), bytes);
}

TEST(ShortcutFileTest, HandEditedFileLoadsWhatIsValid) {
    const std::string file =
        "\r\n"
        "   C20240621" "13\x93\x8C\x8B\x9E.TD2" "1\r\n"  // leading blanks
        "\"01\x94\x9F\x8A\xD9.TD2\"\n"                      // quoted, LF only
        "01\x94\x9F\x8A\xD9.TD2\r\n"                        // repeated port
        "C20230229" "13\x93\x8C\x8B\x9E.TD2" "1\r\n"      // impossible date
        "C2024\r\n"                                          // short record
        "13\r\n"                                             // short port line
        "garbage\xFF\xFE\r\n"
        "47\x93\xDF\x94\x65.TD2,13\x93\x8C\x8B\x9E.TD2";  // comma-separated, no final line end
    const ShortcutFileEntries e = ParseShortcutFile(file);
    EXPECT_EQ(e.records.size(), 1u);
    EXPECT_EQ(e.skipped, 4);
    ShortcutTree t;
    PortList l;
    LoadShortcutEntries(e, 1, 1, t, l);
    EXPECT_EQ(Shape(t), "2024/06/21[東京]");
    EXPECT_EQ(Keys(l), "函館 那覇 東京 ");
}

// The ports a data folder holds, for telling the readings of a file apart.
std::function<bool(const std::string&)> PortsThere(std::vector<std::string> ports) {
    return [ports = std::move(ports)](const std::string& p) { return std::find(ports.begin(), ports.end(), p) != ports.end(); };
}

TEST(ShortcutFileTest, Utf8FileIsReadAsUtf8) {
    const ShortcutFileEntries e =
        ParseShortcutFile("C20240621" + Tokyo + "2\n" + Hakodate + "\n", PortsThere({Tokyo, Hakodate}));
    ASSERT_EQ(e.records.size(), 1u);
    EXPECT_EQ(e.records[0], "C20240621" + Tokyo + "2");
    ASSERT_EQ(e.ports.size(), 1u);
    EXPECT_EQ(e.ports[0], Hakodate);
}

TEST(ShortcutFileTest, NameWithoutCp932FormIsKeptInUtf8) {
    // 東京 and an emoji; 㴍鈨 has no CP932 form, and its UTF-8 bytes would
    // read as CP932 kanji: the whole file is UTF-8 with a byte order mark.
    for (const std::string odd : {"13東京\xF0\x9F\x8C\x8A.TD2", "00㴍鈨.TD2"}) {
        PortList l;
        l.Add(Hakodate);
        l.Add(odd);
        ShortcutTree t;
        const std::string bytes = ShortcutFileBytes(t, l);
        EXPECT_EQ(bytes, "\xEF\xBB\xBF" + Hakodate + "\r\n" + odd + "\r\n");
        PortList back;
        LoadShortcutEntries(ParseShortcutFile(bytes), 1, 1, t, back);
        EXPECT_EQ(Keys(back), Keys(l));
        ASSERT_EQ(back.entries.size(), 2u);
        EXPECT_EQ(back.entries[1].key, odd);
    }
}

TEST(ShortcutFileTest, Cp932BytesThatAlsoReadAsUtf8AreWrittenInUtf8) {
    // 蜃ｽ鬢ｨ in CP932 is E5 87 BD E9 A4 A8, which is 函館 in UTF-8: written
    // in CP932 it would come back as another port, so the file is UTF-8.
    const std::string odd = "13++01蜃ｽ鬢ｨ.TD2";
    PortList l;
    l.Add(odd);
    ShortcutTree t;
    const std::string bytes = ShortcutFileBytes(t, l);
    EXPECT_EQ(bytes, "\xEF\xBB\xBF" + odd + "\r\n");
    PortList back;
    LoadShortcutEntries(ParseShortcutFile(bytes), 1, 1, t, back);
    ASSERT_EQ(back.entries.size(), 1u);
    EXPECT_EQ(back.entries[0].key, odd);
}

TEST(ShortcutFileTest, MixedFileWritesEveryEntryBackAsThePortItNames) {
    // A CP932 file with lines added in UTF-8 (大阪 in UTF-8 is valid CP932
    // too, as 螟ｧ髦ｪ): each line is read in its own encoding and written
    // back in CP932.
    const std::string osakaUtf8 = "27\xE5\xA4\xA7\xE9\x98\xAA.TD2";
    const std::string osakaCp932 = "27\x91\xE5\x8D\xE3.TD2";
    struct Case {
        std::string file;
        std::string written;
    };
    const std::vector<Case> cases{
        {"13\x93\x8C\x8B\x9E.TD2\r\n" + osakaUtf8 + "\r\n", "13\x93\x8C\x8B\x9E.TD2\r\n" + osakaCp932 + "\r\n"},
        {"C20240621" + osakaUtf8 + "1\r\n13\x93\x8C\x8B\x9E.TD2\r\n",
         "C20240621" + osakaCp932 + "1\r\n13\x93\x8C\x8B\x9E.TD2\r\n"},
        {osakaUtf8 + "\n" + osakaCp932 + "\n", osakaCp932 + "\r\n"},  // the same port twice
    };
    for (const Case& c : cases) {
        ShortcutTree t;
        PortList l;
        LoadShortcutEntries(ParseShortcutFile(c.file, PortsThere({"27大阪.TD2", Tokyo})), 1, 1, t, l);
        EXPECT_EQ(ShortcutFileBytes(t, l), c.written) << c.file;
    }
}

TEST(ShortcutFileTest, Cp932FileThatAlsoReadsAsUtf8IsReadAsTheReadingWhosePortsExist) {
    // ﾃｽ in CP932 is C3 BD, which is ý in UTF-8; 凜ｱ is EA A3 B1, which is
    // U+A8F1 in UTF-8. A file of such entries reads both ways.
    const std::string te = "99\xC3\xBD.td2", rin = "98\xEA\xA3\xB1.td2";
    const std::string teName = "99ﾃｽ.td2", rinName = "98凜ｱ.td2";
    const std::string tokyoCp932 = "13\x93\x8C\x8B\x9E.TD2";  // not UTF-8
    struct Case {
        std::string what, file;
        std::vector<std::string> there;  // the ports in the data folder
        std::string records, ports;      // what is read
    };
    const std::vector<Case> cases{
        {"CP932 ports there", "C20261213" + te + "1\r\n" + te + "\r\n" + rin + "\r\n", {teName, rinName},
         "C20261213" + teName + "1", teName + " " + rinName + " "},
        {"no port there: the format's CP932", te + "\r\n" + rin + "\r\n", {}, "", teName + " " + rinName + " "},
        {"UTF-8 ports there", te + "\r\n" + rin + "\r\n", {"99ý.td2", "98\uA8F1.td2"}, "", "99ý.td2 98\uA8F1.td2 "},
        {"more CP932 ports there than UTF-8 ones", te + "\r\n" + rin + "\r\n", {teName, rinName, "99ý.td2"}, "",
         teName + " " + rinName + " "},
        {"with a line that is CP932 only", tokyoCp932 + "\r\n" + te + "\r\n", {Tokyo, teName}, "",
         Tokyo + " " + teName + " "},
        {"with a line that is CP932 only, nothing there", tokyoCp932 + "\r\n" + te + "\r\n", {}, "",
         Tokyo + " " + teName + " "},
    };
    for (const Case& c : cases) {
        const ShortcutFileEntries e = ParseShortcutFile(c.file, PortsThere(c.there));
        std::string records, ports;
        for (const std::string& r : e.records) records += r;
        for (const std::string& p : e.ports) ports += p + " ";
        EXPECT_EQ(records, c.records) << c.what;
        EXPECT_EQ(ports, c.ports) << c.what;
        EXPECT_EQ(e.skipped, 0) << c.what;
        // Saved and read again, every entry names the port it named.
        ShortcutTree t;
        PortList l;
        LoadShortcutEntries(e, 1, 1, t, l);
        ShortcutTree t2;
        PortList l2;
        LoadShortcutEntries(ParseShortcutFile(ShortcutFileBytes(t, l), PortsThere(c.there)), 1, 1, t2, l2);
        EXPECT_EQ(t2.Records(), t.Records()) << c.what;
        ASSERT_EQ(l2.entries.size(), l.entries.size()) << c.what;
        for (size_t i = 0; i < l.entries.size(); ++i) EXPECT_EQ(l2.entries[i].key, l.entries[i].key) << c.what;
    }
}

TEST(TreeSortTest, OneRebuildGivesTheTreeOfFeedingOneByOne) {
    // Records with many equal grouping values, repeats and both orders: the
    // stable sort of one rebuild must give what feeding each record through
    // TreeSort gives.
    std::vector<std::string> records;
    unsigned seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    const char* ports[] = {"13東京.TD2", "01函館.td2", "47那覇.TD2", "27大阪.td2"};
    for (int i = 0; i < 300; ++i)
        records.push_back(ShortcutRecord(static_cast<int16_t>(2023 + next() % 2), static_cast<int16_t>(1 + next() % 3),
                                         static_cast<int16_t>(1 + next() % 4), ports[next() % 4],
                                         static_cast<int16_t>(1 + next() % 3)));
    for (const int16_t grouping : {int16_t{1}, int16_t{2}, int16_t{3}}) {
        for (const int16_t order : {int16_t{1}, int16_t{2}}) {
            ShortcutTree one, many;
            for (const std::string& r : records) one.TreeSort(grouping, order, r);
            many.TreeSortMany(grouping, order, records);
            EXPECT_EQ(Shape(many), Shape(one)) << grouping << order;
            EXPECT_EQ(many.Records(), one.Records());
            EXPECT_EQ(many.selected, one.selected);
            // Then a rebuild in another grouping keeps them equal.
            const auto otherGrouping = static_cast<int16_t>(3 - grouping % 3);
            const auto otherOrder = static_cast<int16_t>(3 - order);
            one.TreeSort(otherGrouping, otherOrder, "");
            many.TreeSort(otherGrouping, otherOrder, "");
            EXPECT_EQ(many.Records(), one.Records());
        }
    }
}

}  // namespace
}  // namespace varnokel

namespace varnokel {
namespace {

TEST(PlaceKeyTest, APlaceIsKeptByItsKeyBesideThePorts) {
    const struct {
        const char* key;
        bool kept;
    } kCases[] = {
        {"place:城ヶ島の磯", true},
        {"place:a.b.c", true},        // a dot is no extension here
        {"place:", false},            // no name
        {"place:磯,北", false},        // a comma would split the file's field
        {"place:\"磯\"", false},       // quotes would be taken away
        {"place:磯\t北", false},       // a control character
        {"place:あいうえおかきくけこあいうえおかきくけこあいうえおかきくけこあいうえおかきくけこ", true},  // 40
        {"place:あいうえおかきくけこあいうえおかきくけこあいうえおかきくけこあいうえおかきくけこあ", false},
        {"Place:磯", false},
        {"13東京.TD2", true},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(IsListKey(c.key), c.kept) << c.key;
        EXPECT_EQ(IsPlaceListKey(c.key), c.kept && std::string_view(c.key).substr(0, 6) == "place:") << c.key;
    }
    // Ports' files only are port file names (the data folder's scan).
    EXPECT_FALSE(IsPortListKey("place:城ヶ島の磯"));
}

// A place in the port list and in a shortcut survives the file; the ports'
// entries beside it read and write exactly as before.
TEST(PlaceKeyTest, PlacesSurviveTheShortcutFileAndPortsAreWrittenAsBefore) {
    ShortcutTree t;
    t.TreeSort(1, 1, ShortcutRecord(2024, 6, 21, "13東京.TD2", 1));
    PortList l;
    l.Add("01函館.TD2");
    const std::string portsOnly = ShortcutFileBytes(t, l);
    EXPECT_EQ(portsOnly, "C2024062113\x93\x8C\x8B\x9E.TD21\r\n01\x94\x9F\x8A\xD9.TD2\r\n");

    t.TreeSort(1, 1, ShortcutRecord(2024, 6, 22, "place:城ヶ島の磯.2", 2));
    EXPECT_TRUE(l.Add("place:城ヶ島の磯.2"));
    EXPECT_FALSE(l.Add("place:城ヶ島の磯.2"));  // once
    const std::string bytes = ShortcutFileBytes(t, l);
    // The ports' lines as they were, in CP932; the place's lines too.
    std::string placeCp932;
    ASSERT_TRUE(Utf8ToCp932("城ヶ島の磯.2", placeCp932));
    EXPECT_NE(bytes.find("C2024062113\x93\x8C\x8B\x9E.TD21\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("01\x94\x9F\x8A\xD9.TD2\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("C20240622place:" + placeCp932 + "2\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("place:" + placeCp932 + "\r\n"), std::string::npos);

    const ShortcutFileEntries read = ParseShortcutFile(bytes);
    EXPECT_EQ(read.skipped, 0);
    EXPECT_EQ(read.ports, (std::vector<std::string>{"01函館.TD2", "place:城ヶ島の磯.2"}));
    ShortcutTree t2;
    PortList l2;
    LoadShortcutEntries(read, 1, 1, t2, l2);
    ASSERT_EQ(l2.entries.size(), 2u);
    EXPECT_EQ(l2.entries[1].text, "城ヶ島の磯.2");
    const auto parts = ParseRecord("C20240622place:城ヶ島の磯.22");
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->portFile, "place:城ヶ島の磯.2");
    EXPECT_EQ(parts->period, '2');
    EXPECT_EQ(ShortcutFileBytes(t2, l2), bytes);
    // The file without the place reads back to the ports' bytes exactly.
    ShortcutTree t3;
    PortList l3;
    LoadShortcutEntries(ParseShortcutFile(portsOnly), 1, 1, t3, l3);
    EXPECT_EQ(ShortcutFileBytes(t3, l3), portsOnly);
}

}  // namespace
}  // namespace varnokel

namespace varnokel {
namespace {

// Places renamed or deleted: the lists follow a rename (grouped by port, a
// renamed place's shortcuts move to its new group, the selection with them);
// a deleted place leaves the port list and keeps its dated shortcuts; ports
// are never touched. Two names swapped swap their keys.
TEST(PlaceKeyTest, ListsFollowRenamedAndDeletedPlaces) {
    ShortcutTree t;
    PortList l;
    const std::vector<std::string> records{ShortcutRecord(2024, 6, 21, "place:岩場", 1),
                                           ShortcutRecord(2024, 6, 22, "13東京.TD2", 2),
                                           ShortcutRecord(2024, 6, 23, "place:磯", 3)};
    t.TreeSortMany(2, 1, records);
    t.selected = records[0];
    for (const char* key : {"place:磯", "13東京.TD2", "place:岩場", "place:浜"}) l.Add(key);
    l.selected = 2;

    EXPECT_TRUE(FollowPlaceKeys({{"place:岩場", "place:岩場の先"}}, {"place:磯"}, 2, 1, t, l));
    std::vector<std::string> keys;
    for (const PortListEntry& e : l.entries) keys.push_back(e.key + "|" + e.text);
    EXPECT_EQ(keys, (std::vector<std::string>{"13東京.TD2|東京", "place:岩場の先|岩場の先", "place:浜|浜"}));
    EXPECT_EQ(l.selected, 1);
    std::vector<std::string> now = t.Records();
    std::sort(now.begin(), now.end());
    EXPECT_EQ(now, (std::vector<std::string>{"C20240621place:岩場の先1", "C2024062213東京.TD22", "C20240623place:磯3"}));
    EXPECT_EQ(t.selected, "C20240621place:岩場の先1");
    EXPECT_TRUE(t.NodeSearch("Rplace:岩場の先"));  // its group by port
    EXPECT_FALSE(t.NodeSearch("Rplace:岩場"));

    EXPECT_FALSE(FollowPlaceKeys({{"place:無い", "place:別"}}, {"place:無い2"}, 2, 1, t, l));
    EXPECT_TRUE(FollowPlaceKeys({{"place:浜", "place:岩場の先"}, {"place:岩場の先", "place:浜"}}, {}, 2, 1, t, l));
    EXPECT_EQ(l.entries[1].key, "place:浜");
    EXPECT_EQ(l.entries[2].key, "place:岩場の先");
    EXPECT_EQ(t.selected, "C20240621place:浜1");

    // A new name the file cannot keep (a comma splits its fields): the port
    // list lets the place go, its shortcut stays under the old name.
    EXPECT_TRUE(FollowPlaceKeys({{"place:浜", "place:浜,北"}}, {}, 2, 1, t, l));
    for (const PortListEntry& e : l.entries) EXPECT_TRUE(IsListKey(e.key)) << e.key;
    EXPECT_EQ(l.entries.size(), 2u);
    EXPECT_TRUE(t.NodeSearch("C20240621place:浜1"));
    EXPECT_EQ(t.Records().size(), 3u);
}

}  // namespace
}  // namespace varnokel
