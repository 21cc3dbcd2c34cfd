#include <gtest/gtest.h>

#include <filesystem>
#include <cmath>
#include <fstream>
#include <map>

#include "platform.h"
#include "angles.h"
#include "arguments.h"
#include "port_fixture.h"
#include "portfile.h"
#include "refresh_core.h"

using namespace varnokel;
using varnokel::test::PortText;
namespace fs = std::filesystem;

namespace {
const std::map<int, std::pair<double, double>> kTokyo = {
    {8, {19.3, 176.4}}, {14, {24.3, 190.5}}, {25, {49.6, 161.3}}, {29, {23.8, 188.9}}};

class TempDir : public ::testing::Test {
   protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("varnokel-port-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(JoinPath(dir, name), std::ios::binary) << text;
    }
    fs::path dir;
};
}  // namespace

TEST(PortFile, ReadsAllFieldsWithOptionalTrailingFields) {
    for (int trailing = 0; trailing <= 4; ++trailing) {
        PortData d;
        std::string err;
        ASSERT_TRUE(ParsePortText(PortText("東京", 35.39, 139.46, 120.5, kTokyo, trailing), d, err)) << err;
        EXPECT_EQ(d.StationName, "東京");
        EXPECT_DOUBLE_EQ(d.Lat, 35.39);
        EXPECT_DOUBLE_EQ(d.Lon, 139.46);
        EXPECT_DOUBLE_EQ(d.Z0, 120.5);
        EXPECT_EQ(d.FileConstituentName[1], "Sa");
        EXPECT_EQ(d.FileConstituentName[40], "2MS6");
        EXPECT_DOUBLE_EQ(d.Amplitude[25], 49.6);
        EXPECT_DOUBLE_EQ(d.PhaseLag[14], 190.5);
    }
}

TEST(PortFile, FieldsMayBeSpreadOverLinesQuotedAndPadded) {
    // One field per line, blanks around fields, quoted name holding a comma,
    // signed numbers, LF line ends, no final line end.
    std::string text = "  \"港, 北\"  \n -35.30 \n+139.45\n100\n";
    for (int j = 1; j <= 40; ++j) text += std::string(Constituents[j].name) + "\n" + (j == 25 ? "50" : "0") + "\n-10.5\n";
    text.pop_back();
    PortData d;
    std::string err;
    ASSERT_TRUE(ParsePortText(text, d, err)) << err;
    EXPECT_EQ(d.StationName, "港, 北");
    EXPECT_DOUBLE_EQ(d.Lat, -35.30);
    EXPECT_DOUBLE_EQ(d.Lon, 139.45);
    EXPECT_DOUBLE_EQ(d.Amplitude[25], 50);
    EXPECT_DOUBLE_EQ(d.PhaseLag[40], -10.5);
}

TEST(PortFile, ShiftJisAndUtf8NamesBothRead) {
    std::string sjis = PortText("\x93\x8C\x8B\x9E", 35.39, 139.46, 100);  // 東京 in CP932
    std::string bom = "\xEF\xBB\xBF" + PortText("東京", 35.39, 139.46, 100);
    for (const std::string& text : {sjis, bom}) {
        PortData d;
        std::string err;
        ASSERT_TRUE(ParsePortText(text, d, err)) << err;
        EXPECT_EQ(d.StationName, "東京");
    }
}

TEST(PortFile, BadContentIsRefusedWithTheFieldAndWhatWasFound) {
    std::string full = PortText("東京", 35.39, 139.46, 100, kTokyo);
    struct {
        std::string text;
        std::string expect;  // part of the message
    } cases[] = {
        {"", "field 1"},
        {full.substr(0, full.find("2MS6")), "field 122 (constituent name): the file ends after 121 fields"},
        {full.substr(0, full.find("2MS6") + 7), "field 124 (phase lag): the file ends after 123 fields"},
        {"\"x\",35.39,abc,100\r\n", "field 3 (longitude): \"abc\" is not a number"},
        {PortText("x", 35, 139, 100, {{25, {49.6, 161.3}}}).replace(PortText("x", 35, 139, 100, {{25, {49.6, 161.3}}}).find("49.6"), 4, "4x.6"),
         "field 78 (amplitude): \"4x.6\" is not a number"},
        {"\"x\",35.39,1e400,100", "field 3"},
        {"\"x\",35.39,nan,100", "field 3"},
        {"\"x\",,139,100", "field 2 (latitude): \"\" is not a number"},
    };
    for (const auto& c : cases) {
        PortData d;
        std::string err;
        EXPECT_FALSE(ParsePortText(c.text, d, err));
        EXPECT_NE(err.find(c.expect), std::string::npos) << err;
    }
}

TEST_F(TempDir, LoadFailureKeepsThePreviousStationWhole) {
    Write("13東京.td2", PortText("東京", 35.39, 139.46, 120, kTokyo));
    Write("01壊れ.td2", PortText("壊れ", 41.47, 140.43, 90).substr(0, 300));
    TideState st;
    InitTideState(st);
    st.DataDir = Utf8FromPath(dir);
    st.PortFile = "13東京.TD2";  // the menus name files with an upper-case extension
    ASSERT_EQ(SetUpShownDate(st, "2024", "6", "21"), SetUpResult::Done);
    const TideState before = st;
    st.PortFile = "01壊れ.td2";
    PortLoadResult r;
    EXPECT_EQ(SetUpShownDate(st, "2024", "6", "22", &r), SetUpResult::NoPort);
    EXPECT_EQ(r.status, PortLoadStatus::Bad);
    EXPECT_NE(r.message.find("01壊れ.td2: field"), std::string::npos) << r.message;
    EXPECT_EQ(st.StationName, "東京");
    EXPECT_EQ(st.Lat, before.Lat);
    EXPECT_EQ(st.Amplitude, before.Amplitude);
    EXPECT_EQ(st.LocalArgument, before.LocalArgument);
    EXPECT_EQ(st.Day, 22);              // the day set-up has moved on ...
    EXPECT_FALSE(st.SetUpComplete);     // ... so nothing may draw from it
}

TEST_F(TempDir, PortNamesMustStayInsideTheDataDirectory) {
    fs::create_directories(dir / "DT");
    Write("outside.td2", PortText("外", 35, 139, 100));
    std::ofstream(JoinPath(dir / "DT", "13東京.td2")) << PortText("東京", 35.39, 139.46, 100);
    const std::string dt = Utf8FromPath((dir / "DT"));
    EXPECT_TRUE(PortPath(dt, "13東京.td2"));
    EXPECT_TRUE(PortPath(dt, "13東京.TD2  "));
    for (const char* bad : {"../outside.td2", "..", ".", "", "   ", "sub/13東京.td2", "..\\outside.td2",
                            "13大阪.td2", "/etc/passwd"})
        EXPECT_FALSE(PortPath(dt, bad)) << bad;
}

// One listing serves several lookups: the folder is read at the first one
// that needs it (a file made afterwards is not seen through it), and the
// lookups find what they find in the folder itself.
TEST_F(TempDir, AFolderListingIsReadOnceAndFindsWhatThePathsFind) {
    Write("13東京.td2", PortText("東京", 35.39, 139.46, 100));
    Write("01函館.TD2", PortText("函館", 41.47, 140.43, 100));
    fs::create_directories(JoinPath(dir, "02青森.td2"));
    const std::string dt = Utf8FromPath(dir);
    FolderListing listing(dt);
    struct {
        const char* name;
        const char* found;  // file name found, or "" for none
    } cases[] = {{"13東京.td2", "13東京.td2"}, {"13東京.TD2", "13東京.td2"}, {"01函館.td2", "01函館.TD2"},
                 {"01函館.Td2  ", "01函館.TD2"}, {"02青森.td2", ""}, {"02青森.TD2", ""}, {"13大阪.td2", ""},
                 {"..", ""}, {"", ""}};
    for (const auto& c : cases) {
        const auto viaListing = PortPath(listing, c.name);
        const auto viaFolder = PortPath(dt, c.name);
        EXPECT_EQ(viaListing.has_value(), *c.found != '\0') << c.name;
        EXPECT_EQ(viaFolder.has_value(), *c.found != '\0') << c.name;
        if (viaListing && viaFolder) {
            // The file on disk (by its own name where the system tells names
            // apart by case; by any case where it does not, as on Windows).
            EXPECT_TRUE(fs::equivalent(*viaListing, JoinPath(dir, c.found))) << c.name;
            EXPECT_EQ(*viaListing, *viaFolder) << c.name;
        }
    }
    // The names, kinds and paths are the folder's own.
    std::map<std::string, bool> listed;
    for (size_t i = 0; i < listing.Size(); ++i) {
        listed[std::string(listing.Name(i))] = listing.IsRegularFile(i);
        EXPECT_EQ(listing.Path(i), JoinPath(PathFromUtf8(dt), listing.Name(i)));
    }
    std::map<std::string, bool> there;
    for (const auto& e : fs::directory_iterator(dir)) there[Utf8FromPath(e.path().filename())] = e.is_regular_file();
    EXPECT_EQ(listed, there);
    EXPECT_EQ(listed.size(), 3u);
    Write("14横浜.TD2", PortText("横浜", 35.27, 139.38, 100));
    EXPECT_EQ(listing.Size(), 3u);
    // (Where the file system does not tell names apart by case, as on
    // Windows, the name is found at once, without the listing.)
    if (!fs::exists(JoinPath(dir, "14横浜.td2"))) {
        EXPECT_FALSE(PortPath(listing, "14横浜.td2"));
    }
    EXPECT_TRUE(PortPath(dt, "14横浜.td2"));
    // A link is taken for what it leads to (where there are links).
    std::error_code noLinks;
    fs::create_symlink(JoinPath(dir, "13東京.td2"), dir / "15link.td2", noLinks);
    if (noLinks) GTEST_SKIP() << "no symbolic links here: " << noLinks.message();
    fs::create_symlink(JoinPath(dir, "02青森.td2"), dir / "16link.td2");
    FolderListing again(dt);
    for (size_t i = 0; i < again.Size(); ++i) {
        const std::string name(again.Name(i));
        EXPECT_EQ(again.IsRegularFile(i), name != "02青森.td2" && name != "16link.td2") << name;
    }
    EXPECT_EQ(again.Size(), 6u);
    // A folder that cannot be read lists nothing.
    FolderListing missing(Utf8FromPath((dir / "none")));
    EXPECT_EQ(missing.Size(), 0u);
    EXPECT_FALSE(PortPath(missing, "13東京.td2"));
}

TEST(Station, ZoneFromLongitudeAndJapanArea) {
    struct {
        double lat, lon;  // decimal degrees
        int meridian, hours;
    } cases[] = {{35.5, 139.75, 135, 9}, {24, 125, 120, 8},  {43, 142.5, 135, 9},   {20, 142.5, 150, 10},
                 {33, 129, 135, 9},      {36, 129, 135, 9},  {25.13, 121.74, 120, 8}, {21.3, -157.87, -165, -11},
                 {0, 7.5, 15, 1},        {0, -7.5, -15, -1}, {0, 0, 0, 0},          {13.43, 144.65, 150, 10}};
    for (const auto& c : cases) {
        TideState st;
        InitTideState(st);
        DaySetUp(st, 2024, 6, 21);
        st.Lat = c.lat;
        st.Lon = c.lon;
        StationSetUp(st, true);
        EXPECT_EQ(st.ZoneMeridian, c.meridian) << c.lat << "," << c.lon;
        EXPECT_EQ(st.ZoneHours, c.hours) << c.lat << "," << c.lon;
    }
    EXPECT_TRUE(InJapanArea(33, 129));
    EXPECT_FALSE(InJapanArea(36, 129));   // only the band of the longitude counts
    EXPECT_FALSE(InJapanArea(24, 125));   // latitude must exceed 24
    EXPECT_FALSE(InJapanArea(45, 148));   // 148 is outside the last band
    EXPECT_TRUE(InJapanArea(45.9, 147.9));
}

TEST(Station, ScaleBandsTakeTheSmallerFactorOnABoundary) {
    struct {
        double g, s;
    } cases[] = {{0, 1}, {130, 1}, {130.01, 1.5}, {195, 1.5}, {260, 2}, {390, 3}, {390.5, 4}, {-1, 4}};
    for (const auto& c : cases) EXPECT_EQ(ScaleFor(c.g), c.s) << c.g;
}

TEST(Station, PositionIsConvertedOnceAndLocalArgumentsFollowTheZone) {
    TideState st;
    InitTideState(st);
    DaySetUp(st, 2024, 6, 21);
    PortData d;
    std::string err;
    ASSERT_TRUE(ParsePortText(PortText("東京", 35.39, 139.46, 100, kTokyo), d, err));
    TakeOverPortData(st, d);
    StationSetUp(st, true);
    StationSetUp(st, false);  // a later week's set-up must not convert again
    EXPECT_NEAR(st.Lat, 35.65, 1e-12);
    EXPECT_NEAR(st.Lon, 139 + 46 / 60.0, 1e-12);
    EXPECT_NEAR(st.LatRad, st.Lat * Rad, 1e-15);
    for (int j = 1; j <= 40; ++j)
        EXPECT_NEAR(st.LocalArgument[j], Norm360(st.ArgumentPlusU[j] + st.Species[j] * st.Lon - st.Speed[j] * 9), 1e-9);
}

TEST(Station, PortNameAndCodeOfAFileName) {
    EXPECT_EQ(PortNameOf("13東京.td2"), "東京");
    EXPECT_EQ(PrefectureCodeOf("13東京.td2"), 13);
    EXPECT_EQ(PrefectureCodeOf("01函館.TD2"), 1);
    EXPECT_EQ(PrefectureCodeOf("x1函館.td2"), 0);
    EXPECT_EQ(PortNameOf("a.td2"), "");
    EXPECT_EQ(PrefectureCodeOf("a.td2"), 0);
}

TEST(RefreshCore, InvalidDatesChangeNothing) {
    TideState st;
    InitTideState(st);
    st.Year = 2024;
    st.Month = 6;
    st.Day = 21;
    for (auto [y, m, d] : {std::tuple{"2023", "02", "29"}, {"2024", "13", "1"}, {"", "1", "1"}, {"2024", "1", "x"},
                           {"-1", "1", "1"}, {"20245", "1", "1"}})
        EXPECT_EQ(SetUpShownDate(st, y, m, d), SetUpResult::BadDate) << y << "/" << m << "/" << d;
    EXPECT_EQ(st.Day, 21);
    EXPECT_EQ(st.DayNumber, 0);
    EXPECT_EQ(SetUpShownDate(st, "2024", "02", "29"), SetUpResult::NoPort);  // valid date, no port chosen
    EXPECT_EQ(st.Month, 2);
    EXPECT_EQ(st.DaysInMonth[2], 29);
    EXPECT_EQ(st.HighlightColumn, 10);
}

TEST(PortFile, AnyDamageIsEitherReadOrRefusedNeverACrash) {
    // Every truncation of a real file, and a few thousand flipped bytes: the
    // reader must answer each with a station or with a message.
    const std::string good = PortText("東京", 35.39, 139.46, 120.5, kTokyo, 2);
    size_t loaded = 0, refused = 0;
    auto check = [&](const std::string& text) {
        PortData d;
        std::string err;
        if (ParsePortText(text, d, err)) {
            ++loaded;
            for (int j = 1; j <= 40; ++j) ASSERT_TRUE(std::isfinite(d.Amplitude[j]) && std::isfinite(d.PhaseLag[j]));
        } else {
            ++refused;
            ASSERT_FALSE(err.empty());
        }
    };
    for (size_t n = 0; n < good.size(); ++n) check(good.substr(0, n));
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    const char junk[] = {'\0', '"', ',', '\n', '\r', '-', '.', 'x', '\x81', '\xFF', ' '};
    for (int i = 0; i < 3000; ++i) {
        std::string t = good;
        for (int k = 0; k < 3; ++k) t[next() % t.size()] = junk[next() % sizeof junk];
        check(t);
    }
    EXPECT_GT(refused, good.size() / 2);  // most truncations cut into the constituents
    EXPECT_GT(loaded, 0u);                // some damage (in a name) still reads
}
