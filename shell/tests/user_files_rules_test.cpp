// The rules for the user's files and the window's place, without widgets:
// lines of the settings file that are kept byte for byte, the window
// brought within the screen, long texts wrapped, the messages about files.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "layout.h"
#include "profile.h"
#include "settings.h"
#include "low_tide_dialog.h"
#include "table_dialog.h"
#include "user_files.h"

namespace varnokel {
namespace {

// ---------------------------------------------------------------- settings lines

TEST(ProfileBytesTest, LinesTheProgramDoesNotSetAreKeptByteForByte) {
    // Lines that are not text (bytes of no encoding), a NUL, a UTF-8 line
    // in a CP932 file, a comment: after any number of saves, every one of
    // them is as it was, and the file no longer changes.
    const std::vector<std::string> keptLines{
        "Unknown=\xFF\xFE\x80\x81",
        "; \x93\x8C\x8B\x9E comment",
        "Note=\xE5\xA4\xA7\xE9\x98\xAA",
        std::string("Nul=a\0b", 7),
        "Lone=\x81",
    };
    for (const std::string& line : keptLines) {
        const std::string file = "[GraphStyle]\r\n" + line + "\r\nStyle=2\r\n[Mine]\r\n" + line + "\r\n";
        Profile p = Profile::FromBytes(file);
        SettingsToSave s;
        s.periodKind = 2;
        s.portFile = "13東京.TD2";
        std::string previous;
        for (int save = 0; save < 5; ++save) {
            StoreSettings(p, s);
            const std::string bytes = p.ToBytes();
            EXPECT_EQ(bytes.find("\r\n" + line + "\r\n"), file.find("\r\n" + line + "\r\n"));
            EXPECT_NE(bytes.find("[Mine]\r\n" + line + "\r\n"), std::string::npos);
            if (save > 0) {
                EXPECT_EQ(bytes, previous) << "the file changed on save " << save;
            }
            previous = bytes;
            p = Profile::FromBytes(bytes);
        }
        EXPECT_EQ(previous.find("\xEF\xBF\xBD"), std::string::npos);  // never a replacement character
        EXPECT_EQ(ReadSettings(p).style, 2);
        EXPECT_EQ(PortFileFromSetting(ReadSettings(p).port), "13東京.TD2");
    }
}

TEST(ProfileBytesTest, FileSavedAsUtf8WithAMarkStaysUtf8) {
    Profile p = Profile::FromBytes("\xEF\xBB\xBF[GraphStyle]\r\nPort=01函館.TD2\r\n; メモ\r\n");
    SettingsToSave s;
    s.portFile = "13東京.TD2";
    StoreSettings(p, s);
    const std::string bytes = p.ToBytes();
    EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(bytes.find("Port=13東京.TD2\r\n; メモ\r\n"), std::string::npos);
    EXPECT_EQ(PortFileFromSetting(ReadSettings(Profile::FromBytes(bytes)).port), "13東京.TD2");
}

TEST(ProfileBytesTest, PortKeyThatReadsBothWaysIsTheReadingWhosePortExists) {
    // ﾃｽ in CP932 is C3 BD, ý in UTF-8: the file reads both ways.
    const std::string file = "[GraphStyle]\r\nPort=99\xC3\xBD.td2\r\nStyle=2\r\n";
    struct Case {
        std::vector<std::string> there;  // the ports in the data folder
        std::string port;
    };
    const std::vector<Case> cases{
        {{"99ﾃｽ.td2"}, "99ﾃｽ.td2"},
        {{}, "99ﾃｽ.td2"},  // neither: the format's CP932
        {{"99ý.td2"}, "99ý.td2"},
        {{"99ý.td2", "99ﾃｽ.td2"}, "99ﾃｽ.td2"},
    };
    for (const Case& c : cases) {
        const auto exists = [&](const std::string& p) {
            return std::find(c.there.begin(), c.there.end(), p) != c.there.end();
        };
        Profile p = Profile::FromBytes(file, [&](const std::string& line) { return LineNamesPort(line, exists); });
        EXPECT_EQ(PortFileFromSetting(ReadSettings(p).port), c.port) << c.port;
        // Saved with the same port, the file is as it was.
        SettingsToSave s;
        s.periodKind = 2;
        s.portFile = c.port;
        StoreSettings(p, s);
        if (c.port == "99ﾃｽ.td2") {
            EXPECT_NE(p.ToBytes().find("Port=99\xC3\xBD.td2\r\n"), std::string::npos) << c.port;
        }
    }
    // Only a "Port" line names a port.
    const auto all = [](const std::string&) { return true; };
    EXPECT_TRUE(LineNamesPort(" port = 13東京.TD2", all));
    EXPECT_FALSE(LineNamesPort("Note=13東京.TD2", all));
    EXPECT_FALSE(LineNamesPort("Port=", all));
}

// ---------------------------------------------------------------- the window on the screen

struct PlaceCase {
    std::string name;
    WindowPlace wanted;
    FrameMargins frame;
    WindowPlace expect;
};

TEST(PlaceOnScreenTest, WholeWindowWithTitleBarAndBottomIsSeen) {
    // One screen of 1024 × 600 whose bottom 40 pixels are a panel, and a
    // second to its right.
    const std::vector<PixelRect> areas{{0, 0, 1024, 560}, {1024, 0, 1280, 1024}};
    const FrameMargins none{}, wm{4, 24, 4, 4};
    const std::vector<PlaceCase> cases{
        {"fits", {100, 50, 757, 463}, wm, {100, 50, 757, 463}},
        {"saved on a larger screen: brought up and in", {200, 100, 900, 600}, none, {124, 0, 900, 560}},
        {"title bar and border count", {0, 0, 900, 600}, wm, {0, 0, 900, 532}},
        {"1 500 000 twips", {0, 0, 100000, 100000}, wm, {0, 0, 1016, 532}},
        {"maximised frame past the edges by its border", {-4, -4, 1032, 568}, none, {-4, -4, 1024, 560}},
        {"further past the left edge", {-300, 20, 600, 400}, wm, {-4, 20, 600, 400}},
        {"low on the second screen", {1500, 900, 800, 600}, wm, {1496, 396, 800, 600}},
        {"on no screen: the first's top-left", {5000, 5000, 400, 300}, wm, {0, 0, 400, 300}},
        {"above every screen", {10, -2000, 400, 300}, none, {0, 0, 400, 300}},
    };
    for (const PlaceCase& c : cases) EXPECT_EQ(PlaceOnScreen(c.wanted, c.frame, areas), c.expect) << c.name;
    EXPECT_EQ(PlaceOnScreen({10, 10, 50, 50}, none, {}), (WindowPlace{10, 10, 50, 50}));
}

TEST(PlaceOnScreenTest, ScreenOfTheTitleBarElseTheOneOverlappedMost) {
    const std::vector<PixelRect> screens{{0, 0, 1000, 800}, {1000, 0, 1000, 800}};
    EXPECT_EQ(ScreenForFrame({900, 0, 3000, 100}, screens), 0);
    EXPECT_EQ(ScreenForFrame({500, -100, 1400, 200}, screens), 1);
    EXPECT_EQ(ScreenForFrame({-500, -100, 1400, 200}, screens), 0);
    EXPECT_EQ(ScreenForFrame({3000, 0, 300, 100}, screens), -1);
}

// ---------------------------------------------------------------- wrapped texts

TEST(WrapTest, LongTextsBreakBetweenCharactersOrAtBlanks) {
    // Every character one unit wide.
    auto measure = [](const std::string& t) {
        double n = 0;
        for (unsigned char c : t) n += (c & 0xC0) != 0x80;
        return n;
    };
    struct Case {
        std::string text;
        double width;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases{
        {"short", 10, {"short"}},
        {"/tmp/a/very/long/path/13x.TD2 is a directory", 16, {"/tmp/a/very/long", "/path/13x.TD2 is", "a directory"}},
        {"港のデータファイル東京大阪", 5, {"港のデータ", "ファイル東", "京大阪"}},
        {"one\ntwo", 10, {"one", "two"}},
        {"", 10, {""}},
        {"abc", 0, {"a", "b", "c"}},
    };
    for (const Case& c : cases) EXPECT_EQ(WrapToWidth(c.text, c.width, measure), c.lines) << c.text;
}

// A suggested file name made from a place's name names a file in the folder
// chosen: what no file name may hold becomes "_", the rest stays.
TEST(SuggestedFileNameTest, APlacesNameNamesOneFile) {
    EXPECT_EQ(FileNamePiece("城ヶ島の磯"), "城ヶ島の磯");
    EXPECT_EQ(FileNamePiece("岩/場\\先:1*?\"<>|"), "岩_場_先_1______");
    EXPECT_EQ(FileNamePiece(std::string("a\tb\x7F", 4)), "a_b_");
    EXPECT_EQ(DefaultTableFileName("../磯", {2026, 5, 3}, {2026, 5, 9}, TableFormat::Csv), ".._磯_20260503-20260509.csv");
    EXPECT_EQ(LowTidesFileName("磯/北", {2026, 5, 3}), "磯_北_干潮_20260503.csv");
}

// ---------------------------------------------------------------- messages

TEST(UserFileNoticeTest, SaysWhichFileWhyAndWhatBecomesOfIt) {
    EXPECT_EQ(UnreadSuffix(2026, 12, 3), ".unread-20261203");
    const std::string text =
        UnreadFilesNotice({{"VARNOK.INI", "is 1258291 bytes, larger than 1048576 bytes"}, {"shortcut.dat", "is a directory"}},
                          ".unread-20261213");
    EXPECT_NE(text.find("VARNOK.INI: 大きすぎます（1258291 バイト、上限 1048576 バイト）"), std::string::npos) << text;
    EXPECT_NE(text.find("shortcut.dat: ファイルではなくフォルダです"), std::string::npos) << text;
    EXPECT_NE(text.find("「VARNOK.INI.unread-20261213」「shortcut.dat.unread-20261213」"), std::string::npos) << text;
    EXPECT_EQ(FileReasonInJapanese("Permission denied"), "Permission denied");
    const std::string notKept = SettingsNotKeptNotice("/home/x/.config/Varnokel", "Read-only file system");
    EXPECT_NE(notKept.find("保存されません"), std::string::npos);
    EXPECT_NE(notKept.find("/home/x/.config/Varnokel\nRead-only file system"), std::string::npos);
}

}  // namespace
}  // namespace varnokel
