// 自分の場所の登録と編集 in the real window, driven through its menus, keys
// and pointer: a place made from a click on the map is listed, shown and
// written; each bad field says why and Save waits; 実測から求める fills the
// corrections; a refused line stays in the file byte for byte; a file that
// cannot be read or written is never overwritten.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QTest>
#include <cmath>

#include "map_window.h"
#include "place.h"
#include "place_dialog.h"
#include "port_search_dialog.h"
#include "recording_surface.h"
#include "window_fixture.h"

namespace varnokel {
namespace {

using test::Program;
using test::ProgramFolder;
using test::ReadBytes;
using test::WriteBytes;

const std::string Header = "\xEF\xBB\xBF名前,緯度,経度,基準港,満潮時差,干潮時差,潮高比,平均水面\r\n";

QAction* Item(QMenu* menu, const QString& caption) {
    for (QAction* a : menu ? menu->actions() : QList<QAction*>{})
        if (a->text() == caption) return a;
    return nullptr;
}

QMenu* MyPlaces(Program& p) { return p.w().PortMenu()->findChild<QMenu*>("mnuMYPLACES"); }

PlaceDialog* OpenEditor(Program& p) {
    QAction* edit = p.w().Action("mnuMYPLACESEDIT");
    if (!edit) edit = p.w().PortMenu()->findChild<QAction*>("mnuMYPLACESEDIT");
    EXPECT_NE(edit, nullptr);
    if (!edit) return nullptr;
    EXPECT_EQ(edit->text(), "自分の場所の登録と編集(&E)...");
    edit->trigger();
    auto* dialog = p.w().findChild<PlaceDialog*>("frmMYPLACES");
    if (dialog) (void)QTest::qWaitForWindowExposed(dialog);
    return dialog;
}

// Replaces a field's text as the user does: all selected, then typed (the
// plain keys for ASCII, as an input method commits the text otherwise).
void Type(QLineEdit* field, const QString& text) {
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
    bool ascii = true;
    for (QChar c : text) ascii = ascii && c.unicode() < 0x80;
    if (text.isEmpty()) {
        QTest::keyClick(field, Qt::Key_Delete);
    } else if (ascii) {
        QTest::keyClicks(field, text);
    } else {
        QInputMethodEvent e;
        e.setCommitString(text);
        QApplication::sendEvent(field, &e);
    }
}

// The texts of the one-day view as the window's state draws it now.
std::vector<std::string> OneDayTexts(Program& p) {
    TideState st = p.st;
    RecordingSurface graph, moon, table;
    OneDayPanels panels;
    ViewTargets targets;
    targets.graph = &graph;
    targets.moon = &moon;
    targets.table = &table;
    targets.panels = &panels;
    EXPECT_EQ(TideRefresh(st, 0, p.w().Fields(), targets), RefreshResult::Drawn);
    return graph.Texts();
}

TEST(PlaceWindow, ASpotOnTheMapBecomesAPlaceSeenEverywhere) {
    ProgramFolder folder;
    Program p(folder);
    p.w().SetFields({"2026", "05", "03"});
    p.w().Action("mnuPORTMAP")->trigger();
    auto* map = p.w().findChild<MapWindow*>("frmMAP");
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(map));
    (void)map->Canvas()->grab();
    // A click on the sea, far from the ports.
    const QPoint sea(30, map->Canvas()->height() - 40);
    double lat, lon;
    MapProjection(map->Canvas()->View(), map->Canvas()->width() * 15.0, map->Canvas()->height() * 15.0)
        .ToEarth(sea.x() * 15.0, sea.y() * 15.0, lat, lon);
    QTest::mouseClick(map->Canvas(), Qt::LeftButton, {}, sea);
    ASSERT_TRUE(map->PlaceButton()->isVisible());
    QTest::mouseClick(map->PlaceButton(), Qt::LeftButton);

    auto* dialog = p.w().findChild<PlaceDialog*>("frmMYPLACES");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    // The menu item while it is open: the same dialog, one editing of the file.
    p.w().findChild<QAction*>("mnuMYPLACESEDIT")->trigger();
    EXPECT_EQ(p.w().findChildren<PlaceDialog*>().size(), 1);
    // The position is the spot's, the standard port the nearest.
    EXPECT_NEAR(dialog->Field(PlaceColumn::Lat)->text().toDouble(), lat, 1e-5);
    EXPECT_NEAR(dialog->Field(PlaceColumn::Lon)->text().toDouble(), lon, 1e-5);
    const auto near = NearestPorts(map->Map().Ports(), lat, lon, 1);
    ASSERT_EQ(near.size(), 1u);
    const std::string reference = map->Map().Ports()[near[0].index].fileName;
    EXPECT_EQ(dialog->ReferenceBox()->currentData().toString().toStdString(), reference);
    // No name yet: the field says so and Save waits.
    EXPECT_EQ(dialog->Problem(PlaceColumn::Name)->text(), "名前が空です");
    EXPECT_FALSE(dialog->SaveButton()->isEnabled());
    Type(dialog->Field(PlaceColumn::Name), "沖の磯");
    EXPECT_TRUE(dialog->Problem(PlaceColumn::Name)->isHidden());
    ASSERT_TRUE(dialog->SaveButton()->isEnabled()) << dialog->Status()->text().toStdString();
    EXPECT_TRUE(dialog->PlacePreviewLabel()->text().startsWith("この場所：満潮 ") ||
                dialog->PlacePreviewLabel()->text().startsWith("この場所：干潮 "))
        << dialog->PlacePreviewLabel()->text().toStdString();
    QTest::mouseClick(dialog->SaveButton(), Qt::LeftButton);
    EXPECT_TRUE(p.warnings.empty());

    // On disk at once, and in 場所 → 自分の場所 and on the map.
    const std::string line = "沖の磯," + dialog->Field(PlaceColumn::Lat)->text().toStdString() + "," +
                             dialog->Field(PlaceColumn::Lon)->text().toStdString() + "," + reference + ",0,0,1,\r\n";
    EXPECT_EQ(ReadBytes(folder.dir / "myplaces.csv"), Header + line);
    ASSERT_EQ(map->Map().Marks().size(), 1u);
    EXPECT_EQ(map->Map().Marks()[0].name, "沖の磯");
    dialog->close();
    EXPECT_TRUE(p.questions.empty());  // all saved: no question
    // The mark on the map opens the place.
    (void)map->Canvas()->grab();
    double mx, my;
    MapProjection(map->Canvas()->View(), map->Canvas()->width() * 15.0, map->Canvas()->height() * 15.0)
        .ToPicture(map->Map().Marks()[0].lat, map->Map().Marks()[0].lon, mx, my);
    QTest::mouseClick(map->Canvas(), Qt::LeftButton, {},
                      QPoint(static_cast<int>(std::lround(mx / 15)), static_cast<int>(std::lround(my / 15))));
    EXPECT_EQ(p.st.PortFile, "place:沖の磯");
    p.w().ChoosePort(13, "東京");
    EXPECT_FALSE(p.st.Place.active);
    QAction* item = Item(MyPlaces(p), QString::fromStdString("沖の磯（" + PortNameOf(reference) + "）"));
    ASSERT_NE(item, nullptr);
    p.w().SetPeriod(1);
    item->trigger();
    EXPECT_EQ(p.st.PortFile, "place:沖の磯");
    EXPECT_TRUE(p.st.Place.active);
    bool titled = false;
    for (const std::string& t : OneDayTexts(p))
        titled = titled || t.find("自分の場所：沖の磯（基準港 " + PortNameOf(reference)) != std::string::npos;
    EXPECT_TRUE(titled);
    p.Close();
    EXPECT_EQ(ReadBytes(folder.dir / "myplaces.csv"), Header + line);
}

TEST(PlaceWindow, BadFieldsSayWhyAndObservationsFillTheCorrections) {
    ProgramFolder folder;
    WriteBytes(folder.dir / "myplaces.csv", Header + "岩場,35.6,139.8,13東京.td2,5,8,1.02,\r\n");
    Program p(folder);
    PlaceDialog* d = OpenEditor(p);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->List()->count(), 1);
    ASSERT_TRUE(d->SaveButton()->isEnabled());
    const struct {
        PlaceColumn column;
        const char* text;
        const char* problem;
    } kBad[] = {
        {PlaceColumn::Name, "", "名前が空です"},
        {PlaceColumn::Lat, "91", "緯度が範囲外です：「91」"},
        {PlaceColumn::Lon, "x", "経度が範囲外です：「x」"},
        {PlaceColumn::HwMinutes, "721", "満潮時差が -720～720 分の整数ではありません：「721」"},
        {PlaceColumn::LwMinutes, "1.5", "干潮時差が -720～720 分の整数ではありません：「1.5」"},
        {PlaceColumn::Ratio, "5.5", "潮高比が 0.1～5.0 ではありません：「5.5」"},
        {PlaceColumn::MeanLevel, "高い", "平均水面が cm の高さではありません：「高い」"},
    };
    for (const auto& c : kBad) {
        const QString before = d->Field(c.column)->text();
        Type(d->Field(c.column), QString::fromUtf8(c.text));
        EXPECT_EQ(d->Problem(c.column)->text().toStdString(), c.problem);
        EXPECT_TRUE(d->Problem(c.column)->isVisible());
        EXPECT_FALSE(d->SaveButton()->isEnabled());
        EXPECT_TRUE(d->Status()->text().startsWith("保存できません：")) << d->Status()->text().toStdString();
        Type(d->Field(c.column), before);
        EXPECT_TRUE(d->SaveButton()->isEnabled()) << c.problem;
    }
    // A second place may not take the first one's name.
    QTest::mouseClick(d->findChild<QPushButton*>("cmdPLACEADD"), Qt::LeftButton);
    Type(d->Field(PlaceColumn::Name), "岩場");
    EXPECT_EQ(d->Problem(PlaceColumn::Name)->text(), "名前「岩場」はほかの場所で使われています");
    // Typing a position makes the nearest port the standard port.
    Type(d->Field(PlaceColumn::Name), "沖");
    Type(d->Field(PlaceColumn::Lat), "35.5");
    Type(d->Field(PlaceColumn::Lon), "139.7");
    EXPECT_FALSE(d->ReferenceBox()->currentData().toString().isEmpty());
    EXPECT_TRUE(d->SaveButton()->isEnabled()) << d->Status()->text().toStdString();
    // The standard port found by typing a part of its name: the list offers
    // the ports that have it, and the one taken is kept; a text that names
    // no port leaves the port as it was.
    QComboBox* box = d->ReferenceBox();
    Type(box->lineEdit(), "室蘭");
    QAbstractItemView* offered = box->completer()->popup();
    ASSERT_TRUE(offered->isVisible());
    ASSERT_EQ(box->completer()->completionCount(), 1);
    QTest::keyClick(offered, Qt::Key_Down);
    QTest::keyClick(offered, Qt::Key_Return);
    EXPECT_EQ(box->currentData().toString(), "01室蘭.td2");
    EXPECT_EQ(box->currentText(), "室蘭（01室蘭.td2）");
    Type(box->lineEdit(), "無い港");
    QTest::keyClick(box->lineEdit(), Qt::Key_Tab);
    EXPECT_EQ(box->currentText(), "室蘭（01室蘭.td2）");
    EXPECT_EQ(box->currentData().toString(), "01室蘭.td2");

    // 実測から求める: pairs with residuals, and the corrections in the fields.
    TideState st = p.st;
    st.DataDir = folder.Paths().dataDir;
    st.PortFile = d->ReferenceBox()->currentData().toString().toStdString();
    ASSERT_EQ(LoadPortFile(st).status, PortLoadStatus::Loaded);
    TablePort port;
    std::vector<TableDay> days;
    ASSERT_TRUE(ComputeTableDays(st, {2026, 5, 3}, 1, port, days));
    QString text;
    for (const TideTurn& t : days[0].tides) {
        const int m = t.hour * 60 + t.minute + (t.high ? 20 : 30);
        if (m < 1440) text += QString("2026-05-03,%1:%2,%3,\n").arg(m / 60).arg(m % 60, 2, 10, QChar('0')).arg(QString::fromUtf8(t.high ? "満潮" : "干潮"));
    }
    bool answered = false;
    QObject::connect(d, &PlaceDialog::observationsOpened, d, [&](ObservationDialog* o) {
        o->Text()->setPlainText(text);
        QTest::mouseClick(o->FitButton(), Qt::LeftButton);
        EXPECT_EQ(o->Pairs()->count(), static_cast<int>(o->Found().fit.pairs.size()));
        EXPECT_TRUE(o->Pairs()->item(0)->text().contains("残差")) << o->Pairs()->item(0)->text().toStdString();
        EXPECT_TRUE(o->OkButton()->isEnabled());
        QTest::mouseClick(o->OkButton(), Qt::LeftButton);
        answered = true;
    });
    QTest::mouseClick(d->ObservationsButton(), Qt::LeftButton);
    ASSERT_TRUE(answered);
    EXPECT_EQ(d->Field(PlaceColumn::HwMinutes)->text(), "20");
    EXPECT_EQ(d->Field(PlaceColumn::LwMinutes)->text(), "30");
    EXPECT_FALSE(d->Field(PlaceColumn::MeanLevel)->text().isEmpty());
    EXPECT_TRUE(d->SaveButton()->isEnabled());
    // Closing with changes not saved asks first; No keeps the dialog.
    EXPECT_TRUE(p.questions.empty());
    int asked = 0;
    PlaceDialog kept(p.st, {2026, 5, 3}, (folder.dir / "myplaces.csv").string(), folder.Paths().dataDir, {},
                     [&](const QString& q) {
                         EXPECT_EQ(q, UnsavedPlacesQuestion);
                         ++asked;
                         return false;
                     },
                     nullptr);
    kept.show();
    kept.reject();  // nothing changed: closes without a question
    EXPECT_EQ(asked, 0);
    kept.show();
    kept.AddPlace();
    kept.reject();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(kept.isVisible());
    d->close();
    ASSERT_EQ(p.questions.size(), 1u);
    EXPECT_EQ(p.questions[0], UnsavedPlacesQuestion);
    p.Close();
    EXPECT_EQ(ReadBytes(folder.dir / "myplaces.csv"), Header + "岩場,35.6,139.8,13東京.td2,5,8,1.02,\r\n");
}

// A place is found by 港を検索, and kept like a port in the settings (the
// current port), the port list and the shortcuts, a dot in its name too.
TEST(PlaceWindow, APlaceIsFoundAndKeptLikeAPort) {
    ProgramFolder folder;
    WriteBytes(folder.dir / "myplaces.csv", Header + "城ヶ島の磯.2,35.13,139.61,13東京.td2,5,8,1.02,\r\n");
    const std::string key = "place:城ヶ島の磯.2";
    {
        Program p(folder);
        p.w().SetFields({"2024", "06", "21"});
        p.w().activateWindow();
        (void)QTest::qWaitForWindowActive(&p.w());
        QTest::keyClick(p.w().windowHandle(), Qt::Key_F, Qt::ControlModifier);
        auto* search = p.w().findChild<PortSearchDialog*>();
        ASSERT_NE(search, nullptr);
        QInputMethodEvent typed;
        typed.setCommitString("城ヶ島");
        QApplication::sendEvent(search->Field(), &typed);
        ASSERT_EQ(search->List()->topLevelItemCount(), 1);
        EXPECT_EQ(search->List()->topLevelItem(0)->text(0), "城ヶ島の磯.2");
        EXPECT_EQ(search->List()->topLevelItem(0)->text(1), "自分の場所");
        QTest::keyClick(search->Field(), Qt::Key_Return);
        EXPECT_EQ(p.st.PortFile, key);
        EXPECT_TRUE(p.st.Place.active);
        p.w().SelectSideTab(1);
        p.w().AddPortToList();
        p.w().SelectSideTab(2);
        p.w().AddShortcut();
        ASSERT_EQ(p.w().Ports().entries.size(), 1u);
        EXPECT_EQ(p.w().Ports().entries[0].key, key);
        EXPECT_EQ(p.w().Shortcuts().Records(), std::vector<std::string>{"C20240621" + key + "1"});
        p.Close();
    }
    Program again(folder);
    EXPECT_EQ(again.st.PortFile, key);
    ASSERT_EQ(again.w().Ports().entries.size(), 1u);
    EXPECT_EQ(again.w().Ports().entries[0].key, key);
    EXPECT_EQ(again.w().Shortcuts().Records(), std::vector<std::string>{"C20240621" + key + "1"});
    again.w().Refresh();
    EXPECT_TRUE(again.st.Place.active);
    EXPECT_EQ(again.st.StationName, "城ヶ島の磯.2");
}

// A line the reader refused stays in the file byte for byte after a save
// from the dialog (an edited place beside it); the place shown, renamed,
// stays shown under its new name.
TEST(PlaceWindow, ARefusedLineIsKeptByteForByte) {
    ProgramFolder folder;
    const std::string bad = "\x94\xE4\x82\xAA\x91\xE5\x82\xAB\x82\xA2,35,139,\x93\x8C\x8B\x9E,5,8,9,";  // CP932
    WriteBytes(folder.dir / "myplaces.csv", Header + bad + "\r\n岩場,35.6,139.8,13東京.td2,5,8,1.02,\r\n");
    Program p(folder);
    ASSERT_EQ(p.messages.size(), 1u);  // the refused line, told once
    p.w().SetFields({"2026", "05", "03"});
    QAction* shown = Item(MyPlaces(p), "岩場（東京）");
    ASSERT_NE(shown, nullptr);
    shown->trigger();
    PlaceDialog* d = OpenEditor(p);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->List()->count(), 1);
    Type(d->Field(PlaceColumn::Ratio), "1.1");
    Type(d->Field(PlaceColumn::Name), "岩場の先");
    QTest::mouseClick(d->SaveButton(), Qt::LeftButton);
    EXPECT_EQ(ReadBytes(folder.dir / "myplaces.csv"), Header + bad + "\r\n岩場の先,35.6,139.8,13東京.td2,5,8,1.1,\r\n");
    EXPECT_EQ(p.st.PortFile, "place:岩場の先");
    EXPECT_TRUE(p.st.Place.active);
    EXPECT_EQ(p.st.Place.ratio, 1.1);
    EXPECT_EQ(p.Find<QLabel>("lblPORT")->text(), "岩場の先");
    EXPECT_EQ(p.messages.size(), 1u);  // nothing told again
    d->close();
    p.Close();
}

// A place renamed in the dialog is renamed in the port list and the
// shortcuts; the shown place deleted gives way to its standard port and
// leaves the port list; what the next start reads says the same.
TEST(PlaceWindow, RenamedAndDeletedPlacesAreFollowedByTheLists) {
    ProgramFolder folder;
    WriteBytes(folder.dir / "myplaces.csv",
               Header + "岩場,35.6,139.8,13東京.td2,5,8,1.02,\r\n磯,41.8,140.7,01函館.td2,0,0,1,\r\n");
    {
        Program p(folder);
        p.w().SetFields({"2024", "06", "21"});
        for (const char* place : {"岩場（東京）", "磯（函館）"}) {
            QAction* item = Item(MyPlaces(p), place);
            QStringList captions;
            for (QAction* a : MyPlaces(p)->actions()) captions << a->text();
            ASSERT_NE(item, nullptr) << place << " among " << captions.join("|").toStdString();
            item->trigger();
            p.w().SelectSideTab(1);
            p.w().AddPortToList();
            p.w().SelectSideTab(2);
            p.w().AddShortcut();
        }
        ASSERT_EQ(p.st.PortFile, "place:磯");
        PlaceDialog* d = OpenEditor(p);
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d->List()->count(), 2);
        d->List()->setCurrentRow(0);
        Type(d->Field(PlaceColumn::Name), "岩場の先");
        d->List()->setCurrentRow(1);
        QTest::mouseClick(d->findChild<QPushButton*>("cmdPLACEDELETE"), Qt::LeftButton);
        QTest::mouseClick(d->SaveButton(), Qt::LeftButton);
        EXPECT_EQ(ReadBytes(folder.dir / "myplaces.csv"), Header + "岩場の先,35.6,139.8,13東京.td2,5,8,1.02,\r\n");
        EXPECT_EQ(p.st.PortFile, "01函館.td2");
        EXPECT_FALSE(p.st.Place.active);
        ASSERT_EQ(p.w().Ports().entries.size(), 1u);
        EXPECT_EQ(p.w().Ports().entries[0].key, "place:岩場の先");
        std::vector<std::string> records = p.w().Shortcuts().Records();
        std::sort(records.begin(), records.end());
        EXPECT_EQ(records, (std::vector<std::string>{"C20240621place:岩場の先1", "C20240621place:磯1"}));
        d->close();
        p.Close();
    }
    Program again(folder);
    EXPECT_EQ(again.st.PortFile, "01函館.td2");
    ASSERT_EQ(again.w().Ports().entries.size(), 1u);
    EXPECT_EQ(again.w().Ports().entries[0].key, "place:岩場の先");
    EXPECT_EQ(again.w().Shortcuts().Records().size(), 2u);
}

// A file that cannot be read is not overwritten; a file that cannot be
// written is said so with the warning, and the dialog keeps what was typed.
TEST(PlaceWindow, AFileThatCannotBeReadOrWrittenIsNotOverwritten) {
    {
        ProgramFolder folder;
        std::filesystem::create_directory(folder.dir / "myplaces.csv");  // a folder where the file should be
        Program p(folder);
        PlaceDialog* d = OpenEditor(p);
        ASSERT_NE(d, nullptr);
        QTest::mouseClick(d->findChild<QPushButton*>("cmdPLACEADD"), Qt::LeftButton);
        Type(d->Field(PlaceColumn::Name), "磯");
        EXPECT_FALSE(d->SaveButton()->isEnabled());
        EXPECT_TRUE(d->Status()->text().contains("読み込めなかったので、保存できません")) << d->Status()->text().toStdString();
        EXPECT_FALSE(d->Save());
        EXPECT_TRUE(std::filesystem::is_directory(folder.dir / "myplaces.csv"));
        d->close();
        p.Close();
    }
    const std::string text = Header + "岩場,35.6,139.8,13東京.td2,5,8,1.02,\r\n";
    {
        // The write refused: a folder that cannot be written (as root, a link
        // another user owns, which is never followed for writing).
        ProgramFolder folder;
        const std::filesystem::path places = folder.dir / "myplaces.csv";
        std::filesystem::path real = folder.dir / "real.csv";
        WriteBytes(geteuid() == 0 ? real : places, text);
        if (geteuid() == 0) {
            std::filesystem::create_symlink(real, places);
            ASSERT_EQ(lchown(places.c_str(), 65534, 65534), 0);
        }
        Program p(folder);
        PlaceDialog* d = OpenEditor(p);
        ASSERT_NE(d, nullptr);
        if (geteuid() != 0) chmod(folder.dir.c_str(), 0555);
        Type(d->Field(PlaceColumn::Ratio), "1.5");
        EXPECT_TRUE(d->SaveButton()->isEnabled());
        QTest::mouseClick(d->SaveButton(), Qt::LeftButton);
        if (geteuid() != 0) chmod(folder.dir.c_str(), 0755);
        ASSERT_EQ(p.warnings.size(), 1u);
        EXPECT_TRUE(p.warnings[0].startsWith("自分の場所を保存できませんでした。")) << p.warnings[0].toStdString();
        EXPECT_EQ(d->Field(PlaceColumn::Ratio)->text(), "1.5");  // kept
        EXPECT_EQ(ReadBytes(places), text);
        d->close();
        p.Close();
    }
    if (geteuid() == 0) GTEST_SKIP() << "root reads a file whatever its permissions: the unreadable file is not shown";
    {
        ProgramFolder folder;
        const std::filesystem::path places = folder.dir / "myplaces.csv";
        WriteBytes(places, text);
        chmod(places.c_str(), 0);
        Program p(folder);
        PlaceDialog* d = OpenEditor(p);
        ASSERT_NE(d, nullptr);
        QTest::mouseClick(d->findChild<QPushButton*>("cmdPLACEADD"), Qt::LeftButton);
        Type(d->Field(PlaceColumn::Name), "磯");
        EXPECT_FALSE(d->Save());
        chmod(places.c_str(), 0644);
        EXPECT_EQ(ReadBytes(places), text);
        d->close();
        p.Close();
    }
}

}  // namespace
}  // namespace varnokel
