// The window's rules without widgets: the settings file, the date steps,
// the port catalogue, the layout and the graph pointer.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "commands.h"
#include "layout.h"
#include "pointer.h"
#include "profile.h"
#include "qt_surfaces.h"
#include "settings.h"
#include "text_files.h"

namespace varnokel {
namespace {

namespace fs = std::filesystem;

// A readable test name: the case number and its text, letters and digits only.
std::string CaseName(size_t index, const std::string& text) {
    // Google Test parameter names may hold only letters, digits and underscores. Each byte outside
    // ASCII letters and digits becomes '_', so full-width "１２" becomes six underscores. The c <
    // 0x80 check stops isalnum from accepting bytes of a multibyte character under some locales.
    std::string out = "c" + std::to_string(index) + "_";
    for (unsigned char c : text) out += std::isalnum(c) && c < 0x80 ? static_cast<char>(c) : '_';
    return out;
}

// ---------------------------------------------------------------- profile and settings

TEST(ProfileTest, ReadsSectionsKeysAndValuesLikeThePlatform) {
    // The input mixes CRLF and LF, a comment line, spaces around "=", a quoted value, CP932 bytes
    // and a duplicated key.
    const Profile p = Profile::FromBytes(
        "; comment\r\n[TideFormSize]\r\nTop = 0000060 \r\nleft=\"-0000060\"\r\n[graphstyle]\nPort=13\x93\x8C\x8B\x9E.TD2\n"
        "Port=second\n");
    // The value's trailing space is dropped, but its leading zeros stay, because values are text.
    EXPECT_EQ(p.Get("TideFormSize", "Top").value(), "0000060");
    // The surrounding quotes are removed, and section and key names match whatever their case.
    EXPECT_EQ(p.Get("tideformsize", "LEFT").value(), "-0000060");
    EXPECT_EQ(p.Get("GraphStyle", "Port").value(), "13東京.TD2");  // CP932, the first entry
    // A key is found only in its own section.
    EXPECT_FALSE(p.Get("GraphStyle", "Top"));
    EXPECT_FALSE(p.Get("Nothing", "Top"));
}

// Set replaces a value where it stands, appends a new key at the end of its section's entries,
// before the blank line, and adds a new section at the end. Values are written in CP932.
TEST(ProfileTest, SetReplacesInPlaceAndKeepsOtherLines) {
    Profile p = Profile::FromBytes("; mine\n[A]\nx=1\n\n[B]\ny=2\n");
    p.Set("A", "x", "10");
    p.Set("A", "z", "3");
    p.Set("C", "w", "東");
    // Lines keep the line ends they were read with; new lines take the file's.
    EXPECT_EQ(p.ToBytes(), "; mine\n[A]\nx=10\nz=3\n\n[B]\ny=2\n[C]\nw=\x93\x8C\n");
    Profile crlf = Profile::FromBytes("[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
    crlf.Set("A", "x", "10");
    crlf.Set("A", "z", "3");
    crlf.Set("C", "w", "東");
    EXPECT_EQ(crlf.ToBytes(), "[A]\r\nx=10\r\nz=3\r\n\r\n[B]\r\ny=2\r\n[C]\r\nw=\x93\x8C\r\n");
}

// The callback makes FromBytes read the line as UTF-8 because the port it names exists. The width
// argument then counts CP932 bytes.
TEST(ProfileTest, ReadWidthCountsCp932Bytes) {
    // A file in UTF-8 (the port it names is there, so it is read so).
    const Profile p = Profile::FromBytes("[S]\nBox=10\nPort=01石狩湾新港.TD2\n", [](const std::string& line) {
        return LineNamesPort(line, [](const std::string& port) { return port == "01石狩湾新港.TD2"; });
    });
    // "10" is cut to 1 byte, giving "1".
    EXPECT_EQ(ProfileString(p, "S", "Box", "1", 1), "1");
    EXPECT_EQ(ProfileString(p, "S", "Port", "", 12), "01石狩湾新港");  // 2 + 5×2 bytes
    EXPECT_EQ(ProfileString(p, "S", "Port", "", 11), "01石狩湾新");    // never half a character
    // A missing key returns the default, whatever the width.
    EXPECT_EQ(ProfileString(p, "S", "Missing", "0011355", 0), "0011355");
}

struct NumberCase {
    const char* text;
    double value;
};
class NumberOfTest : public ::testing::TestWithParam<NumberCase> {};
// Leading spaces are skipped and a sign is read. Reading stops at a second dot. There is no
// exponent ("1e9" is 1), and full-width digits do not count, so any text without a leading number
// reads as 0.
TEST_P(NumberOfTest, LeadingNumber) { EXPECT_DOUBLE_EQ(NumberOf(GetParam().text), GetParam().value); }
INSTANTIATE_TEST_SUITE_P(Cases, NumberOfTest,
                         ::testing::Values(NumberCase{"0011355", 11355}, NumberCase{"-0000060", -60},
                                           NumberCase{"  12.5x", 12.5}, NumberCase{"abc", 0}, NumberCase{"", 0},
                                           NumberCase{"+7", 7}, NumberCase{"1.2.3", 1.2}, NumberCase{"-", 0},
                                           NumberCase{"1e9", 1}, NumberCase{"１２", 0}),
                         [](const auto& i) { return CaseName(i.index, i.param.text); });

// Values are zero-padded to 7 digits, and a minus sign is put in front, giving 8 characters.
// Longer numbers are not cut.
TEST(SettingsTest, FormatsOfTheWrittenValues) {
    EXPECT_EQ(Format7(60), "0000060");
    EXPECT_EQ(Format7(-60), "-0000060");
    EXPECT_EQ(Format7(12345678), "12345678");
    EXPECT_EQ(Format7(0), "0000000");
}

// An empty Profile stands for a missing file, and each field takes its default.
TEST(SettingsTest, DefaultsOfAMissingFile) {
    const StoredSettings s = ReadSettings(Profile());
    EXPECT_EQ(s.top, 0);
    EXPECT_EQ(s.left, 0);
    EXPECT_EQ(s.width, 11355);
    EXPECT_EQ(s.height, 6945);
    EXPECT_EQ(s.partition, 1965);
    EXPECT_EQ(s.toolbar, 1);
    EXPECT_EQ(s.box, 1);
    EXPECT_EQ(s.style, 1);
    EXPECT_EQ(s.sort, 1);
    EXPECT_EQ(s.treeGroup, 1);
    EXPECT_EQ(PortFileFromSetting(s.port), "");
    EXPECT_EQ(s.shortcutTab, 1);
    EXPECT_EQ(s.fit, 0);
}

// Each entry is read to a fixed width: Partition to 7 characters (123456789 becomes 1234567),
// Toolbar, Shortcut, Box and Style to 1 ("12" becomes 1, "42" becomes 4).
TEST(SettingsTest, ReadWidthsOfTheEntries) {
    const StoredSettings s = ReadSettings(Profile::FromBytes(
        "[TideFormSize]\nPartition=123456789\nToolbar=12\nShortcut=21\n[GraphStyle]\nBox=10\nStyle=42\n"));
    EXPECT_EQ(s.partition, 1234567);
    EXPECT_EQ(s.toolbar, 1);
    EXPECT_EQ(s.shortcutTab, 2);
    EXPECT_EQ(s.box, 1);  // "10" reads as 1: the bar graph
    EXPECT_EQ(s.style, 4);
}

// The value is cut 3 characters after the first dot and is empty when there is no dot. A "place:"
// value is kept whole with trailing spaces trimmed, but is rejected when empty or holding a comma.
TEST(SettingsTest, PortKeepsThreeCharactersAfterTheFirstDot) {
    EXPECT_EQ(PortFileFromSetting("01函館.TD2"), "01函館.TD2");
    EXPECT_EQ(PortFileFromSetting("01石狩湾新港.TD2"), "01石狩湾新港.TD2");  // longer than 12 bytes
    EXPECT_EQ(PortFileFromSetting("13東京.TD2junk"), "13東京.TD2");
    EXPECT_EQ(PortFileFromSetting("13東京"), "");
    EXPECT_EQ(PortFileFromSetting("            "), "");
    EXPECT_EQ(PortFileFromSetting("a.b"), "a.b");
    // A place is kept whole, a dot in its name too.
    EXPECT_EQ(PortFileFromSetting("place:城ヶ島の磯.2"), "place:城ヶ島の磯.2");
    EXPECT_EQ(PortFileFromSetting("place:磯  "), "place:磯");
    EXPECT_EQ(PortFileFromSetting("place:"), "");
    EXPECT_EQ(PortFileFromSetting("place:a,b"), "");
}

// The file is written with CRLF and CP932. The geometry is padded to 7 digits, but Partition is
// not. A hidden toolbar is stored as 2 and a line graph as Box=0.
TEST(SettingsTest, WrittenFileReadsBackTheSame) {
    SettingsToSave s;
    s.geometry = WindowGeometry{-900, 1500, 12000, 8000};
    s.partition = 2400;
    s.shortcutTab = 2;
    s.toolbarVisible = false;
    s.barGraph = false;
    s.periodKind = 9;
    s.shortcutOrder = 2;
    s.shortcutGrouping = 3;
    s.portFile = "01石狩湾新港.TD2";
    s.fitToWindow = true;
    s.printFitToPage = true;
    s.tableFolder = "/home/利用者/文書";
    Profile p;
    StoreSettings(p, s);
    // Fit, then PrintFit and TableFolder come after the keys older files have.
    EXPECT_EQ(p.ToBytes(),
              "[TideFormSize]\r\nTop=-0000900\r\nLeft=0001500\r\nWidth=0012000\r\nHeight=0008000\r\n"
              "Partition=2400\r\nShortcut=2\r\nToolbar=2\r\n[GraphStyle]\r\nBox=0\r\nStyle=9\r\nSort=2\r\n"
              "TreeGroup=3\r\nPort=01\x90\xCE\x8E\xEB\x98\x70\x90\x56\x8D\x60.TD2\r\nFit=1\r\n"
              "PrintFit=1\r\nTableFolder=/home/\x97\x98\x97\x70\x8E\xD2/\x95\xB6\x8F\x91\r\n");
    const StoredSettings r = ReadSettings(Profile::FromBytes(p.ToBytes()));
    EXPECT_EQ(r.top, -900);
    EXPECT_EQ(r.left, 1500);
    EXPECT_EQ(r.partition, 2400);
    EXPECT_EQ(r.toolbar, 2);
    EXPECT_EQ(r.box, 0);
    EXPECT_EQ(r.style, 9);
    EXPECT_EQ(PortFileFromSetting(r.port), s.portFile);
    EXPECT_EQ(r.shortcutTab, 2);
    EXPECT_EQ(r.fit, 1);
    EXPECT_EQ(r.printFit, 1);
    EXPECT_EQ(r.tableFolder, s.tableFolder);
    // Not chosen: written as such, read back as such.
    Profile q;
    StoreSettings(q, SettingsToSave{});
    const StoredSettings d = ReadSettings(Profile::FromBytes(q.ToBytes()));
    EXPECT_EQ(d.printFit, 0);
    EXPECT_EQ(d.tableFolder, "");
}

// A place as the current port: written as its key, read back whole (a dot
// in its name too), in CP932 like a port's.
TEST(SettingsTest, APlaceIsKeptAsTheCurrentPort) {
    // The port is written as "Port=" plus the key in CP932, and it is read back unchanged.
    for (const std::string key : {"place:城ヶ島の磯.2", "place:磯"}) {
        SettingsToSave s;
        s.portFile = key;
        Profile p;
        StoreSettings(p, s);
        std::string cp932;
        ASSERT_TRUE(Utf8ToCp932(key, cp932));
        EXPECT_NE(p.ToBytes().find("Port=" + cp932 + "\r\n"), std::string::npos);
        EXPECT_EQ(PortFileFromSetting(ReadSettings(Profile::FromBytes(p.ToBytes())).port), key);
    }
}

// The cases agree with entry + extras + 120 twips, rounded up to a whole 15-twip pixel, never
// below 1965 and never above 15 × 341. For example, 1801 + 600 + 120 = 2521, which rounds up to
// 2535.
TEST(LayoutTest, FirstPartitionShowsATypicalShortcutWhole) {
    struct Case {
        double entry, extras, want;
    };
    const Case cases[] = {
        {1200, 400, 1965},          // fits the design width
        {1500, 345, 1965},          // exactly
        {1800, 600, 2520},          // wider: whole pixels
        {1801, 600, 2535},
        {100000, 600, 15.0 * 341},  // never more than a third of a small screen
        {std::nan(""), 600, 1965},
    };
    for (const Case& c : cases) EXPECT_EQ(FirstPartitionWidth(c.entry, c.extras), c.want) << c.entry;
    // Whether the file holds a width at all.
    EXPECT_FALSE(ReadSettings(Profile::FromBytes("[TideFormSize]\r\nTop=0\r\n")).partitionStored);
    EXPECT_TRUE(ReadSettings(Profile::FromBytes("[TideFormSize]\r\nPartition=1965\r\n")).partitionStored);
    EXPECT_FALSE(ReadSettings(Profile::FromBytes("[TideFormSize]\r\nPartition=1965\r\n")).widthStored);
    EXPECT_TRUE(ReadSettings(Profile::FromBytes("[TideFormSize]\r\nWidth=0011355\r\n")).widthStored);
}

// TableSaveFolder returns the remembered folder only when it is an absolute path to an existing
// folder, links included. Otherwise it returns the documents folder if that exists, and otherwise
// home.
TEST(SettingsTest, TheSaveDialogStartsInTheRememberedFolderOrTheDocuments) {
    char tmpl[] = "/tmp/varnokel-folders-XXXXXX";
    // mkdtemp replaces the X's and creates a unique folder. The folder is removed at the end.
    const std::filesystem::path root = mkdtemp(tmpl);
    const std::string documents = (root / "文書").string(), home = root.string();
    const std::string last = (root / "潮汐表").string(), file = (root / "file.csv").string();
    std::filesystem::create_directory(documents);
    std::filesystem::create_directory(last);
    std::ofstream(file) << "x";
    std::filesystem::create_directory_symlink(last, root / "link");
    struct Case {
        std::string remembered, want;
    };
    const Case cases[] = {
        {last, last},
        {(root / "link").string(), (root / "link").string()},  // a link to a folder is a folder
        {"", documents},                                         // none remembered
        {(root / "gone").string(), documents},                  // no longer there
        {file, documents},                                       // not a folder
        {"潮汐表", documents},                                    // not absolute
        {std::string("/tmp\0x", 6), documents},
        {std::string("\xFF\xFE"), documents},
    };
    // A path with an embedded NUL, 6 bytes long, and bytes that are not UTF-8 both fall back to
    // documents.
    for (const Case& c : cases) EXPECT_EQ(TableSaveFolder(c.remembered, documents, home), c.want) << c.remembered;
    // Without a documents folder: home.
    EXPECT_EQ(TableSaveFolder("", (root / "none").string(), home), home);
    // An empty documents path also falls back to home.
    EXPECT_EQ(TableSaveFolder((root / "gone").string(), "", home), home);
    std::filesystem::remove_all(root);
}

// An older file without Fit reads as not fitted and keeps its lower-case ".td2" port. Fit itself
// is read from its first character: "10" gives 1, and "x" or "" give 0.
TEST(SettingsTest, FitIsReadAsItsFirstCharacterAndOlderFilesReadUnchanged) {
    // A file written before the key existed: every other entry as it was,
    // the graph not fitted.
    const std::string older =
        "[TideFormSize]\r\nToolbar=2\r\n[GraphStyle]\r\nBox=0\r\nStyle=2\r\nPort=13東京.td2\r\n";
    const StoredSettings o = ReadSettings(Profile::FromBytes(older, [](const std::string& line) {
        return LineNamesPort(line, [](const std::string& port) { return port == "13東京.td2"; });
    }));
    EXPECT_EQ(o.fit, 0);
    EXPECT_EQ(o.toolbar, 2);
    EXPECT_EQ(o.style, 2);
    EXPECT_EQ(PortFileFromSetting(o.port), "13東京.td2");
    for (const auto& [value, fit] : std::vector<std::pair<std::string, double>>{
             {"1", 1}, {"0", 0}, {"10", 1}, {"2", 2}, {"x", 0}, {"", 0}})
        EXPECT_EQ(ReadSettings(Profile::FromBytes("[GraphStyle]\r\nFit=" + value + "\r\n")).fit, fit) << value;
}

// Only the exact value "1" turns the old-calendar names on. The key is written only once chosen,
// goes after Fit, and is kept as 0 afterwards.
TEST(SettingsTest, TideNamesByTheOldCalendarOnlyForOne) {
    // Absent, or any value but "1": the moon age.
    EXPECT_FALSE(ReadSettings(Profile::FromBytes("[GraphStyle]\r\nFit=1\r\n")).lunarTideNames);
    for (const auto& [value, lunar] : std::vector<std::pair<std::string, bool>>{
             {"1", true}, {"0", false}, {"10", false}, {"2", false}, {"lunar", false}, {"", false}})
        EXPECT_EQ(ReadSettings(Profile::FromBytes("[GraphStyle]\r\nTideNames=" + value + "\r\n")).lunarTideNames,
                  lunar)
            << value;
    // Written after the older keys once chosen; left out of a file that never had it.
    SettingsToSave s;
    s.portFile = "13東京.td2";
    Profile never;
    StoreSettings(never, s);
    EXPECT_FALSE(never.Get("GraphStyle", "TideNames"));
    s.lunarTideNames = true;
    Profile chosen;
    StoreSettings(chosen, s);
    const std::string bytes = chosen.ToBytes();
    EXPECT_GT(bytes.find("TideNames=1\r\n"), bytes.find("Fit=0\r\n")) << bytes;
    EXPECT_TRUE(ReadSettings(Profile::FromBytes(bytes)).lunarTideNames);
    // …and back to the moon age: the key stays, with 0.
    s.lunarTideNames = false;
    // The same profile is stored again, so the key it already holds is rewritten as 0 rather than
    // removed.
    StoreSettings(chosen, s);
    EXPECT_EQ(chosen.Get("GraphStyle", "TideNames").value(), "0");
    EXPECT_FALSE(ReadSettings(Profile::FromBytes(chosen.ToBytes())).lunarTideNames);
}

// ---------------------------------------------------------------- graph fitted to the window

struct FitCase {
    int areaWidth, areaHeight;
    GraphFit fit;
};
class FitGraphTest : public ::testing::TestWithParam<FitCase> {};
// The 614×391 graph is scaled by the smaller ratio and rounded. For 1000×500, the scale is 500/391
// ≈ 1.279, and 614 × 1.279 ≈ 785.2 rounds to 785. An area too small, or zero or negative, gives
// zero size and zero scale.
TEST_P(FitGraphTest, ProportionsKeptWithinTheArea) {
    const FitCase c = GetParam();
    const GraphFit f = FitGraph(c.areaWidth, c.areaHeight, 614, 391);
    EXPECT_EQ(f.width, c.fit.width);
    EXPECT_EQ(f.height, c.fit.height);
    EXPECT_DOUBLE_EQ(f.scale, c.fit.scale);
    // Whatever the area, the result never exceeds it, with negative sizes counted as 0.
    EXPECT_LE(f.width, std::max(c.areaWidth, 0));
    EXPECT_LE(f.height, std::max(c.areaHeight, 0));
}
INSTANTIATE_TEST_SUITE_P(
    Cases, FitGraphTest,
    ::testing::Values(FitCase{614, 391, {614, 391, 1.0}},             // the graph's own size
                      FitCase{1228, 782, {1228, 782, 2.0}},           // twice
                      FitCase{1228, 391, {614, 391, 1.0}},            // wide: the height decides
                      FitCase{307, 1000, {307, 196, 0.5}},            // narrow: the width decides
                      FitCase{1000, 500, {785, 500, 500.0 / 391}},    // rounded to whole pixels
                      FitCase{2, 2, {2, 1, 2.0 / 614}},               // a sliver still fits something
                      FitCase{1, 1, {0, 0, 0.0}}, FitCase{0, 500, {0, 0, 0.0}},
                      FitCase{-40, 500, {0, 0, 0.0}}),
    [](const auto& i) { return "area_" + std::to_string(i.index); });

// SettingsToSave with no geometry leaves the stored Top as it was and adds no Width.
TEST(SettingsTest, MinimisedWindowLeavesTheGeometryAsItWas) {
    Profile p = Profile::FromBytes("[TideFormSize]\r\nTop=0000150\r\n");
    SettingsToSave s;  // no geometry: the window is minimised
    StoreSettings(p, s);
    EXPECT_EQ(p.Get("TideFormSize", "Top").value(), "0000150");
    EXPECT_FALSE(p.Get("TideFormSize", "Width"));
}

// ---------------------------------------------------------------- date steps

struct StepCase {
    // An empty to means the step must be refused.
    DateFields from;
    int n;
    std::optional<DateFields> to;
};
class StepDateTest : public ::testing::TestWithParam<StepCase> {};
// A refusal must match on both sides, and a date is compared field by field as the text it is
// written back as.
TEST_P(StepDateTest, Steps) {
    const auto r = StepDate(GetParam().from, GetParam().n);
    ASSERT_EQ(r.has_value(), GetParam().to.has_value());
    if (r) {
        EXPECT_EQ(r->year, GetParam().to->year);
        EXPECT_EQ(r->month, GetParam().to->month);
        EXPECT_EQ(r->day, GetParam().to->day);
    }
}
INSTANTIATE_TEST_SUITE_P(
    Cases, StepDateTest,
    ::testing::Values(StepCase{{"2024", "02", "28"}, 1, DateFields{"2024", "02", "29"}},
                      StepCase{{"2024", "02", "29"}, 1, DateFields{"2024", "03", "01"}},
                      StepCase{{"2023", "12", "31"}, 7, DateFields{"2024", "01", "07"}},
                      StepCase{{"2024", "01", "03"}, -7, DateFields{"2023", "12", "27"}},
                      StepCase{{"2024", "2", "5"}, 1, DateFields{"2024", "02", "06"}},
                      StepCase{{"2024", "02", "30"}, -1, std::nullopt},
                      StepCase{{"2023", "02", "29"}, 1, std::nullopt},
                      StepCase{{"20a4", "02", "01"}, 1, std::nullopt},
                      StepCase{{"２０２４", "02", "01"}, 1, std::nullopt},
                      StepCase{{"", "02", "01"}, 1, std::nullopt},
                      StepCase{{"0", "01", "01"}, 1, std::nullopt},
                      StepCase{{"10000", "01", "01"}, 1, std::nullopt},
                      StepCase{{"9999", "12", "31"}, 1, std::nullopt},
                      StepCase{{"9999", "12", "28"}, 7, std::nullopt},
                      StepCase{{"9999", "12", "24"}, 7, DateFields{"9999", "12", "31"}},
                      StepCase{{"0001", "01", "01"}, -1, std::nullopt},
                      StepCase{{"1", "1", "8"}, -7, DateFields{"0001", "01", "01"}}),
    [](const auto& i) {
        // The name joins the three fields and the step, so "-7" becomes "_7" in the name.
        const StepCase& c = i.param;
        return CaseName(i.index, c.from.year + "_" + c.from.month + "_" + c.from.day + "_by_" + std::to_string(c.n));
    });

// ---------------------------------------------------------------- port catalogue

struct TempDir {
    // mkdtemp creates a unique folder, and the destructor removes it with everything in it.
    fs::path path;
    TempDir() {
        char tmpl[] = "/tmp/varnokel-dt-XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir() { fs::remove_all(path); }
    // The content does not matter, so each file holds a single "x".
    void File(const std::string& name) { std::ofstream(path / name) << "x"; }
};

// Kept are only regular, UTF-8-named files with a two-digit code, a name and a .td2 extension in
// either case, whose code is one the catalogue accepts. The entries come in name order, and
// PortFileFor builds an upper-case ".TD2" name.
TEST(CatalogueTest, KeepsPortFilesInNameOrderAndLeavesOutTheRest) {
    TempDir d;
    for (const char* n : {"13東京.td2", "01室蘭.TD2", "01函館.td2", "09宇都宮.td2", "ab東京.td2", "1.td2", "01.td2",
                          "01x.td3", "SOURCE.txt", "99遠く.td2", "00零.td2"})
        d.File(n);
    d.File(std::string("01\xff\xfe.td2"));  // not UTF-8
    fs::create_directory(d.path / "01folder.td2");
    fs::create_symlink(d.path / "nowhere", d.path / "01broken.td2");
    const auto e = ScanPortDir(d.path.string());
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].fileName, "01函館.td2");
    EXPECT_EQ(e[1].fileName, "01室蘭.TD2");
    EXPECT_EQ(e[2].fileName, "13東京.td2");
    EXPECT_EQ(e[0].code, 1);
    EXPECT_EQ(e[2].name, "東京");
    EXPECT_TRUE(ScanPortDir((d.path / "missing").string()).empty());
    EXPECT_EQ(PortFileFor(1, "函館"), "01函館.TD2");
}

// 40 codes exist in the table; two of them have empty captions, so 38 count as prefectures. The
// codes listed at the end, 0 among them, have no port list.
TEST(CatalogueTest, RegionTableHasTheFortyCodes) {
    int codes = 0, prefectures = 0;
    for (const RegionEntry& r : PortRegions())
        for (const PrefectureEntry& p : r.prefectures) {
            ++codes;
            if (*p.caption) ++prefectures;
        }
    EXPECT_EQ(codes, 40);
    EXPECT_EQ(prefectures, 38);
    for (int c : {9, 10, 11, 19, 20, 21, 25, 29, 48, 79, 81, 0}) EXPECT_FALSE(HasPortList(c)) << c;
}

// ---------------------------------------------------------------- layout

WindowLayout Started(double width, double height, bool toolbar = true) {
    WindowLayout l;
    l.clientWidth = width;
    l.clientHeight = height;
    l.toolbarHeight = 420;
    l.toolbarVisible = toolbar;
    l.strip.width = 1965;
    WindowResized(l);
    InitialLayout(l);
    return l;
}

// With a height of 6000: the strip's height is 6000 − 420, the graph area starts 75 past the
// splitter at 1965, and the pane is 1965 − 120 = 1845 wide.
TEST(LayoutTest, InitialLayoutPlacesEverything) {
    const WindowLayout l = Started(11000, 6000);
    EXPECT_EQ(l.strip.top, 420);
    EXPECT_EQ(l.strip.height, 5580);
    EXPECT_EQ(l.splitter.left, 1965);
    EXPECT_EQ(l.graphArea.left, 1965 + 75);
    EXPECT_EQ(l.graphArea.width, 11000 - 75 - 1965);
    EXPECT_EQ(l.graphArea.top, 420);
    EXPECT_EQ(l.graphArea.height, 5580);
    EXPECT_EQ(l.pane.width, 1845);
    EXPECT_EQ(l.pane.top, 420 + 345);
    EXPECT_EQ(l.pane.height, 5580 - 405);
}

// Hiding the toolbar moves every top up by 420 and gives the splitter the full height. Showing it
// again restores the earlier values.
TEST(LayoutTest, ToolbarSwitchMovesEverythingUpAndBack) {
    WindowLayout l = Started(11000, 6000);
    SwitchToolbar(l);
    EXPECT_FALSE(l.toolbarVisible);
    EXPECT_EQ(l.strip.top, 0);
    EXPECT_EQ(l.graphArea.top, 0);
    EXPECT_EQ(l.splitter.height, 6000);
    EXPECT_EQ(l.pane.top, 345);
    SwitchToolbar(l);
    EXPECT_EQ(l.graphArea.top, 420);
    EXPECT_EQ(l.graphArea.height, 5580);
}

// A size that would go negative is not applied. A width of 1740 would leave −300 for the graph, so
// 30 stays. A height of 600 gives a strip of 180, but the pane's 180 − 405 is kept at 5175. A
// height of 0 changes nothing vertical.
TEST(LayoutTest, NarrowAndLowWindowsKeepWhatCannotBeApplied) {
    WindowLayout l = Started(11000, 6000);
    l.clientWidth = 1965 + 75 + 30;
    WindowResized(l);
    EXPECT_EQ(l.graphArea.width, 30);
    l.clientWidth = 1965 + 75 - 300;
    WindowResized(l);
    EXPECT_EQ(l.graphArea.width, 30);  // unchanged
    l.clientHeight = 600;              // pane height would be negative
    WindowResized(l);
    EXPECT_EQ(l.strip.height, 180);
    EXPECT_EQ(l.pane.height, 5580 - 405);
    l.clientHeight = 0;  // minimised: nothing vertical can be applied
    WindowResized(l);
    EXPECT_EQ(l.strip.height, 180);
    EXPECT_EQ(l.graphArea.height, 180);
}

// The drag moves by a delta. A left edge at 0 or past the right edge is refused, leaving
// everything as it was. The pane is the strip minus 120, never below 0: a strip of 120 gives 0,
// and 135 gives 15.
TEST(LayoutTest, SplitterFollowsThePointerWithinTheLimits) {
    WindowLayout l = Started(11000, 6000);
    ASSERT_TRUE(DragSplitter(l, 300));
    EXPECT_EQ(l.splitter.left, 2265);
    EXPECT_EQ(l.strip.width, 2265);
    EXPECT_EQ(l.graphArea.left, 2340);
    EXPECT_EQ(l.graphArea.width, 11000 - 75 - 2265);
    EXPECT_EQ(l.partitionWidth, 2265);
    EXPECT_FALSE(DragSplitter(l, -2265));  // left edge at 0
    EXPECT_EQ(l.splitter.left, 2265);
    ASSERT_TRUE(DragSplitter(l, -2250));  // first position above 0
    EXPECT_EQ(l.strip.width, 15);
    EXPECT_EQ(l.pane.width, 0);
    ASSERT_TRUE(DragSplitter(l, 105));  // strip 120: panes still 0 wide
    EXPECT_EQ(l.pane.width, 0);
    ASSERT_TRUE(DragSplitter(l, 15));
    EXPECT_EQ(l.pane.width, 15);
    EXPECT_FALSE(DragSplitter(l, 11000));  // past the right edge
    EXPECT_EQ(l.strip.width, 135);
}

// The cases fit tree height = pane − 850 and toolbar top = pane − 390, each left as it was when
// the result would be negative.
TEST(LayoutTest, PaneResizeKeepsTheTreeWhenTooLow) {
    PaneLayout p;
    p.paneWidth = 1800;
    p.paneHeight = 3000;
    PaneResized(p);
    EXPECT_EQ(p.tree.width, 1800);
    EXPECT_EQ(p.tree.height, 2150);
    EXPECT_EQ(p.toolbarTop, 2610);
    p.paneHeight = 500;
    PaneResized(p);
    EXPECT_EQ(p.tree.height, 2150);
    EXPECT_EQ(p.toolbarTop, 110);
    p.paneHeight = 300;
    PaneResized(p);
    EXPECT_EQ(p.toolbarTop, 110);
}

// ---------------------------------------------------------------- pointer

TEST(PointerTest, HitTestRoundsBeforeDividing) {
    TideState st;
    const auto at = [&](float u, float v) { return HitDay(st, u * 15, v * 15); };
    EXPECT_FALSE(at(29.9f, 100).inside);
    EXPECT_EQ(at(30, 26).column, 0);
    EXPECT_EQ(at(109.4f, 100).column, 0);
    EXPECT_EQ(at(109.5f, 100).column, 1);  // already column 1
    EXPECT_EQ(at(589, 361).column, 6);
    EXPECT_EQ(at(589, 361).row, 5);
    EXPECT_TRUE(at(589, 361).inside);
    EXPECT_FALSE(at(589.1f, 100).inside);
    EXPECT_FALSE(at(100, 361.1f).inside);
    EXPECT_EQ(at(100, 81.5f).row, 1);  // 55.5 rounds to 56 (even): row 1
    EXPECT_EQ(at(100, 80.5f).row, 0);  // 54.5 rounds to 54
}

// In the weekly and monthly views, only one column is ever marked. Moving within a column draws
// nothing, and leaving the area restores every pixel and sets the column to 10.
TEST(PointerTest, MarkMovesAndIsRemovedExactly) {
    for (int16_t period : std::initializer_list<int16_t>{2, 3}) {
        TideState st;
        st.PeriodKind = period;
        ImageSurface g(GraphWidthTwips, GraphHeightTwips, 0xF0F0F0);
        g.Clear();
        g.FilledBox(3000, 1000, 6000, 4000, 0x3366CC);  // something to invert
        const QImage clean = g.Image().copy();

        EXPECT_EQ(PointerMoved(st, g, 50 * 15, 100 * 15), PointerShape::Hand);
        EXPECT_EQ(st.HighlightColumn, 0);
        const QImage one = g.Image().copy();
        EXPECT_NE(one, clean);
        // Within the same column (and cell): nothing is drawn.
        PointerMoved(st, g, 60 * 15, 101 * 15);
        EXPECT_EQ(g.Image(), one);
        // To the next column: the old mark goes, the new one comes, never two.
        PointerMoved(st, g, 150 * 15, 100 * 15);
        EXPECT_EQ(st.HighlightColumn, 1);
        // 50 × 15 / 15 is pixel 50, where the old mark was.
        EXPECT_EQ(g.Image().pixel(50 * 15 / 15, 100), clean.pixel(50, 100));
        EXPECT_NE(g.Image().pixel(150, 100), clean.pixel(150, 100));
        // Leaving the day area removes the mark: the image is as before.
        EXPECT_EQ(PointerMoved(st, g, 589.5f * 15, 100 * 15), PointerShape::Arrow);
        EXPECT_EQ(g.Image(), clean);
        EXPECT_EQ(st.HighlightColumn, 10);
    }
}

// In period 1 neither moving nor releasing draws anything or changes the pointer.
TEST(PointerTest, NothingHappensInTheOneDayView) {
    TideState st;
    st.PeriodKind = 1;
    ImageSurface g(GraphWidthTwips, GraphHeightTwips, 0xF0F0F0);
    g.Clear();
    const QImage clean = g.Image().copy();
    EXPECT_EQ(PointerMoved(st, g, 100 * 15, 100 * 15), PointerShape::Unchanged);
    EXPECT_EQ(g.Image(), clean);
    EXPECT_EQ(PointerReleased(st, 100 * 15, 100 * 15, {"2024", "06", "21"}).shape, PointerShape::Unchanged);
}

// In period 3, column 2 and row 3 add 3 × 7 + 2 = 23 days to 1 December, giving 24 December. In
// period 2, only the column counts: 28 December + 6 is 3 January. A day past 9999-12-31 opens
// nothing.
TEST(PointerTest, ReleaseOpensTheDayCountedFromTheFields) {
    TideState st;
    st.PeriodKind = 3;
    const auto r = PointerReleased(st, (80 * 2 + 40) * 15, (56 * 3 + 40) * 15, {"2024", "12", "1"});
    ASSERT_TRUE(r.open);
    EXPECT_EQ(r.open->year + r.open->month + r.open->day, "20241224");  // + 2 + 21 days
    st.PeriodKind = 2;
    const auto w = PointerReleased(st, (80 * 6 + 40) * 15, 300 * 15, {"2023", "12", "28"});
    ASSERT_TRUE(w.open);
    EXPECT_EQ(w.open->year + w.open->month + w.open->day, "20240103");
    // Invalid fields: the pointer is reset and nothing opens.
    const auto bad = PointerReleased(st, 100 * 15, 100 * 15, {"2023", "02", "29"});
    EXPECT_EQ(bad.shape, PointerShape::Arrow);
    EXPECT_FALSE(bad.open);
    EXPECT_FALSE(PointerReleased(st, 10 * 15, 100 * 15, {"2024", "06", "21"}).open);  // outside
    EXPECT_FALSE(PointerReleased(st, (80 * 6 + 40) * 15, 300 * 15, {"9999", "12", "30"}).open);
}

}  // namespace
}  // namespace varnokel
