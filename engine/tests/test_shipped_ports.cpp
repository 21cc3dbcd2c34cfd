// Checks every port data file shipped in data/DT through the engine's reader:
// the files the program lists in its 場所 menu must load, carry the 40
// constituents in the program's order, sit where their prefecture code says
// and measure their heights from the Japanese tide-table datum.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform.h"
#include "angles.h"
#include "constituents.h"
#include "portfile.h"

using namespace varnokel;
namespace fs = std::filesystem;

namespace {

// The prefecture codes that have a port list in the menu, and 80 (その他).
const std::set<int> kCodesWithPortList = {1,  2,  3,  4,  5,  6,  7,  8,  12, 13, 14, 15, 16, 17,
                                          18, 22, 23, 24, 26, 27, 28, 30, 31, 32, 33, 34, 35, 36,
                                          37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 80};
constexpr int kOther = 80;

struct Shipped {
    std::string file;   // file name as on disk (UTF-8)
    std::string bytes;  // raw content
    PortData data;
    bool parsed = false;
    std::string error;
};

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream o;
    o << in.rdbuf();
    return o.str();
}

bool HasTd2Extension(const fs::path& p) {
    std::string ext = Utf8FromPath(p.extension());
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".td2";
}

// A degrees.minutes value whose minutes are a whole number below 60.
bool IsWholeMinutes(double degMin) {
    double a = std::fabs(degMin);
    double minutes = (a - std::floor(a)) * 100;
    return std::fabs(minutes - std::round(minutes)) < 1e-6 && std::round(minutes) < 60;
}

class ShippedPorts : public ::testing::Test {
   protected:
    static void SetUpTestSuite() {
        ports_ = new std::vector<Shipped>();
        for (const auto& entry : fs::directory_iterator(VARNOKEL_PORT_DIR)) {
            if (!entry.is_regular_file() || !HasTd2Extension(entry.path())) continue;
            Shipped s;
            s.file = Utf8FromPath(entry.path().filename());
            s.bytes = ReadAll(entry.path());
            s.parsed = ParsePortText(s.bytes, s.data, s.error);
            ports_->push_back(std::move(s));
        }
        std::sort(ports_->begin(), ports_->end(), [](const Shipped& a, const Shipped& b) { return a.file < b.file; });
    }
    static void TearDownTestSuite() {
        delete ports_;
        ports_ = nullptr;
    }
    static const std::vector<Shipped>& Ports() { return *ports_; }

   private:
    static std::vector<Shipped>* ports_;
};
std::vector<Shipped>* ShippedPorts::ports_ = nullptr;

TEST_F(ShippedPorts, DirectoryHoldsPortFiles) {
    ASSERT_FALSE(Ports().empty()) << "no .td2 files in " << VARNOKEL_PORT_DIR;
}

TEST_F(ShippedPorts, EveryFileLoadsWithTheFortyConstituentsInOrder) {
    for (const auto& p : Ports()) {
        SCOPED_TRACE(p.file);
        ASSERT_TRUE(p.parsed) << p.error;
        for (int j = 1; j <= ConstituentCount; ++j) {
            EXPECT_EQ(p.data.FileConstituentName[j], Constituents[j].name) << "record " << j;
            EXPECT_GE(p.data.Amplitude[j], 0.0) << Constituents[j].name;
            EXPECT_GE(p.data.PhaseLag[j], 0.0) << Constituents[j].name;
            EXPECT_LT(p.data.PhaseLag[j], 360.0) << Constituents[j].name;
        }
        // Every real port has the four main constituents.
        for (int j : {8, 14, 25, 29}) EXPECT_GT(p.data.Amplitude[j], 0.0) << Constituents[j].name;
    }
}

TEST_F(ShippedPorts, FilesAreShiftJisWithCrLfLineEnds) {
    for (const auto& p : Ports()) {
        SCOPED_TRACE(p.file);
        // Every shipped name is Japanese, so a Shift-JIS file is not valid
        // UTF-8 and the reader has to convert it.
        EXPECT_NE(PortTextToUtf8(p.bytes), p.bytes);
        size_t lf = std::count(p.bytes.begin(), p.bytes.end(), '\n');
        size_t crlf = 0;
        for (size_t i = 1; i < p.bytes.size(); ++i) crlf += p.bytes[i] == '\n' && p.bytes[i - 1] == '\r';
        EXPECT_EQ(lf, 41u);
        EXPECT_EQ(crlf, lf);
    }
}

TEST_F(ShippedPorts, FileNameCodeHasAPortListAndNamesTheStation) {
    std::map<int, std::set<std::string>> names;
    for (const auto& p : Ports()) {
        SCOPED_TRACE(p.file);
        ASSERT_TRUE(p.parsed) << p.error;
        int code = PrefectureCodeOf(p.file);
        EXPECT_EQ(kCodesWithPortList.count(code), 1u) << "code " << code;
        EXPECT_TRUE(p.file[0] >= '0' && p.file[0] <= '9' && p.file[1] >= '0' && p.file[1] <= '9');
        std::string name = PortNameOf(p.file);
        EXPECT_FALSE(name.empty());
        EXPECT_EQ(p.data.StationName, name);
        EXPECT_TRUE(names[code].insert(p.data.StationName).second) << "duplicate name " << p.data.StationName;
    }
}

TEST_F(ShippedPorts, PositionsAreWholeMinutesInsideTheirArea) {
    for (const auto& p : Ports()) {
        SCOPED_TRACE(p.file);
        ASSERT_TRUE(p.parsed) << p.error;
        EXPECT_TRUE(IsWholeMinutes(p.data.Lat)) << p.data.Lat;
        EXPECT_TRUE(IsWholeMinutes(p.data.Lon)) << p.data.Lon;
        double lat = DegMinToDeg(p.data.Lat), lon = DegMinToDeg(p.data.Lon);
        EXPECT_LE(std::fabs(lat), 90.0);
        EXPECT_LE(std::fabs(lon), 180.0);
        // Prefecture ports show JST because they lie in the Japan area; the
        // その他 ports are there to show other zone times.
        bool other = PrefectureCodeOf(p.file) == kOther;
        EXPECT_EQ(InJapanArea(lat, lon), !other) << lat << " " << lon;
    }
}

// The provenance line of each shipped file in SOURCE.txt: "  FILE  SOURCE/ID  ...".
std::map<std::string, std::string> SourceIds() {
    std::map<std::string, std::string> ids;
    std::istringstream in(ReadAll(fs::path(VARNOKEL_PORT_DIR) / "SOURCE.txt"));
    for (std::string line; std::getline(in, line);) {
        std::istringstream f(line);
        std::string file, id;
        if (line.rfind("  ", 0) != 0 || !(f >> file >> id)) continue;
        if (file.size() > 4 && file.substr(file.size() - 4) == ".td2" && id.find('/') != std::string::npos)
            ids[file] = id;
    }
    return ids;
}

bool FromTheAgencyTables(const std::string& id) { return id.rfind("jma/", 0) == 0; }

TEST_F(ShippedPorts, Z0IsAboveTheTideTableDatum) {
    // Heights are above the Japanese tide-table datum (潮位表基準面). The
    // files fitted to the agency's tables carry the fitted mean level above
    // that datum, which lies within some 15 cm of the sum of the four main
    // amplitudes; the TICON-derived files take exactly that sum.
    auto ids = SourceIds();
    for (const auto& p : Ports()) {
        SCOPED_TRACE(p.file);
        ASSERT_TRUE(p.parsed) << p.error;
        ASSERT_EQ(ids.count(p.file), 1u) << "no provenance line";
        const auto& a = p.data.Amplitude;
        double four = a[25] + a[29] + a[14] + a[8];
        if (FromTheAgencyTables(ids[p.file]))
            EXPECT_NEAR(p.data.Z0, four, 25.0);
        else
            EXPECT_NEAR(p.data.Z0, four, 0.011);
        EXPECT_GT(p.data.Z0, 0.0);
        EXPECT_LT(p.data.Z0, 500.0);
        // The main constituents dominate the tidal bands: no other diurnal or
        // shorter constituent exceeds M2 or K1 (a unit slip or a shifted
        // record breaks this; the seasonal Sa and Ssa may well be larger).
        double largest = std::max(a[25], a[14]);
        for (int j = 6; j <= ConstituentCount; ++j) {
            if (j == 8 || j == 14 || j == 25 || j == 29) continue;
            EXPECT_LE(a[j], largest) << Constituents[j].name;
        }
        // P1 beside K1 and K2 beside S2 are pairs one year only just
        // separates; a fit that mixed them would leave these ratios far from
        // those of the tide-generating force (about 0.33 and 0.27).
        EXPECT_GT(a[12] / a[14], 0.2);
        EXPECT_LT(a[12] / a[14], 0.45);
        EXPECT_GT(a[31] / a[29], 0.15);
        EXPECT_LT(a[31] / a[29], 0.5);
    }
}

TEST_F(ShippedPorts, ProvenanceFileNamesSourceLicenceAndWarning) {
    std::string text = ReadAll(fs::path(VARNOKEL_PORT_DIR) / "SOURCE.txt");
    ASSERT_FALSE(text.empty());
    for (const char* needle : {"TICON-4", "10.17882/109129", "CC BY 4.0", "NOT FOR NAVIGATION", "航海",
                               "H(M2) + H(S2) + H(K1) + H(O1)", "出典：気象庁ホームページ（潮位表）",
                               "気象庁「潮位表」（2024年）を加工して作成", "潮位表基準面"})
        EXPECT_NE(text.find(needle), std::string::npos) << needle;
    // The first two lines are the source lines of the start-up notice: each
    // fits its width (28 full-width characters, a half-width one counting
    // half), and a blank line follows.
    std::istringstream in(text);
    std::string line[3];
    for (auto& l : line) std::getline(in, l);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(line[i]);
        EXPECT_FALSE(line[i].empty());
        int halfWidths = 0;
        for (unsigned char c : line[i]) {
            if (c < 0x80) halfWidths += 1;
            else if (c >= 0xC0) halfWidths += 2;  // lead byte of a Japanese character
        }
        EXPECT_LE(halfWidths, 56);
    }
    EXPECT_NE(line[0].find("気象庁"), std::string::npos);
    EXPECT_NE(line[1].find("TICON-4"), std::string::npos);
    EXPECT_TRUE(line[2].empty());
    // Every shipped port is listed with its source record, and every listed
    // file is shipped.
    auto ids = SourceIds();
    std::set<std::string> shipped;
    for (const auto& p : Ports()) {
        shipped.insert(p.file);
        ASSERT_EQ(ids.count(p.file), 1u) << p.file;
        const std::string& id = ids[p.file];
        EXPECT_TRUE(FromTheAgencyTables(id) || id.rfind("ticon/", 0) == 0 || id.rfind("noaa/", 0) == 0) << id;
    }
    for (const auto& [file, id] : ids) EXPECT_EQ(shipped.count(file), 1u) << file << " listed but not shipped";
}

TEST_F(ShippedPorts, EveryStationOfTheAgencyIsShippedOnce) {
    // The 239 stations of the agency's 2024 tables, a file each; the
    // TICON-derived ports that no station replaces stay beside them.
    std::set<std::string> codes;
    size_t ticon = 0;
    for (const auto& [file, id] : SourceIds()) {
        if (FromTheAgencyTables(id))
            EXPECT_TRUE(codes.insert(id).second) << id;
        else
            ++ticon;
    }
    EXPECT_EQ(codes.size(), 239u);
    EXPECT_EQ(ticon, 10u);
    EXPECT_EQ(Ports().size(), codes.size() + ticon);
}

}  // namespace
