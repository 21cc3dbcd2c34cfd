// Places of one's own in the window: 場所 → 自分の場所 lists them, a place
// opens like a port with its title, and a refused line is told once.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMenu>

#include "my_places.h"
#include "window_fixture.h"

using namespace varnokel;
using namespace varnokel::test;

namespace {

QMenu* SubMenu(QMenu* menu, const QString& caption) {
    for (QAction* a : menu->actions())
        if (a->text() == caption) return a->menu();
    return nullptr;
}

QAction* Item(QMenu* menu, const QString& caption) {
    for (QAction* a : menu ? menu->actions() : QList<QAction*>{})
        if (a->text() == caption) return a;
    return nullptr;
}

}  // namespace

TEST(MyPlacesWindowTest, ListedOpenedLikeAPortAndBadLinesToldOnce) {
    ProgramFolder f;
    const std::string text = "\xEF\xBB\xBF名前,緯度,経度,基準港,満潮時差,干潮時差,潮高比,平均水面\r\n"
                             "城ヶ島の磯,35.13,139.61,函館,5,8,1.02,\r\n"
                             "比が大きい,35,139,函館,5,8,9,\r\n";
    WriteBytes(f.dir / "myplaces.csv", text);
    Program p(f);
    ASSERT_EQ(p.messages.size(), 1u);
    EXPECT_TRUE(p.messages[0].contains("myplaces.csv の 3 行目：潮高比")) << p.messages[0].toStdString();
    QMenu* mine = SubMenu(p.w().PortMenu(), "自分の場所");
    ASSERT_NE(mine, nullptr);
    QAction* place = Item(mine, "城ヶ島の磯（函館）");
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(Item(mine, "比が大きい（函館）"), nullptr);

    p.w().SetFields({"2024", "06", "21"});
    place->trigger();
    EXPECT_EQ(p.st.PortFile, "place:城ヶ島の磯");
    EXPECT_TRUE(p.st.Place.active);
    EXPECT_EQ(p.st.StationName, "城ヶ島の磯");
    EXPECT_EQ(p.Find<QLabel>("lblPORT")->text(), "城ヶ島の磯");
    EXPECT_EQ(StationTitle(p.st), "自分の場所：城ヶ島の磯（基準港 函館　満潮 +5分　干潮 +8分　潮高比 1.02）");
    const QImage placePicture = p.w().GraphPicture();

    // A port again: the port's own tide, another picture.
    Item(SubMenu(p.w().PortMenu(), "北海道"), "函館")->trigger();
    EXPECT_FALSE(p.st.Place.active);
    EXPECT_NE(p.w().GraphPicture(), placePicture);
    EXPECT_EQ(p.messages.size(), 1u);
    p.Close();
    // The window never wrote the file: the refused line is still there.
    EXPECT_EQ(ReadBytes(f.dir / "myplaces.csv"), text);
}
