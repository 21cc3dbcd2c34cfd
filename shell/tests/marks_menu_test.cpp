// 表示 → 釣りの目安 and 基準潮位: the level field's rule, the settings
// keys, the dialog refusing a bad value, and the menu driving the graph and
// the settings file.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <gtest/gtest.h>

#include "marks_menu.h"
#include "settings.h"
#include "window_fixture.h"

namespace varnokel {
namespace {

using namespace test;

// The one-day view of 函館 on a day, chosen through the menu.
void ShowHakodate(MainWindow& w, const DateFields& day) {
    // The date is set first so that the port's item draws that day; the port is found by caption
    // under the 北海道 submenu.
    w.SetFields(day);
    for (QAction* a : w.PortMenu()->actions())
        if (a->text() == "北海道")
            for (QAction* port : a->menu()->actions())
                if (port->text() == "函館") port->trigger();
}

TEST(MarksMenuTest, LevelField) {
    // Blank text means no level. A trailing cm in any case, with or without a space, is allowed.
    // Values from -1000 to 10000 pass, and 10001 is refused, as are exponents and inner spaces.
    const struct {
        const char* text;
        bool ok;
        std::optional<double> level;
    } cases[] = {{"", true, std::nullopt},   {"   ", true, std::nullopt}, {"50", true, 50},    {" -12.5 ", true, -12.5},
                 {"120cm", true, 120},       {"120 CM", true, 120},      {"-1000", true, -1000}, {"10000", true, 10000},
                 {"10001", false, {}},       {"abc", false, {}},         {"cm", false, {}},     {"5 0", false, {}},
                 {"1e2", false, {}},         {"50m", false, {}}};
    for (const auto& c : cases) {
        // The level starts at 7.0, so every accepted case must overwrite it, blank text included,
        // which must clear it to nullopt.
        std::optional<double> level = 7.0;
        std::string error;
        EXPECT_EQ(ReadLevelField(c.text, level, error), c.ok) << c.text;
        // On refusal only the error text is checked, not what was left in the level.
        if (c.ok) EXPECT_EQ(level, c.level) << c.text;
        else EXPECT_EQ(error, BadLevelText) << c.text;
    }
    // No level gives an empty field, which reads back as no level.
    EXPECT_EQ(LevelFieldText(std::nullopt), "");
    EXPECT_EQ(LevelFieldText(-12.5), "-12.5");
}

TEST(MarksMenuTest, SettingsKeysAfterTheOlderOnesOnceChosen) {
    for (const auto& [bytes, marks, level] : std::vector<std::tuple<std::string, bool, std::optional<double>>>{
             {"", false, std::nullopt},
             {"Marks=1\r\nLevel=50\r\n", true, 50},
             {"Marks=yes\r\nLevel=abc\r\n", false, std::nullopt},
             {"Level=20000\r\n", false, std::nullopt},
             {"Level=\r\n", false, std::nullopt}}) {
        // Each case is read under [GraphStyle]. A Marks value other than 1 reads as off. A Level
        // that is empty, not a number or out of range, such as 20000, reads as no level.
        const StoredSettings s = ReadSettings(Profile::FromBytes("[GraphStyle]\r\n" + bytes));
        EXPECT_EQ(s.anglersMarks, marks) << bytes;
        EXPECT_EQ(s.ownLevel, level) << bytes;
    }
    SettingsToSave s;
    s.portFile = "13東京.td2";
    // If the choices were never set, neither key is written.
    Profile never;
    StoreSettings(never, s);
    EXPECT_FALSE(never.Get("GraphStyle", "Marks"));
    EXPECT_FALSE(never.Get("GraphStyle", "Level"));
    s.anglersMarks = true;
    s.ownLevel = -12.5;
    Profile chosen;
    StoreSettings(chosen, s);
    const std::string bytes = chosen.ToBytes();
    // Both keys come after TableFolder, and Level comes after Marks.
    EXPECT_GT(bytes.find("Marks=1\r\n"), bytes.find("TableFolder="));
    EXPECT_GT(bytes.find("Level=-12.5\r\n"), bytes.find("Marks=1\r\n"));
    s.anglersMarks = false;
    s.ownLevel.reset();
    // Once the keys have been written, clearing the choices keeps them, as Marks=0 and an empty
    // Level, rather than removing them.
    StoreSettings(chosen, s);
    EXPECT_EQ(chosen.Get("GraphStyle", "Marks").value(), "0");
    EXPECT_EQ(chosen.Get("GraphStyle", "Level").value(), "");
}

TEST(MarksMenuTest, TheDialogRefusesABadLevelAndTakesFullWidthDigits) {
    LevelDialog dialog(std::nullopt, nullptr);
    EXPECT_EQ(dialog.Field()->text(), "");
    dialog.Field()->setText("abc");
    // Accepting with bad text leaves the dialog open, not accepted, with the error message shown.
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.Message()->isHidden());
    EXPECT_EQ(dialog.Message()->text().toStdString(), BadLevelText);
    // Full-width minus, digits, point and cm are read like their ASCII forms, giving -12.5.
    dialog.Field()->setText("－１２．５ｃｍ");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Level(), -12.5);

    LevelDialog again(50.0, nullptr);
    EXPECT_EQ(again.Field()->text(), "50");
    // A field holding only a space is accepted and means no level.
    again.Field()->setText(" ");
    again.accept();
    EXPECT_EQ(again.result(), QDialog::Accepted);
    EXPECT_EQ(again.Level(), std::nullopt);
}

TEST(MarksMenuTest, MenuDrawsThemAndTheSettingsKeepThem) {
    // Each Program lives in its own scope, so it closes and writes the settings file before the
    // file is read or the program is started again.
    ProgramFolder f;
    {
        Program p(f);
        MainWindow& w = p.w();
        QAction* marks = w.Action("mnuMARKS");
        ASSERT_NE(marks, nullptr);
        ASSERT_NE(w.Action("mnuLEVEL"), nullptr);
        EXPECT_EQ(marks->text(), "釣りの目安(&M)");
        EXPECT_EQ(w.Action("mnuLEVEL")->text(), "基準潮位(&L)...");
        EXPECT_FALSE(marks->isChecked());
        EXPECT_FALSE(p.st.AnglersMarks);
        ShowHakodate(w, {"2024", "6", "21"});
        ASSERT_TRUE(p.st.StationLoaded);
        // This is the graph without marks, kept to show that the marks change the picture.
        const QImage plain = w.GraphPicture();
        marks->trigger();
        EXPECT_TRUE(p.st.AnglersMarks);
        const QImage withMarks = w.GraphPicture();
        EXPECT_NE(withMarks, plain);
        MarksMenu* menu = w.findChild<MarksMenu*>();
        ASSERT_NE(menu, nullptr);
        // SetLevel, called without the dialog, stores the level, ticks mnuLEVEL and redraws the
        // graph.
        menu->SetLevel(50.0);
        EXPECT_EQ(p.st.OwnLevel, 50.0);
        EXPECT_TRUE(w.Action("mnuLEVEL")->isChecked());
        EXPECT_NE(w.GraphPicture(), withMarks);
        p.Close();
    }
    const std::string bytes = ReadBytes(f.Settings());
    EXPECT_NE(bytes.find("Marks=1\r\nLevel=50\r\n"), std::string::npos) << bytes;
    {
        Program p(f);
        EXPECT_TRUE(p.st.AnglersMarks);
        EXPECT_EQ(p.st.OwnLevel, 50.0);
        EXPECT_TRUE(p.w().Action("mnuMARKS")->isChecked());
        // Triggering the checked item turns the marks off again.
        p.w().Action("mnuMARKS")->trigger();
        p.w().findChild<MarksMenu*>()->SetLevel(std::nullopt);
        EXPECT_FALSE(p.w().Action("mnuLEVEL")->isChecked());
        p.Close();
    }
    // Both cleared choices are still written side by side, in the same order.
    EXPECT_NE(ReadBytes(f.Settings()).find("Marks=0\r\nLevel=\r\n"), std::string::npos) << ReadBytes(f.Settings());
}

}  // namespace
}  // namespace varnokel
