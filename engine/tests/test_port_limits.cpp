// Port files as a hostile or careless hand may write them: values beyond any
// real port, huge files, shifted records, things that are not files, and
// texts that are not UTF-8.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "arguments.h"
#include "constituents.h"
#include "format.h"
#include "platform.h"
#include "portfile.h"
#include "tide.h"

using namespace varnokel;
namespace fs = std::filesystem;

namespace {

// The 124 fields of a small valid file, as texts, so that a test can put
// any text into any field.
std::vector<std::string> Fields() {
    std::vector<std::string> f = {"\"港\"", "35.39", "139.46", "120"};
    for (int j = 1; j <= ConstituentCount; ++j) {
        f.emplace_back(Constituents[j].name);
        f.push_back(j == IdxM2 ? "50.5" : "1.25");
        f.push_back("161.3");
    }
    return f;
}

std::string Join(const std::vector<std::string>& f) {
    std::string t;
    for (size_t i = 0; i < f.size(); ++i) t += f[i] + (i < 4 ? (i == 3 ? "\r\n" : ",") : (i % 3 == 0 ? "\r\n" : ","));
    return t;
}

std::string WithField(size_t index, const std::string& text) {  // index 1-based
    auto f = Fields();
    f[index - 1] = text;
    return Join(f);
}

struct Parsed {
    bool ok;
    PortData data;
    std::string error;
};
Parsed Parse(const std::string& text) {
    Parsed p;
    p.ok = ParsePortText(text, p.data, p.error);
    return p;
}

class PortDir : public ::testing::Test {
   protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("varnokel-limits-" + std::to_string(CurrentProcessId()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path Write(const std::string& name, const std::string& text) {
        std::ofstream(JoinPath(dir, name), std::ios::binary) << text;
        return JoinPath(dir, name);
    }
    fs::path dir;
};

}  // namespace

TEST(PortLimits, ValuesBeyondAnyRealPortAreRefusedNamingFieldAndLimit) {
    const std::string huge = "1" + std::string(300, '0');  // 1e300 written out
    struct {
        size_t field;
        std::string text;
        std::string expect;
    } cases[] = {
        {2, "91", "field 2 (latitude): \"91\" is outside -90 to 90 degrees.minutes"},
        {2, "-90.01", "field 2 (latitude): \"-90.01\" is outside -90 to 90"},
        {2, "100000000000000000000", "field 2 (latitude): \"100000000000000000000\" is outside -90 to 90"},
        {2, "89.99", "it means 90.65 degrees"},  // 99 minutes carry it past the pole
        {3, "200", "field 3 (longitude): \"200\" is outside -180 to 180 degrees.minutes"},
        {3, "2100000000", "field 3 (longitude): \"2100000000\" is outside -180 to 180"},
        {3, "-180.01", "field 3 (longitude)"},
        {3, "179.59.5", "field 3 (longitude): \"179.59.5\" is not a number"},
        {4, "1000000000", "field 4 (Z0): \"1000000000\" is outside -10000 to 10000 cm"},
        {4, "-10000.5", "field 4 (Z0)"},
        {78, huge, "field 78 (amplitude): \"100000000000000000000000...\" is outside -10000 to 10000 cm"},
        {78, "-10001", "field 78 (amplitude)"},
        {6, "1000000000", "field 6 (amplitude)"},
        {7, "720.5", "field 7 (phase lag): \"720.5\" is outside -360 to 720 degrees"},
        {124, "-361", "field 124 (phase lag)"},
    };
    for (const auto& c : cases) {
        const Parsed p = Parse(WithField(c.field, c.text));
        EXPECT_FALSE(p.ok) << c.text;
        EXPECT_NE(p.error.find(c.expect), std::string::npos) << p.error;
    }
    // The limits themselves are real values.
    const std::pair<size_t, const char*> edges[] = {{2, "90"},    {2, "-90"},   {3, "180"},   {3, "-180"},
                                                     {4, "10000"}, {4, "-10000"}, {6, "10000"}, {7, "-360"},
                                                     {7, "720"},   {124, "0"},   {2, "89.59"}};
    for (const auto& [field, text] : edges) {
        const Parsed p = Parse(WithField(field, text));
        EXPECT_TRUE(p.ok) << field << " " << text << ": " << p.error;
    }
}

TEST(PortLimits, ZoneStaysInRangeForAnyLongitudeTheSetUpMeets) {
    // The reader refuses such longitudes; the set-up is safe all the same
    // (the zone is a 16-bit integer).
    constexpr int kAny = 99;
    struct {
        double lon;  // decimal degrees
        int hours;
    } cases[] = {{200, -11}, {-200, 11},   {2.1e9, 8},   {-1e300, kAny},
                 {NAN, 0},   {INFINITY, 0}, {180, 12},   {-180, -12}};
    for (const auto& c : cases) {
        TideState st;
        InitTideState(st);
        DaySetUp(st, 2024, 6, 21);
        st.Lat = 0;
        st.Lon = c.lon;
        StationSetUp(st, true);
        EXPECT_LE(std::abs(st.ZoneHours), 12) << c.lon;
        EXPECT_EQ(st.ZoneMeridian, 15 * st.ZoneHours) << c.lon;
        if (c.hours != kAny) {
            EXPECT_EQ(st.ZoneHours, c.hours) << c.lon;
        }
    }
}

TEST(PortLimits, AllowedExtremesGiveFiniteHeightsAndShortTableTexts) {
    // Every amplitude and Z0 at the limit: the heights and the table texts
    // stay ordinary numbers.
    auto f = Fields();
    f[3] = "-10000";
    for (int j = 1; j <= ConstituentCount; ++j) f[5 + 3 * (j - 1)] = "10000";
    const Parsed p = Parse(Join(f));
    ASSERT_TRUE(p.ok) << p.error;
    TideState st;
    InitTideState(st);
    DaySetUp(st, 2024, 6, 21);
    TakeOverPortData(st, p.data);
    StationSetUp(st, true);
    const DayScan scan = ScanDay(st);
    for (const auto& s : scan.samples) EXPECT_LE(std::fabs(s.height), 10000.0 * 41);
    ASSERT_FALSE(scan.rows.empty());
    for (const auto& r : scan.rows) EXPECT_LE(r.text.size(), 20u) << r.text;
}

TEST(PortLimits, OnlyTheFieldsOfTheFormatAreReadAndOversizedFilesAreRefused) {
    const std::string valid = Join(Fields());
    // Trailing fields are ignored however many there are (below the size
    // limit); the station is the one of the leading 124.
    std::string trailing = valid;
    for (int i = 0; i < 100000; ++i) trailing += "x,";
    ASSERT_LT(trailing.size(), MaxPortFileBytes);
    const Parsed ok = Parse(trailing);
    EXPECT_TRUE(ok.ok) << ok.error;
    EXPECT_DOUBLE_EQ(ok.data.Amplitude[IdxM2], 50.5);
    // Over the limit nothing is split at all.
    for (const std::string& big : {std::string(MaxPortFileBytes + 1, ','), valid + std::string(MaxPortFileBytes, ',')}) {
        const Parsed p = Parse(big);
        EXPECT_FALSE(p.ok);
        EXPECT_NE(p.error.find("bytes, more than any port file (at most 1048576)"), std::string::npos) << p.error;
    }
}

TEST_F(PortDir, OversizedFileIsRefusedBeforeItIsReadAndTheStationStays) {
    TideState st;
    InitTideState(st);
    ASSERT_EQ(LoadPortFileAt(st, Write("13港.td2", Join(Fields()))).status, PortLoadStatus::Loaded);
    std::ofstream(dir / "big.td2", std::ios::binary) << Join(Fields()) << std::string(MaxPortFileBytes, '\n');
    const PortLoadResult r = LoadPortFileAt(st, dir / "big.td2");
    EXPECT_EQ(r.status, PortLoadStatus::Bad);
    EXPECT_NE(r.message.find("big.td2: the file is " + std::to_string(fs::file_size(dir / "big.td2")) + " bytes"),
              std::string::npos)
        << r.message;
    EXPECT_EQ(st.StationName, "港");
}

TEST(PortLimits, ShiftedOrReorderedRecordsAreRefusedWithTheFieldNumber) {
    // One constituent line written twice: every later record would take its
    // neighbour's constants.
    auto f = Fields();
    f.insert(f.begin() + 4 + 3 * 6, {"Q1", "4.05", "151.18"});  // a second Q1 record in 7th place
    f.resize(124);
    Parsed p = Parse(Join(f));
    EXPECT_FALSE(p.ok);
    EXPECT_NE(p.error.find("field 23 (constituent name): \"Q1\" names constituent 6 (Q1), but the record of "
                           "constituent 7 (Rho1) belongs here"),
              std::string::npos)
        << p.error;
    // Two records swapped.
    auto g = Fields();
    std::swap(g[4 + 3 * 24], g[4 + 3 * 28]);  // M2 and S2 names
    p = Parse(Join(g));
    EXPECT_FALSE(p.ok);
    EXPECT_NE(p.error.find("field 77 (constituent name): \"S2\" names constituent 29"), std::string::npos) << p.error;
}

TEST(PortLimits, NamesSpelledDifferentlyStillLoad) {
    // Other tools write the names in their own way; a name that is no
    // constituent of the table at all is left alone as well.
    const std::pair<int, const char*> spellings[] = {
        {7, "RHO1"},    {7, "ρ1"},       {7, "rho1"},  {11, "π1"},  {11, "PI1"},  {15, "ψ1"},  {16, "φ1"},
        {16, "PHI1"},   {21, "μ2"},      {21, "MU2"},  {23, "ν2"},  {26, "λ2"},   {26, "LAMBDA2"},
        {26, "LDA2"},   {26, "Lambda2"}, {4, "MSF"},   {1, "SA"},   {40, "2ms6"}, {12, ""},
        {13, "unknown"}, {25, "M2 (principal lunar)"}};
    for (const auto& [j, name] : spellings) {
        const Parsed p = Parse(WithField(5 + 3 * static_cast<size_t>(j - 1), std::string("\"") + name + "\""));
        EXPECT_TRUE(p.ok) << name << ": " << p.error;
        EXPECT_EQ(p.data.FileConstituentName[j], name);
    }
    // The reduced names of the table are all different, so no name can
    // stand for two constituents.
    for (int i = 1; i <= ConstituentCount; ++i) EXPECT_EQ(ConstituentNamed(Constituents[i].name), i);
}

TEST(PortTexts, OnlyWellFormedUtf8IsTakenAsUtf8) {
    struct {
        std::string bytes;
        bool valid;
    } cases[] = {{"東京", true},
                 {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF
                 {"\xED\x9F\xBF", true},       // U+D7FF
                 {"\xED\xA0\x80", false},      // a surrogate
                 {"\xE0\x80\xAF", false},      // overlong '/'
                 {"\xC0\xAF", false},          // overlong '/'
                 {"\xF0\x80\x80\xAF", false},  // overlong '/'
                 {"\xF4\x90\x80\x80", false},  // past U+10FFFF
                 {"\xE6\x9D", false},          // cut short
                 {"\x80", false},
                 {"\xFF", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << EscapedText(c.bytes);
        EXPECT_TRUE(IsValidUtf8(ToValidUtf8("a" + c.bytes + "b")));
        // A port file with such a name comes out as valid UTF-8 either way.
        const Parsed p = Parse(WithField(1, "\"x" + c.bytes + "\""));
        ASSERT_TRUE(p.ok) << p.error;
        EXPECT_TRUE(IsValidUtf8(p.data.StationName)) << EscapedText(p.data.StationName);
        if (c.valid) {
            EXPECT_EQ(p.data.StationName, "x" + c.bytes);
        }
        // The same after a byte order mark (found by fuzzing: the mark let
        // Shift-JIS bytes through as they were).
        const Parsed b = Parse("\xEF\xBB\xBF" + WithField(1, "\"x" + c.bytes + "\x93\x8C\""));
        ASSERT_TRUE(b.ok) << b.error;
        EXPECT_TRUE(IsValidUtf8(b.data.StationName)) << EscapedText(b.data.StationName);
    }
    // One U+FFFD for each maximal start of a sequence: a cut-off character
    // is one, a surrogate or an overlong form is one per byte.
    const std::string r = "\xEF\xBF\xBD";
    EXPECT_EQ(ToValidUtf8("a\xE6\x9D"), "a" + r);
    EXPECT_EQ(ToValidUtf8("a\xF0\x9F\x98z"), "a" + r + "z");
    EXPECT_EQ(ToValidUtf8("a\xED\xA0\x80z"), "a" + r + r + r + "z");
    EXPECT_EQ(ToValidUtf8("\xC0\xAF"), r + r);
}

TEST(PortTexts, MessagesQuoteAShortEscapedExcerpt) {
    EXPECT_EQ(EscapedText("a\x1b[2Jb\n\t\\\x7F"), "a\\x1B[2Jb\\n\\t\\\\\\x7F");
    EXPECT_EQ(EscapedText("\xC2\x9B" "1m東京\xFF"), "\\xC2\\x9B1m東京\\xFF");  // C1 control, stray byte
    EXPECT_EQ(EscapedText("東京湾の港", 2), "東京...");
    EXPECT_EQ(EscapedText("東京", 2), "東京");
    // The bidirectional format characters, which would turn the rest of a
    // message around; their neighbours (U+200D, U+202F, U+2065, U+206A and
    // U+061B) are left alone.
    const struct {
        const char* text;
        const char* shown;
    } bidi[] = {
        {"host\u202E4242", "host\\u202E4242"},
        {"\u061C\u200E\u200F", "\\u061C\\u200E\\u200F"},
        {"\u202A\u202B\u202C\u202D", "\\u202A\\u202B\\u202C\\u202D"},
        {"\u2066\u2067\u2068\u2069", "\\u2066\\u2067\\u2068\\u2069"},
        {"\u200D\u202F\u2065\u206A\u061B", "\u200D\u202F\u2065\u206A\u061B"},
    };
    for (const auto& c : bidi) EXPECT_EQ(EscapedText(c.text), c.shown) << EscapedText(c.text);
    // A cut counts an escaped mark as one character.
    EXPECT_EQ(EscapedText("a\u202Ebc", 2), "a\\u202E...");
    // A field of half a megabyte with escape codes in it.
    const Parsed p = Parse(WithField(2, "\x1b]0;owned\x07" + std::string(500000, '9')));
    ASSERT_FALSE(p.ok);
    EXPECT_LT(p.error.size(), 120u) << p.error.size();
    EXPECT_EQ(p.error.find('\x1b'), std::string::npos);
    EXPECT_NE(p.error.find("field 2 (latitude): \"\\x1B]0;owned\\x07999"), std::string::npos) << p.error;
}
