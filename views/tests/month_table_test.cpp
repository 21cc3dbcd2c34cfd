// The monthly tide table page: its rows against the command line's table of
// each day (on the recording surface and in a PDF's text), a busy day of
// Osaka, a month across the year end, fitting any page, the colours, and a
// reviewed picture.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdlib>
#include <map>

#include "month_pages.h"
#include "month_table.h"
#include "portfile.h"
#include "test_support.h"

namespace varnokel::test {
namespace {

// Root of the test data, from a build definition; every port file and golden picture below is
// looked up under it.
const QString DataDir = QString::fromUtf8(VARNOKEL_VIEWS_TEST_DATA);
const QString Cli = QString::fromUtf8(VARNOKEL_CLI_PATH);

// Returns a state loaded from a port file in the test data folder, its DataDir and PortFile set
// from the path's two halves. The load is checked with EXPECT, not ASSERT, so a failed load still
// returns the state and the calling test goes on to fail in its own checks.
TideState LoadedPort(const std::string& file) {
    TideState st;
    InitTideState(st);
    const std::filesystem::path path = std::filesystem::path(VARNOKEL_VIEWS_TEST_DATA) / file;
    st.DataDir = path.parent_path().string();
    st.PortFile = path.filename().string();
    EXPECT_EQ(LoadPortFileAt(st, path).status, PortLoadStatus::Loaded);
    return st;
}

// Runs a program and waits at most 120000 ms (two minutes); on a timeout it returns false and
// leaves out and err untouched. Standard output is kept even when the program fails, but only a
// normal exit with code 0 counts as success.
bool RunTool(const QString& program, const QStringList& args, QByteArray* out, QString* err = nullptr) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000)) return false;
    *out = p.readAllStandardOutput();
    if (err) *err = QString::fromUtf8(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// `varnokel-cli table PORT FIRST DAYS --json`: the days.
QJsonArray TableJson(const std::string& file, const QString& first, int days) {
    // The JSON table's "days" array. If the tool prints no valid JSON, the parsed document is null
    // and the array comes back empty, so the callers' size checks catch it.
    QByteArray out;
    QString err;
    EXPECT_TRUE(RunTool(Cli, {"table", DataDir + "/" + QString::fromStdString(file), first, QString::number(days), "--json"},
                    &out, &err))
        << err.toStdString();
    return QJsonDocument::fromJson(out).object()["days"].toArray();
}

// What follows the label of a panel line ("日　　出  4:25" gives "4:25").
std::string PanelValue(const QJsonValue& line) {
    // With no space in the line, rfind gives npos, npos + 1 wraps to 0, and the whole text is
    // returned.
    const std::string s = line.toString().toStdString();
    return s.substr(s.rfind(' ') + 1);
}

// One high or low water: time and height are the texts of its table line, exact and hours the
// numbers JSON gives for it.
struct JsonTide {
    std::string time, height;
    double exact;  // cm
    double hours;  // from 0 h of the day
};
// Reads a day's "tides". Each text must split into a time and a height, and chop(2) drops the
// two-letter unit, so "123cm" gives "123". A missing part comes out empty through value() rather
// than failing.
std::vector<JsonTide> Tides(const QJsonObject& day) {
    std::vector<JsonTide> out;
    for (const QJsonValue& t : day["tides"].toArray()) {
        // "  5:07     123cm"
        const QStringList parts = t.toObject()["text"].toString().split(' ', Qt::SkipEmptyParts);
        EXPECT_EQ(parts.size(), 2);
        QString h = parts.value(1);
        h.chop(2);
        out.push_back({parts.value(0).toStdString(), h.toStdString(), t.toObject()["height"].toDouble(),
                       t.toObject()["time"].toDouble()});
    }
    return out;
}

// The name of a tide column: kind H or L, slot, t (time) or h (height).
std::string Slot(char kind, int slot, char part) {
    // Slot('H', 0, 't') gives "H0t", and Slot('L', 2, 'h') gives "L2h".
    std::string s(1, kind);
    s += std::to_string(slot);
    s += part;
    return s;
}

// The texts drawn in a row, by column.
struct RowTexts {
    std::map<std::string, std::vector<const DrawOp*>> byColumn;
    // A missing or doubled column gives a marker text instead of a crash, so a failing EXPECT_EQ
    // names the column.
    std::string One(const std::string& column) const {
        auto it = byColumn.find(column);
        if (it == byColumn.end() || it->second.size() != 1) return std::string("<").append(column).append(" missing or doubled>");
        return it->second[0]->text;
    }
};

// Sorts the surface's texts into the named columns of one row. A text belongs to the row if its y1
// lies in [top, top + rowHeight); the bound is half-open, so a text on the line between rows goes
// to the lower one. Overlapping columns would each get the text.
RowTexts TextsOfRow(const RecordingSurface& s, const MonthTableLayout& L, int row) {
    RowTexts r;
    const double top = L.RowTop(row), bottom = top + L.rowHeight;
    std::vector<std::pair<std::string, MonthTableLayout::Column>> cols = {
        {"date", L.date},       {"weekday", L.weekday}, {"lunar", L.lunar},       {"kind", L.kind},
        {"age", L.age},
        {"sunrise", L.sunrise}, {"sunset", L.sunset},   {"moonrise", L.moonrise}, {"moonset", L.moonset}};
    for (int i = 0; i < L.highSlots; ++i) {
        cols.push_back({Slot('H', i, 't'), L.highTime[i]});
        cols.push_back({Slot('H', i, 'h'), L.highHeight[i]});
    }
    for (int i = 0; i < L.lowSlots; ++i) {
        cols.push_back({Slot('L', i, 't'), L.lowTime[i]});
        cols.push_back({Slot('L', i, 'h'), L.lowHeight[i]});
    }
    for (const DrawOp& op : s.Ops()) {
        // Only texts within this row's band are looked at; lines and boxes are skipped.
        if (op.kind != DrawOp::Text || op.y1 < top || op.y1 >= bottom) continue;
        bool placed = false;
        for (const auto& [name, c] : cols) {
            // A text belongs to the column it starts in and ends in.
            const double right = op.x1 + RecordingSurface::ModelWidth(op.text, op.fontSize);
            // Width comes from the recording surface's model, not from the font. The 1e-6 lets a
            // text ending exactly on the column line still count as inside.
            if (op.x1 >= c.left && right <= c.right + 1e-6) {
                r.byColumn[name].push_back(&op);
                placed = true;
            }
        }
        EXPECT_TRUE(placed) << "row " << row << ": \"" << op.text << "\" crosses a column line";
    }
    return r;
}

// name gives the test its name and, for the Osaka case, switches on the check at the end.
struct MonthCase {
    const char* name;
    const char* file;
    int16_t year, month;
};
class MonthTableRows : public ::testing::TestWithParam<MonthCase> {};

// Compares each row of the drawn month with the CLI's table of that day: date, weekday, tide kind,
// old-calendar date, moon age, sun and moon times, and every tide in exactly one slot.
TEST_P(MonthTableRows, EqualTheTableOfEachDay) {
    const MonthCase c = GetParam();
    const TideState st = LoadedPort(c.file);
    const int days = MonthLength(c.year, c.month);
    // The month is zero-padded, so 2024 and 6 give "2024-06-01".
    const QJsonArray json = TableJson(c.file, QString("%1-%2-01").arg(c.year).arg(c.month, 2, 10, QChar('0')), days);
    ASSERT_EQ(json.size(), days);

    RecordingSurface page;
    // The last argument 1 is the flag that the colour tests below show as black on paper.
    ASSERT_TRUE(DrawMonthTable(st, page, c.year, c.month, MonthPageWidthTwips, MonthPageHeightTwips, 1));
    TablePort port;
    std::vector<TableDay> computed;
    // The layout is rebuilt from the slot counts of the computed days; the row checks depend on it
    // having the drawn page's columns.
    ASSERT_TRUE(ComputeTableDays(st, {c.year, c.month, 1}, days, port, computed));
    int highSlots, lowSlots;
    MonthSlots(computed, highSlots, lowSlots);
    const MonthTableLayout L = MonthTableLayoutFor(MonthPageWidthTwips, MonthPageHeightTwips, highSlots, lowSlots);

    // Every high and low water of the month in time order, for the
    // neighbours' test below.
    std::vector<JsonTide> month;
    // Each tide's hours are moved onto a month-wide clock: a 5.12 h tide on the third day becomes
    // 53.12 h.
    for (int i = 0; i < days; ++i)
        for (JsonTide t : Tides(json[i].toObject())) {
            t.hours += 24.0 * i;
            month.push_back(t);
        }
    // monthIndex advances once per tide of each day in the loop below, so month[monthIndex] is
    // always the tide being checked.
    size_t monthIndex = 0;
    int busiest = 0;
    for (int i = 0; i < days; ++i) {
        SCOPED_TRACE(i + 1);
        const QJsonObject day = json[i].toObject();
        const RowTexts row = TextsOfRow(page, L, i);
        EXPECT_EQ(row.One("date"), std::to_string(i + 1));
        EXPECT_EQ(row.One("weekday"), day["weekday"].toString().toStdString());
        EXPECT_EQ(row.One("kind"), day["tide_kind"].toString().toStdString());
        // The old-calendar date as table --json gives it, "m/d" ("閏m/d").
        const QJsonObject lunar = day["lunar_date"].toObject();
        ASSERT_FALSE(lunar.isEmpty());
        EXPECT_EQ(row.One("lunar"), std::string(lunar["leap"].toBool() ? "閏" : "") +
                                        std::to_string(lunar["month"].toInt()) + "/" +
                                        std::to_string(lunar["day"].toInt()));
        const QJsonArray sun = day["panel"].toObject()["sun"].toArray();
        const QJsonArray moon = day["panel"].toObject()["moon"].toArray();
        EXPECT_EQ(row.One("age"), PanelValue(moon[3]));
        EXPECT_EQ(row.One("sunrise"), PanelValue(sun[2]));
        EXPECT_EQ(row.One("sunset"), PanelValue(sun[4]));
        EXPECT_EQ(row.One("moonrise"), PanelValue(moon[0]));
        EXPECT_EQ(row.One("moonset"), PanelValue(moon[2]));

        // Each high and low water of the day once, time and height side by
        // side in one slot; highs stand above the waters next to them.
        const std::vector<JsonTide> tides = Tides(day);
        // The most tides on one day, checked for the Osaka case at the end.
        busiest = std::max(busiest, static_cast<int>(tides.size()));
        size_t found = 0;
        for (const JsonTide& t : tides) {
            int hits = 0;
            for (const char* kind : {"H", "L"})
                for (int n = 0; n < (kind[0] == 'H' ? L.highSlots : L.lowSlots); ++n) {
                    // Slots with no text in this row are skipped here, so One's marker never
                    // counts as a mismatch.
                    if (!row.byColumn.count(Slot(kind[0], n, 't'))) continue;
                    // A slot matches only when both its time and its height texts equal the
                    // JSON's.
                    if (row.One(Slot(kind[0], n, 't')) != t.time || row.One(Slot(kind[0], n, 'h')) != t.height) continue;
                    ++hits;
                    // Against the waters an hour or more away: the pairs of
                    // a flat stand lie minutes apart, their heights within
                    // the interpolation's error.
                    const JsonTide& self = month[monthIndex];
                    // At the month's first tide, monthIndex - 1 wraps to the largest size_t and is
                    // skipped by the size check, as the last tide's + 1 is.
                    for (size_t j : {monthIndex - 1, monthIndex + 1}) {
                        if (j >= month.size() || std::abs(month[j].hours - self.hours) < 1) continue;
                        const double neighbour = month[j].exact;
                        if (kind[0] == 'H') {
                            EXPECT_GT(t.exact, neighbour) << t.time << " is listed as a high water";
                        } else {
                            EXPECT_LT(t.exact, neighbour) << t.time << " is listed as a low water";
                        }
                    }
                }
            // Zero hits means the tide is missing; two mean it shows in two slots, for instance
            // under both high and low.
            EXPECT_EQ(hits, 1) << t.time << " " << t.height;
            found += hits == 1;
            ++monthIndex;
        }
        // Every text in the H and L columns is counted. Each tide gives two, its time and its
        // height, so anything beyond that is a stray text.
        size_t cells = 0;
        for (const auto& [name, ops] : row.byColumn)
            if (name[0] == 'H' || name[0] == 'L') cells += ops.size();
        EXPECT_EQ(cells, 2 * tides.size()) << "texts in the tide columns";
        EXPECT_EQ(found, tides.size());
    }
    // Only the Osaka case must have a day with five or more waters; this makes sure the busy
    // layout is really exercised.
    if (std::string(c.name) == "OsakaDoubleLows") {
        EXPECT_GE(busiest, 5);
    }
}

// Each case is named by its name field, as in EqualTheTableOfEachDay/OsakaDoubleLows.
INSTANTIATE_TEST_SUITE_P(Months, MonthTableRows,
                         ::testing::Values(MonthCase{"TokyoJune", "13東京.td2", 2024, 6},
                                           MonthCase{"OsakaDoubleLows", "27大阪.td2", 2024, 10},
                                           MonthCase{"TokyoFebruaryLeap", "13東京.td2", 2024, 2}),
                         [](const ::testing::TestParamInfo<MonthCase>& p) { return std::string(p.param.name); });

// Checks the fixed texts of the page, and that every text on it is drawn in the Gothic face.
TEST(MonthTable, TitleInfoDatumAndFooter) {
    RecordingSurface page;
    ASSERT_TRUE(DrawMonthTable(LoadedPort("13東京.td2"), page, 2024, 6, MonthPageWidthTwips, MonthPageHeightTwips, 1));
    EXPECT_NE(page.FindText("【 東京 】 月間潮汐表   2024年6月"), nullptr);
    // The degree sign is °, which copies out of a PDF as a degree sign.
    EXPECT_NE(page.FindText("35ﾟ39'N　139ﾟ46'E   使用時 JST"), nullptr);
    EXPECT_NE(page.FindText("潮位は潮位表基準面上の高さ (cm)"), nullptr);
    EXPECT_NE(page.FindText(MonthTableSourceText), nullptr);
    EXPECT_NE(page.FindText("航海の用に供するものではありません"), nullptr);
    for (const DrawOp& op : page.OpsOf(DrawOp::Text)) EXPECT_EQ(op.fontName, GothicFace) << op.text;
}

TEST(MonthTable, HolidaysInTheSundayColourAndNamedUnderTheTable) {
    const TideState st = LoadedPort("13東京.td2");
    // Flag 0 gives the screen colours and flag 1 the black of paper; both are checked on the same
    // month.
    for (int16_t flag : {int16_t{0}, int16_t{1}}) {
        RecordingSurface page;
        ASSERT_TRUE(DrawMonthTable(st, page, 2024, 5, MonthPageWidthTwips, MonthPageHeightTwips, flag));
        // The two-and-two slot layout is assumed for May. Row indices start at 0, so row 1 is 2
        // May.
        const MonthTableLayout L = MonthTableLayoutFor(MonthPageWidthTwips, MonthPageHeightTwips, 2, 2);
        // 2024-05-02 Thursday; 03 Friday 憲法記念日; 04 Saturday みどりの日; 05
        // Sunday こどもの日; 06 Monday 休日 (substitute); 07 Tuesday.
        const std::pair<int, uint32_t> rows[] = {{1, 0u},
                                                 {2, MonthSundayColour},
                                                 {3, MonthSundayColour},
                                                 {4, MonthSundayColour},
                                                 {5, MonthSundayColour},
                                                 {6, 0u}};
        for (const auto& [row, screenColour] : rows) {
            const RowTexts texts = TextsOfRow(page, L, row);
            // With the flag set every date and weekday is black, holiday or not.
            const uint32_t want = flag ? 0u : screenColour;
            EXPECT_EQ(texts.byColumn.at("date")[0]->colour, want) << row;
            EXPECT_EQ(texts.byColumn.at("weekday")[0]->colour, want) << row;
        }
        const DrawOp* note = page.FindText("祝日・休日　3日 憲法記念日、4日 みどりの日、5日 こどもの日、6日 休日");
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->colour, 0u);
        // Under the last row, above the source line, inside the table's width.
        const DrawOp* source = page.FindText(MonthTableSourceText);
        ASSERT_NE(source, nullptr);
        // RowTop(31), one past the last index of a 31-day month, stands for the line under the
        // table.
        EXPECT_GT(note->y1, L.RowTop(31));
        EXPECT_LT(note->y1, source->y1);
        EXPECT_LE(note->x1 + RecordingSurface::ModelWidth(note->text, note->fontSize), L.tableRight + 1);
    }
    // June 2024 has no holiday, and no note.
    RecordingSurface june;
    ASSERT_TRUE(DrawMonthTable(st, june, 2024, 6, MonthPageWidthTwips, MonthPageHeightTwips, 0));
    for (const std::string& text : june.Texts()) EXPECT_EQ(text.find("祝日"), std::string::npos) << text;
    // No holidays, no note: an empty list gives an empty string.
    EXPECT_EQ(MonthHolidayNote({}), "");
}

TEST(MonthTable, CentredOnThePageWithRoomBeforeTheTimes) {
    const TideState st = LoadedPort("13東京.td2");
    RecordingSurface page;
    // A month of 31 days, whose rows fill the table.
    ASSERT_TRUE(DrawMonthTable(st, page, 2024, 5, MonthPageWidthTwips, MonthPageHeightTwips, 1));
    const DrawOp* title = page.FindText("【 東京 】 月間潮汐表   2024年5月");
    const DrawOp* warning = page.FindText(MonthTableWarningText);
    ASSERT_NE(title, nullptr);
    ASSERT_NE(warning, nullptr);
    // fontSize * 20 turns points into twips, so below is the room between the warning line's
    // bottom and the page's foot.
    const double above = title->y1, below = MonthPageHeightTwips - (warning->y1 + warning->fontSize * 20);
    EXPECT_GT(above, 500);  // it began at the top margin (300) before
    // The space over the title and under the warning must agree within 300 twips.
    EXPECT_NEAR(above, below, 300) << above << " above, " << below << " below";

    // Five-character times keep a little room before their cell's left line.
    const MonthTableLayout L = MonthTableLayoutFor(MonthPageWidthTwips, MonthPageHeightTwips, 2, 2);
    int fiveCharacterTimes = 0;
    for (int row = 0; row < 31; ++row) {
        const RowTexts texts = TextsOfRow(page, L, row);
        for (int slot = 0; slot < 2; ++slot)
            for (char kind : {'H', 'L'}) {
                const auto it = texts.byColumn.find(Slot(kind, slot, 't'));
                if (it == texts.byColumn.end() || it->second[0]->text.size() != 5) continue;
                ++fiveCharacterTimes;
                const auto& column = kind == 'H' ? L.highTime[slot] : L.lowTime[slot];
                // A five-character time such as "12:34" must start at least 50 twips inside its
                // cell's left line.
                EXPECT_GE(it->second[0]->x1 - column.left, 50) << it->second[0]->text;
            }
    }
    // More than 20 such times must be seen, or the check above would pass without being run.
    EXPECT_GT(fiveCharacterTimes, 20);
}

TEST(MonthTable, WeekendColoursOnTheScreenBlackOnPaper) {
    const TideState st = LoadedPort("13東京.td2");
    for (int16_t flag : {int16_t{0}, int16_t{1}}) {
        RecordingSurface page;
        ASSERT_TRUE(DrawMonthTable(st, page, 2024, 6, MonthPageWidthTwips, MonthPageHeightTwips, flag));
        const MonthTableLayout L = MonthTableLayoutFor(MonthPageWidthTwips, MonthPageHeightTwips, 2, 2);
        // 2024-06-01 is a Saturday, 06-02 a Sunday, 06-03 a Monday.
        const uint32_t want[3] = {flag ? 0u : MonthSaturdayColour, flag ? 0u : MonthSundayColour, 0};
        for (int i = 0; i < 3; ++i) {
            const RowTexts row = TextsOfRow(page, L, i);
            ASSERT_EQ(row.byColumn.at("date").size(), 1u);
            EXPECT_EQ(row.byColumn.at("date")[0]->colour, want[i]) << i;
            EXPECT_EQ(row.byColumn.at("weekday")[0]->colour, want[i]) << i;
            EXPECT_EQ(row.byColumn.at("kind")[0]->colour, 0u) << i;
        }
        for (const DrawOp& op : page.Ops()) {
            if (flag != 1 || (op.kind != DrawOp::Text && op.kind != DrawOp::Line)) continue;
            // Paper: black texts, black or grey lines.
            const uint32_t r = op.colour >> 16, g = (op.colour >> 8) & 0xFF, b = op.colour & 0xFF;
            EXPECT_TRUE(r == g && g == b) << op.text;
        }
        // The first filled box is the page ground: light grey on paper, white on the screen.
        EXPECT_EQ(page.OpsOf(DrawOp::FilledBox).front().colour, flag ? 0xE8E8E8u : 0xFFFFFFu);
    }
}

// A page size in twips; the A4 case uses the same constants as the other tests.
struct PageCase {
    const char* name;
    double width, height;
};
class MonthTablePage : public ::testing::TestWithParam<PageCase> {};

TEST_P(MonthTablePage, EverythingLiesOnThePage) {
    const PageCase c = GetParam();
    RecordingSurface page;
    // Osaka's October needs three high and three low water columns.
    ASSERT_TRUE(DrawMonthTable(LoadedPort("27大阪.td2"), page, 2024, 10, c.width, c.height, 1));
    size_t texts = 0;
    for (const DrawOp& op : page.Ops()) {
        if (op.kind == DrawOp::Text) {
            ++texts;
            EXPECT_GE(op.x1, 0) << op.text;
            EXPECT_LE(op.x1 + RecordingSurface::ModelWidth(op.text, op.fontSize), c.width + 1) << op.text;
            // A text's bottom is y1 plus its size in twips; one twip is allowed over each edge.
            EXPECT_LE(op.y1 + op.fontSize * 20, c.height + 1) << op.text;
        } else if (op.kind == DrawOp::Line || op.kind == DrawOp::Box) {
            // Lines and boxes are checked by both ends on both axes.
            for (double x : {op.x1, op.x2}) EXPECT_TRUE(x >= 0 && x <= c.width + 1);
            for (double y : {op.y1, op.y2}) EXPECT_TRUE(y >= 0 && y <= c.height + 1);
        }
    }
    // More than ten texts per day of a 31-day month, so the page really holds its table.
    EXPECT_GT(texts, 31u * 10);
}

INSTANTIATE_TEST_SUITE_P(Pages, MonthTablePage,
                         ::testing::Values(PageCase{"A4", MonthPageWidthTwips, MonthPageHeightTwips},
                                           PageCase{"A5", 8000, 11500}, PageCase{"A4Landscape", 16438, 11506},
                                           PageCase{"Letter", 11950, 15560}),
                         [](const ::testing::TestParamInfo<PageCase>& p) { return std::string(p.param.name); });

// A state with no port and a month 13 are refused, and nothing is recorded for either.
TEST(MonthTable, NothingWithoutAPortOrAMonth) {
    TideState none;
    InitTideState(none);
    RecordingSurface page;
    EXPECT_FALSE(DrawMonthTable(none, page, 2024, 6, MonthPageWidthTwips, MonthPageHeightTwips, 1));
    EXPECT_FALSE(DrawMonthTable(LoadedPort("13東京.td2"), page, 2024, 13, MonthPageWidthTwips, MonthPageHeightTwips, 1));
    EXPECT_TRUE(page.Ops().empty());
    EXPECT_TRUE(MonthTableImage(none, 2024, 6).isNull());
    std::string error;
    // A writer aimed at a folder that does not exist makes printing fail and fill in the error.
    QPdfWriter writer(QString("/nonexistent-folder/x.pdf"));
    EXPECT_FALSE(PrintMonthTables(LoadedPort("13東京.td2"), &writer, 2024, 6, 1, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(PrintMonthTables(none, &writer, 2024, 6, 1, &error));
    // Months past the calendar are refused before a page goes out.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    // Two months from December 9999 run past the calendar; the empty buffer shows that no PDF
    // bytes were written.
    EXPECT_FALSE(PrintMonthTables(LoadedPort("13東京.td2"), &pdf, 9999, 12, 2, &error));
    EXPECT_TRUE(bytes.isEmpty());
}

// A PDF of December and January: each page's rows in its text equal the
// table of each day.
TEST(MonthTablePdf, AcrossTheYearEndItsTextHoldsTheRows) {
    // The PDF test needs pdftotext on the path and is skipped without it.
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    QTemporaryDir dir;
    const QString pdf = dir.filePath("months.pdf");
    QByteArray out;
    QString err;
    ASSERT_TRUE(RunTool(Cli, {"month-table", DataDir + "/13東京.td2", "2024-12", "--months", "2", "--out", pdf}, &out, &err))
        << err.toStdString();
    // 62 days are the 31 of December and the 31 of January.
    const QJsonArray json = TableJson("13東京.td2", "2024-12-01", 62);
    ASSERT_EQ(json.size(), 62);
    for (int pageNo = 1; pageNo <= 2; ++pageNo) {
        SCOPED_TRACE(pageNo);
        // -f and -l limit the text to one page, -layout keeps each row on one line, and "-" sends
        // it to standard output.
        ASSERT_TRUE(RunTool(pdftotext, {"-layout", "-f", QString::number(pageNo), "-l", QString::number(pageNo), pdf, "-"},
                        &out));
        const QString text = QString::fromUtf8(out);
        EXPECT_TRUE(text.contains(pageNo == 1 ? "2024年12月" : "2025年1月"));
        EXPECT_TRUE(text.contains("航海の用に供するものではありません"));
        // Rows: day, weekday, 旧暦, 潮名, age, time-height pairs, four event times.
        int rows = 0;
        for (const QString& line : text.split('\n')) {
            const QStringList f = line.split(' ', Qt::SkipEmptyParts);
            bool isDay = false;
            const int dayNo = f.value(0).toInt(&isDay);
            // A row is a line whose first field is a plain day number from 1 to 31 (so "01" is
            // refused) and that has at least nine fields: day, weekday, old-calendar date, kind,
            // age and the four sun and moon times.
            if (!isDay || f.size() < 9 || dayNo < 1 || dayNo > 31 || f[0] != QString::number(dayNo)) continue;
            ++rows;
            // Paging by 31 works because December has 31 days, so January's first day is index 31.
            const QJsonObject day = json[(pageNo - 1) * 31 + dayNo - 1].toObject();
            SCOPED_TRACE(line.toStdString());
            EXPECT_EQ(f[1], day["weekday"].toString());
            const QJsonObject lunar = day["lunar_date"].toObject();
            EXPECT_EQ(f[2], QString("%1%2/%3")
                                .arg(lunar["leap"].toBool() ? "閏" : "")
                                .arg(lunar["month"].toInt())
                                .arg(lunar["day"].toInt()));
            EXPECT_EQ(f[3], day["tide_kind"].toString());
            const QJsonArray sun = day["panel"].toObject()["sun"].toArray();
            const QJsonArray moon = day["panel"].toObject()["moon"].toArray();
            EXPECT_EQ(f[4].toStdString(), PanelValue(moon[3]));
            const int n = static_cast<int>(f.size());
            EXPECT_EQ(f[n - 4].toStdString(), PanelValue(sun[2]));
            EXPECT_EQ(f[n - 3].toStdString(), PanelValue(sun[4]));
            EXPECT_EQ(f[n - 2].toStdString(), PanelValue(moon[0]));
            EXPECT_EQ(f[n - 1].toStdString(), PanelValue(moon[2]));
            std::multiset<std::pair<std::string, std::string>> shown, want;
            // Fields between the age and the last four times are taken as time and height pairs; a
            // 17:39 190 pair goes in as ("17:39", "190").
            for (int i = 5; i + 1 < n - 4; i += 2) shown.insert({f[i].toStdString(), f[i + 1].toStdString()});
            for (const JsonTide& t : Tides(day)) want.insert({t.time, t.height});
            EXPECT_EQ(shown, want);
            // An odd count would leave a time without its height.
            EXPECT_EQ((n - 9) % 2, 0);
        }
        // Both months have 31 days, so each page must show 31 rows.
        EXPECT_EQ(rows, 31);
    }
}

// The picture of a month against a reviewed one: June 2024, and May 2024
// with its holidays in red and named under the table. VARNOKEL_UPDATE_GOLDEN=1
// writes new ones (look at them before committing).
struct MonthGolden : ::testing::TestWithParam<std::pair<const char*, const char*>> {};

// Draws a month to PNG through the CLI and compares it with a reviewed picture in the test data.
TEST_P(MonthGolden, PictureOfAMonth) {
    const auto [month, goldenName] = GetParam();
    QTemporaryDir dir;
    // The folder is kept so a failing picture can be looked at; it is removed below only when the
    // test passes.
    dir.setAutoRemove(false);
    const QString png = dir.filePath("month.png");
    QByteArray out;
    QString err;
    ASSERT_TRUE(RunTool(Cli, {"month-table", DataDir + "/13東京.td2", month, "--out", png}, &out, &err))
        << err.toStdString();
    const QImage actual(png);
    const QString golden = DataDir + "/" + goldenName;
    // In update mode the new picture replaces the golden one and nothing is compared.
    if (std::getenv("VARNOKEL_UPDATE_GOLDEN")) {
        ASSERT_TRUE(actual.save(golden, "PNG"));
        return;
    }
    const QImage expected(golden);
    ASSERT_FALSE(expected.isNull()) << "missing " << golden.toStdString();
    ASSERT_EQ(actual.size(), expected.size());
    // Both pictures go to one format so their pixels compare channel by channel.
    const QImage a = actual.convertToFormat(QImage::Format_RGB32), b = expected.convertToFormat(QImage::Format_RGB32);
    long differ = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // A pixel counts as different when any channel is off by more than 64 of 255.
            if (std::abs(qRed(p) - qRed(q)) > 64 || std::abs(qGreen(p) - qGreen(q)) > 64 ||
                std::abs(qBlue(p) - qBlue(q)) > 64)
                ++differ;
        }
    // At most 0.3 % of the pixels may differ: for a 1000 × 1400 picture that is 4200 pixels.
    const double share = static_cast<double>(differ) / (static_cast<double>(a.width()) * a.height());
    EXPECT_LE(share, 0.003) << share * 100 << "% of the pixels differ; see " << png.toStdString();
    if (share <= 0.003) QDir(dir.path()).removeRecursively();
}

// Each case is named from its month: "2024-06".substr(5) gives "06", so the test is Month06.
INSTANTIATE_TEST_SUITE_P(Months, MonthGolden,
                         ::testing::Values(std::pair{"2024-06", "golden_month_table.png"},
                                           std::pair{"2024-05", "golden_month_table_holidays.png"}),
                         [](const auto& p) { return std::string("Month") + std::string(p.param.first).substr(5); });

}  // namespace
}  // namespace varnokel::test
