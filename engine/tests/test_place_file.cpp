// myplaces.csv: the lines it refuses and why, and what it writes back.
#include <gtest/gtest.h>

#include <string>

#include "place_file.h"
#include "portfile.h"
#include "text_files.h"

using namespace varnokel;

namespace {

// Two standard ports: 37高松.td2 and 14油壺.td2.
std::string Resolve(const std::string& reference) {
    // Matches a reference either as the exact file name or as the port name that PortNameOf takes
    // from that file, so both "37高松.td2" and "高松" give "37高松.td2"; any other reference gives an
    // empty string, which makes the どこか line below fail as an unknown standard port.
    for (const char* f : {"37高松.td2", "14油壺.td2"}) {
        const std::string file = f;
        if (reference == file || reference == PortNameOf(file)) return file;
    }
    return {};
}

// A UTF-8 byte order mark, the eight column headings and CRLF; the write-back test expects a
// written file to begin with exactly these bytes.
const std::string Header = "\xEF\xBB\xBF名前,緯度,経度,基準港,満潮時差,干潮時差,潮高比,平均水面\r\n";

}  // namespace

TEST(PlaceFile, RefusesBadLinesWithTheirNumberAndReasonAndKeepsTheRest) {
    const struct {
        const char* line;
        const char* reason;  // a part of the reason
    } kBad[] = {
        {"比が大きい,34.3,134.05,37高松.td2,10,12,5.01,", "height ratio"},
        {"比が小さい,34.3,134.05,高松,10,12,0.09,", "height ratio"},
        {"時差が大きい,34.3,134.05,高松,721,12,1.0,", "high-water time difference"},
        {"時差が小さい,34.3,134.05,高松,10,-721,1.0,", "low-water time difference"},
        {"分の端数,34.3,134.05,高松,10.5,12,1.0,", "high-water time difference"},
        {"知らない港,34.3,134.05,どこか,10,12,1.0,", "unknown standard port"},
        {"列が足りない,34.3,134.05,高松,10,12,1.0", "missing columns (7 of 8)"},
        {"北すぎる,90.5,134.05,高松,10,12,1.0,", "latitude off the globe"},
        {"東すぎる,34.3,180.01,高松,10,12,1.0,", "longitude off the globe"},
        {"緯度が文字,北緯34,134.05,高松,10,12,1.0,", "latitude off the globe"},
        {",34.3,134.05,高松,10,12,1.0,", "the name is empty"},
        {"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりる,34.3,134.05,高松,10,12,1.0,",
         "longer than 40"},
        {"良い場所,35.1,139.6,油壺,5,8,1.02,110", "used by an earlier line"},
        {"平均水面が変,34.3,134.05,高松,10,12,1.0,10m", "mean level"},
    };
    std::string text = Header + "良い場所,35.13,139.61,14油壺.td2,5,8,1.02,\r\n";
    for (const auto& b : kBad) text += std::string(b.line) + "\r\n";
    // The quoted name holds a comma and must stay one field; this line also carries negative
    // differences and a given mean level, unlike the first good line.
    text += "\"引用, の名前\",34.30,134.05,37高松.td2,-30,-45,0.8,120.5\r\n";
    const PlacesFile file = ParsePlacesFile(text, Resolve);
    // Each line after the header gives one entry, refused or not: the bad lines plus the two good
    // ones.
    ASSERT_EQ(file.lines.size(), std::size(kBad) + 2);
    for (size_t i = 0; i < std::size(kBad); ++i) {
        const PlaceLine& l = file.lines[i + 1];
        EXPECT_FALSE(l.ok) << kBad[i].line;
        EXPECT_EQ(l.lineNumber, static_cast<int>(i) + 3) << kBad[i].line;  // header line 1, the good place line 2
        EXPECT_NE(l.reason.find(kBad[i].reason), std::string::npos) << l.reason;
        EXPECT_FALSE(l.reasonJa.empty()) << kBad[i].line;
    }
    // Only the lines that were taken come back as places, in file order.
    const std::vector<Place> places = PlacesOf(file);
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places[0].name, "良い場所");
    EXPECT_EQ(file.lines[0].referenceFile, "14油壺.td2");
    EXPECT_FALSE(places[0].meanLevelGiven);
    EXPECT_EQ(places[1].name, "引用, の名前");
    EXPECT_EQ(places[1].hwMinutes, -30);
    EXPECT_EQ(places[1].lwMinutes, -45);
    EXPECT_DOUBLE_EQ(places[1].ratio, 0.8);
    EXPECT_TRUE(places[1].meanLevelGiven);
    EXPECT_DOUBLE_EQ(places[1].meanLevel, 120.5);
    EXPECT_EQ(file.lines.back().referenceFile, "37高松.td2");
    // One problem text per refused line, beginning "file:line: reason"; passing true gives the
    // Japanese wording instead.
    const std::vector<std::string> problems = PlaceProblems(file, "myplaces.csv");
    ASSERT_EQ(problems.size(), std::size(kBad));
    EXPECT_EQ(problems[0].rfind("myplaces.csv:3: height ratio", 0), 0u) << problems[0];
    EXPECT_EQ(PlaceProblems(file, "myplaces.csv", true)[0].rfind("myplaces.csv の 3 行目：潮高比", 0), 0u);
}

TEST(PlaceFile, WritesBackWholeWithRefusedLinesAsTheyWere) {
    // A spreadsheet's save: CP932, no mark, LF, blanks around fields, a
    // refused line among good ones.
    const std::string utf8 = "名前,緯度,経度,基準港,満潮時差,干潮時差,潮高比,平均水面\n"
                             " 城ヶ島の磯 ,35.13,139.61,油壺,+5,8,1.02,\n"
                             "悪い行,35.13,139.61,油壺,5,8,9,\n"
                             "屋島沖,34.35,134.1,37高松.td2,-12,-20,0.95,101\n";
    // The text goes through CP932 with no mark and LF ends, so the parser must tell the encoding
    // itself; the blanks around the name and the "+5" must come out trimmed and as 5.
    std::string cp932;
    ASSERT_TRUE(Utf8ToCp932(utf8, cp932));
    const PlacesFile file = ParsePlacesFile(cp932, Resolve);
    ASSERT_EQ(file.lines.size(), 3u);
    EXPECT_TRUE(file.lines[0].ok);
    EXPECT_EQ(file.lines[0].place.name, "城ヶ島の磯");
    EXPECT_FALSE(file.lines[1].ok);
    EXPECT_TRUE(file.lines[2].ok);

    // The written file gets the UTF-8 header and CRLF, rewrites the good lines in normal form, and
    // keeps the refused line as its original CP932 bytes.
    const std::string written = PlacesFileText(file);
    std::string badLine;
    ASSERT_TRUE(Utf8ToCp932("悪い行,35.13,139.61,油壺,5,8,9,", badLine));
    EXPECT_EQ(written, Header + "城ヶ島の磯,35.13,139.61,油壺,5,8,1.02,\r\n" + badLine +
                           "\r\n屋島沖,34.35,134.1,37高松.td2,-12,-20,0.95,101\r\n");
    // Read again, the same places and the same refused line; written again,
    // the same bytes.
    const PlacesFile again = ParsePlacesFile(written, Resolve);
    ASSERT_EQ(again.lines.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(again.lines[i].ok, file.lines[i].ok);
        EXPECT_EQ(again.lines[i].place.name, file.lines[i].place.name);
        EXPECT_EQ(again.lines[i].lineNumber, static_cast<int>(i) + 2);
    }
    // Writing the reread file gives the same bytes again, so a read and write cycle changes
    // nothing further.
    EXPECT_EQ(PlacesFileText(again), written);
}

TEST(PlaceFile, ResolvesPortsInADataFolder) {
    // The resolver looks in the data folder: the extension matches in any case and the bare port
    // name finds its file, but part of a name or an empty name finds nothing.
    const PortResolver resolve = PortResolverIn(VARNOKEL_PORT_DIR);
    EXPECT_EQ(resolve("37高松.td2"), "37高松.td2");
    EXPECT_EQ(resolve("37高松.TD2"), "37高松.td2");
    EXPECT_EQ(resolve("高松"), "37高松.td2");
    EXPECT_EQ(resolve("高"), "");
    EXPECT_EQ(resolve(""), "");
}
