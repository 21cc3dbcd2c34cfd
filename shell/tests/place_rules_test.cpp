// The rules of 自分の場所の登録と編集: the fields read by the places file's
// own rules and words, the nearest standard port, the edited file, saving
// it, the preview and the corrections from observations.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "place.h"
#include "place_rules.h"
#include "portfile.h"
#include "window_fixture.h"

using namespace varnokel;
using namespace varnokel::test;

namespace {

const std::string Header = "\xEF\xBB\xBF名前,緯度,経度,基準港,満潮時差,干潮時差,潮高比,平均水面\r\n";

PlaceForm GoodForm() {
    PlaceForm f;
    f.text = {"城ヶ島の磯", "35.13", "139.61", "油壺", "5", "8", "1.02", ""};
    return f;
}

struct TempDir {
    std::filesystem::path dir;
    TempDir() {
        char tmpl[] = "/tmp/varnokel-places-XXXXXX";
        dir = mkdtemp(tmpl);
    }
    ~TempDir() {
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
        std::filesystem::remove_all(dir);
    }
    std::string File() const { return (dir / "myplaces.csv").string(); }
};

TideState Base() {
    TideState st;
    InitTideState(st);
    st.DataDir = VARNOKEL_SHIPPED_DT;
    return st;
}

}  // namespace

// Each field says what is wrong in the very words the file's reader gives
// a refused line, and a field that is good says nothing.
TEST(PlaceRules, FieldsSayWhatIsWrongInTheReadersWords) {
    const PortResolver resolve = PortResolverIn(VARNOKEL_SHIPPED_DT);
    const struct {
        PlaceColumn column;
        const char* text;
    } kBad[] = {
        {PlaceColumn::Name, ""},
        {PlaceColumn::Name, "あいうえおかきくけこあいうえおかきくけこあいうえおかきくけこあいうえおかきくけこあ"},
        {PlaceColumn::Lat, "90.5"},
        {PlaceColumn::Lat, ""},
        {PlaceColumn::Lon, "東経139"},
        {PlaceColumn::Reference, "どこか"},
        {PlaceColumn::HwMinutes, "721"},
        {PlaceColumn::HwMinutes, "10.5"},
        {PlaceColumn::LwMinutes, "-721"},
        {PlaceColumn::Ratio, "0.09"},
        {PlaceColumn::Ratio, "5.01"},
        {PlaceColumn::MeanLevel, "abc"},
    };
    for (const auto& c : kBad) {
        PlaceForm form = GoodForm();
        form[c.column] = c.text;
        const PlaceFormCheck check = CheckPlaceForm(form, resolve, {});
        SCOPED_TRACE(std::string(PlaceColumnCaption(c.column)) + " " + c.text);
        EXPECT_FALSE(check.Ok());
        for (size_t i = 0; i < 8; ++i)
            EXPECT_EQ(check.problems[i].empty(), i != static_cast<size_t>(c.column)) << check.problems[i];
        // The reader refuses the same line with the same words.
        std::string line;
        for (size_t i = 0; i < 8; ++i) line += (i ? "," : "") + form.text[i];
        const PlacesFile file = ParsePlacesFile(Header + line + "\r\n", resolve);
        ASSERT_EQ(file.lines.size(), 1u);
        EXPECT_FALSE(file.lines[0].ok);
        EXPECT_EQ(file.lines[0].reasonJa, check.problems[static_cast<size_t>(c.column)]);
    }
    EXPECT_TRUE(CheckPlaceForm(GoodForm(), resolve, {}).Ok());
    // A name another place has.
    const PlaceFormCheck twice = CheckPlaceForm(GoodForm(), resolve, {"岩場", "城ヶ島の磯"});
    EXPECT_EQ(twice.problems[0], "名前「城ヶ島の磯」はほかの場所で使われています");
    EXPECT_EQ(twice.FirstProblem(), "名前：名前「城ヶ島の磯」はほかの場所で使われています");
    // What a Japanese input method types is read as the plain number.
    PlaceForm wide = GoodForm();
    wide[PlaceColumn::Lat] = "３５．１３";
    wide[PlaceColumn::HwMinutes] = "－１５";
    wide[PlaceColumn::LwMinutes] = "−５";
    const PlaceFormCheck plain = CheckPlaceForm(wide, resolve, {});
    ASSERT_TRUE(plain.Ok()) << plain.FirstProblem();
    EXPECT_EQ(plain.place.lat, 35.13);
    EXPECT_EQ(plain.place.hwMinutes, -15);
    EXPECT_EQ(plain.place.lwMinutes, -5);
    EXPECT_EQ(plain.referenceFile, "14油壺.td2");
}

TEST(PlaceRules, TheStandardPortDefaultsToTheNearest) {
    const std::vector<PortPosition> ports = ReadPortPositions(VARNOKEL_SHIPPED_DT);
    PlaceForm form = NewPlaceForm(35.137, 139.612);  // 城ヶ島
    const auto near = NearestPorts(ports, 35.137, 139.612, 1);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(NearestReference(ports, form), ports[near[0].index].fileName);
    EXPECT_EQ(form[PlaceColumn::Lat], "35.137");
    EXPECT_EQ(NewPlaceForm(-0.000001, 140)[PlaceColumn::Lat], "0");
    EXPECT_EQ(NewPlaceForm(34.123456, 140)[PlaceColumn::Lat], "34.12346");
    form[PlaceColumn::Lon] = "";
    EXPECT_EQ(NearestReference(ports, form), "");
}

// The edited file: a refused line stays exactly as it was, in its place; a
// place edited is written anew, a deleted one left out, a new one at the end.
TEST(PlaceRules, EditedFileKeepsRefusedLinesAndSavesWholeOrNotAtAll) {
    const PortResolver resolve = PortResolverIn(VARNOKEL_SHIPPED_DT);
    TempDir t;
    const std::string bad = "\x94\xE4,34,134,\x8D\x82\x8F\xBE,5,8,9,";  // CP932, ratio 9
    const std::string original = Header + "岩場,35,139.5,東京,10,12,1.1,\r\n" + bad + "\r\n" + "磯,34.3,134.05,37高松.td2,0,0,1,\r\n";
    WriteBytes(t.File(), original);
    PlacesEditing e = ReadPlacesForEditing(t.File(), resolve);
    ASSERT_TRUE(e.read);
    ASSERT_EQ(e.entries.size(), 2u);
    e.entries[1].form[PlaceColumn::Ratio] = "1.25";
    e.entries[0].form[PlaceColumn::Name] = "岩場2";
    const PlaceKeyChanges renamed = PlaceKeyChangesOf(e);
    EXPECT_EQ(renamed.renamed, (std::map<std::string, std::string>{{"place:岩場", "place:岩場2"}}));
    EXPECT_TRUE(renamed.deleted.empty());
    e.entries.erase(e.entries.begin());
    // Deleted is deleted only while no place has the name: a new place
    // given it takes the key over.
    EXPECT_TRUE(PlaceKeyChangesOf(e).renamed.empty());
    EXPECT_EQ(PlaceKeyChangesOf(e).deleted, std::vector<std::string>{"place:岩場"});
    e.entries.push_back(e.entries[0]);
    e.entries.back().line = -1;
    e.entries.back().form[PlaceColumn::Name] = "岩場";
    EXPECT_TRUE(PlaceKeyChangesOf(e).deleted.empty());
    e.entries.pop_back();
    PlaceEntry added;
    added.form = GoodForm();
    e.entries.push_back(added);
    std::string error;
    ASSERT_TRUE(SavePlaces(e, resolve, error)) << error;
    EXPECT_EQ(ReadBytes(t.File()), Header + bad + "\r\n" + "磯,34.3,134.05,37高松.td2,0,0,1.25,\r\n" +
                                       "城ヶ島の磯,35.13,139.61,油壺,5,8,1.02,\r\n");
    ASSERT_EQ(e.entries.size(), 2u);  // as the file now reads

    // A place that cannot be kept: nothing is written, and the reason says which.
    e.entries[0].form[PlaceColumn::HwMinutes] = "800";
    const std::string saved = ReadBytes(t.File());
    EXPECT_FALSE(SavePlaces(e, resolve, error));
    EXPECT_NE(error.find("「磯」の満潮時差：満潮時差が -720～720 分の整数ではありません"), std::string::npos) << error;
    e.entries[0].form[PlaceColumn::HwMinutes] = "0";
    // Another program changed the file meanwhile: it is not overwritten.
    WriteBytes(t.File(), saved + "手で足した,35,139,東京,0,0,1,\r\n");
    EXPECT_FALSE(SavePlaces(e, resolve, error));
    EXPECT_NE(error.find("ほかのプログラムで変更されました"), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(t.File()), saved + "手で足した,35,139,東京,0,0,1,\r\n");
}

TEST(PlaceRules, AFileThatCannotBeReadIsNeverOverwritten) {
    const PortResolver resolve = PortResolverIn(VARNOKEL_SHIPPED_DT);
    TempDir t;
    std::filesystem::create_directory(t.File());  // a folder in its place
    PlacesEditing e = ReadPlacesForEditing(t.File(), resolve);
    EXPECT_FALSE(e.read);
    e.entries.push_back({GoodForm(), false, -1});
    std::string error;
    EXPECT_FALSE(SavePlaces(e, resolve, error));
    EXPECT_NE(error.find("読み込めなかったので、上書きしません（ファイルではなくフォルダです）"), std::string::npos) << error;
    EXPECT_TRUE(std::filesystem::is_directory(t.File()));
}

TEST(PlaceRules, PreviewIsTheOneDayTablesWatersAtThePortAndThePlace) {
    const TideState base = Base();
    Place place;
    place.name = "磯";
    place.reference = "14油壺.td2";
    PlacePreview same, shifted;
    std::string why;
    const CalendarDate day{2026, 5, 3};
    ASSERT_TRUE(PreviewPlace(base, place, "14油壺.td2", day, same, why)) << why;
    // The port's own line is the monthly table's day.
    TideState st = base;
    st.PortFile = "14油壺.td2";
    ASSERT_EQ(LoadPortFile(st).status, PortLoadStatus::Loaded);
    TablePort port;
    std::vector<TableDay> days;
    ASSERT_TRUE(ComputeTableDays(st, day, 1, port, days));
    EXPECT_EQ(same.port, WatersText(days[0]));
    EXPECT_NE(same.port.find("満潮 "), std::string::npos);
    EXPECT_EQ(same.place, same.port);  // no corrections
    place.hwMinutes = place.lwMinutes = 60;
    ASSERT_TRUE(PreviewPlace(base, place, "14油壺.td2", day, shifted, why));
    EXPECT_EQ(shifted.port, same.port);
    EXPECT_NE(shifted.place, same.place);
    const std::string firstTime = days[0].tides[0].timeText;
    const int m = std::stoi(firstTime) * 60 + std::stoi(firstTime.substr(firstTime.find(':') + 1)) + 60;
    char later[16];
    std::snprintf(later, sizeof later, "%d:%02d", m / 60, m % 60);
    EXPECT_NE(shifted.place.find(later), std::string::npos) << shifted.place << " " << later;
    EXPECT_FALSE(PreviewPlace(base, place, "99どこにもない.td2", day, shifted, why));
}

// Observations made from the standard port's own waters moved by known
// corrections give those corrections back, each pair with its residuals.
TEST(PlaceRules, ObservationsGiveTheCorrectionsAndTheirResiduals) {
    const TideState base = Base();
    TideState st = base;
    st.PortFile = "14油壺.td2";
    ASSERT_EQ(LoadPortFile(st).status, PortLoadStatus::Loaded);
    TablePort port;
    std::vector<TableDay> days;
    ASSERT_TRUE(ComputeTableDays(st, {2026, 5, 3}, 2, port, days));
    std::string text = "日付,時刻,種類,潮位\n";
    for (const TableDay& d : days)
        for (const TideTurn& t : d.tides) {
            const int m = t.hour * 60 + t.minute + (t.high ? 12 : -7);
            if (m < 0 || m >= 1440) continue;
            char b[80];
            std::snprintf(b, sizeof b, "%04d-%02d-%02d,%d:%02d,%s,%.0f\n", d.date.year, d.date.month, d.date.day,
                          m / 60, m % 60, t.high ? "満潮" : "干潮", 30 + 1.5 * std::stod(t.heightText));
            text += b;
        }
    ObservationFit fit;
    std::string why;
    ASSERT_TRUE(FitObservations(base, "14油壺.td2", text, fit, why)) << why;
    EXPECT_EQ(fit.fit.hwMinutes, 12);
    EXPECT_EQ(fit.fit.lwMinutes, -7);
    EXPECT_NEAR(fit.ratio, 1.5, 0.01);
    EXPECT_EQ(fit.rows.size(), fit.fit.pairs.size());
    EXPECT_NE(fit.rows[0].find("残差"), std::string::npos);
    PlaceForm form = GoodForm();
    ApplyFit(fit, form);
    EXPECT_EQ(form[PlaceColumn::HwMinutes], "12");
    EXPECT_EQ(form[PlaceColumn::LwMinutes], "-7");
    const std::string& ratio = form[PlaceColumn::Ratio];  // to the thousandth, written short
    EXPECT_LE(ratio.size() - ratio.find('.') - 1, 3u) << ratio;
    EXPECT_EQ(FitSummary(fit).rfind("満潮時差 +12分　干潮時差 -7分　潮高比 1.5", 0), 0u) << FitSummary(fit);
    EXPECT_TRUE(CheckPlaceForm(form, PortResolverIn(VARNOKEL_SHIPPED_DT), {}).Ok());

    // Too few, and a line that is none: said, in Japanese first.
    EXPECT_FALSE(FitObservations(base, "14油壺.td2", "2026-05-03,6:12,満潮,180\n", fit, why));
    EXPECT_NE(why.find("満潮と干潮が 1 つ以上ずつ要ります"), std::string::npos) << why;
    EXPECT_FALSE(FitObservations(base, "14油壺.td2", "2026-05-03,6:12,大潮,180\n", fit, why));
    EXPECT_NE(why.find("実測値を読めません"), std::string::npos) << why;
    EXPECT_NE(why.find("line 1"), std::string::npos) << why;
}
