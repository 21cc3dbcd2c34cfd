// Japanese input and a Japanese desktop: full-width digits in the date
// fields, the fields' input-method hints, widths and click selection, an
// invalid date shown on the fields, the one rule of the commands that need
// the date, the window's own texts, Qt's translations, and file names that
// stay UTF-8 whatever the locale.
#include <QAction>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QFile>
#include <QInputMethodEvent>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTranslator>
#include <clocale>
#include <gtest/gtest.h>

#include "date_input.h"
#include "messages.h"
#include "table_dialog.h"
#include "ui_language.h"
#include "window_fixture.h"

namespace varnokel {
namespace {

using namespace test;

// ---------------------------------------------------------------- plain rules

TEST(DateInputRules, FullWidthDigitsBecomeDigits) {
    const std::pair<std::string, std::string> cases[] = {
        {"２０２４", "2024"},       {"2０2４", "2024"},  {"０６", "06"},  {"９", "9"},
        {"2024", "2024"},           {"", ""},            {"２Ａ", "2Ａ"},  // a full-width letter stays
        {"１．５", "1．5"},          {"ａｂ", "ａｂ"},      {"一二", "一二"}, {"x０y", "x0y"},
        {"\xEF\xBC", "\xEF\xBC"},   // a cut sequence is left alone
    };
    for (const auto& [typed, want] : cases) EXPECT_EQ(HalfWidthDigits(typed), want) << typed;
}

TEST(DateInputRules, FieldDateIsTheOneRule) {
    const std::pair<DateFields, std::optional<CalendarDate>> cases[] = {
        {{"2024", "06", "21"}, CalendarDate{2024, 6, 21}},
        {{"2024", "2", "5"}, CalendarDate{2024, 2, 5}},
        {{"2023", "02", "29"}, std::nullopt},
        {{"２０２４", "06", "21"}, std::nullopt},  // only what the fields hold after conversion counts
        {{"2024", "06", ""}, std::nullopt},
        {{"abcd", "06", "21"}, std::nullopt},
    };
    for (const auto& [fields, want] : cases)
        EXPECT_EQ(FieldDate(fields), want) << fields.year << "/" << fields.month << "/" << fields.day;
}

TEST(DateInputRules, FieldsWidenForTheirDigits) {
    struct Case {
        int design, advance, length, margins, want;
    };
    const Case cases[] = {
        {28, 6, 4, 4, 29},  // 9 pt: four digits, margins and the caret need one pixel more than the design
        {13, 6, 2, 4, 17},  // the day field of the design cut its first digit
        {40, 6, 2, 4, 40},  // wide enough already
        {13, 12, 2, 4, 29}, // a font twice as large
    };
    for (const Case& c : cases) EXPECT_EQ(DateFieldWidth(c.design, c.advance, c.length, c.margins), c.want);
}

TEST(DateInputRules, NoDigitTypedIntoAFullFieldVanishes) {
    struct Case {
        int length, maxLength, caret;
        bool selected, hasNext;
        DigitInField want;
    };
    const Case cases[] = {
        {1, 2, 1, false, true, DigitInField::Type},          // room left
        {2, 2, 0, true, true, DigitInField::Type},           // the selection is replaced
        {4, 4, 2, true, false, DigitInField::Type},
        {2, 2, 0, false, true, DigitInField::ReplaceNext},   // caret before the first digit
        {4, 4, 3, false, true, DigitInField::ReplaceNext},
        {2, 2, 1, false, false, DigitInField::ReplaceNext},  // the day too
        {4, 4, 4, false, true, DigitInField::GoOn},          // at the end: on into the next field
        {2, 2, 2, false, false, DigitInField::Refuse},       // the day's end: a beep
    };
    for (const Case& c : cases)
        EXPECT_EQ(WhereDigitGoes(c.length, c.maxLength, c.caret, c.selected, c.hasNext), c.want)
            << c.length << "/" << c.maxLength << " caret " << c.caret << (c.selected ? " selected" : "");
}

TEST(WindowTexts, PortProblemsAreJapaneseSentencesNamingTheFile) {
    const std::string dir = "/tmp";  // a folder that is there (see FailureMessages for one that is not)
    const auto lines = [&](PortLoadStatus s, const std::string& detail) {
        return PortProblemLines({s, detail}, "01室蘭.TD2", dir);
    };
    EXPECT_EQ(lines(PortLoadStatus::NoPort, ""), std::vector<std::string>{"場所メニューから港を選んでください"});
    EXPECT_EQ(lines(PortLoadStatus::Missing, "no port file"),
              (std::vector<std::string>{"港のデータファイル「01室蘭.TD2」が見つかりません。",
                                        "探したフォルダ：/tmp"}));
    EXPECT_EQ(lines(PortLoadStatus::Unreadable, "x is a directory")[0], "港のデータファイル「01室蘭.TD2」を開けません。");
    EXPECT_EQ(lines(PortLoadStatus::Bad, "01室蘭.td2: M2: 4x.")[0],
              "港のデータファイル「01室蘭.TD2」の内容が正しくありません。");
    EXPECT_EQ(lines(PortLoadStatus::Bad, "01室蘭.td2: M2: 4x.")[1], "理由：01室蘭.td2: M2: 4x.");
    EXPECT_TRUE(lines(PortLoadStatus::Loaded, "").empty());
    EXPECT_EQ(NoPortFilesMessage("/home/利用者/潮/DT"),
              "港のデ－タファイルが、見つかりません \n\n探したフォルダ：/home/利用者/潮/DT");
}

// ---------------------------------------------------------------- widgets

// Sends text as a key press would bring it (a full-width digit has no key code of its own).
void TypeText(QWidget* w, const QString& text) {
    for (QChar c : text) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w;
        QKeyEvent press(QEvent::KeyPress, c.isDigit() && c.unicode() < 128 ? Qt::Key_0 + (c.unicode() - '0') : 0,
                        Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, press.key(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

// Text committed by an input method.
void Commit(QWidget* w, const QString& text) {
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(w, &e);
}

struct FieldCase {
    const char* field;   // the field typed into
    QString typed;       // by key presses; an input method's commit when ime is true
    bool ime;
    DateFields want;     // all three fields afterwards
    const char* focus;   // the field that has the focus afterwards
};

TEST(JapaneseDateFields, FullWidthDigitsAreTakenAsTyped) {
    ProgramFolder f;
    Program p(f);
    const FieldCase cases[] = {
        {"txtYEAR", "２０２４", false, {"2024", "06", "21"}, "txtMONTH"},
        {"txtYEAR", "2０2４", false, {"2024", "06", "21"}, "txtMONTH"},  // mixed
        {"txtYEAR", "２０２４", true, {"2024", "06", "21"}, "txtMONTH"},  // from an input method
        {"txtMONTH", "０７", false, {"2024", "07", "21"}, "txtDAY"},
        {"txtMONTH", "1２", true, {"2024", "12", "21"}, "txtDAY"},
        {"txtDAY", "０５", false, {"2024", "06", "05"}, "txtDAY"},
        {"txtYEAR", "２０２Ａ", false, {"202Ａ", "06", "21"}, "txtMONTH"},  // a full-width letter stays, like a letter
        {"txtDAY", "ｘ", false, {"2024", "06", "ｘ"}, "txtDAY"},
    };
    for (const FieldCase& c : cases) {
        p.w().SetFields({"2024", "06", "21"});
        auto* field = p.Find<QLineEdit>(c.field);
        p.w().findChild<QWidget*>("picGRAPH")->setFocus();
        field->setFocus(Qt::TabFocusReason);  // the focus selects the whole text
        QApplication::processEvents();
        if (c.ime)
            Commit(field, c.typed);
        else
            TypeText(field, c.typed);
        const DateFields got = p.w().Fields();
        EXPECT_EQ(got.year + "/" + got.month + "/" + got.day, c.want.year + "/" + c.want.month + "/" + c.want.day)
            << c.field << " " << c.typed.toStdString();
        EXPECT_EQ(QApplication::focusWidget(), p.Find<QLineEdit>(c.focus)) << c.field << " " << c.typed.toStdString();
    }
    // F5 then draws the date typed in full-width digits.
    p.w().ChoosePort(1, "函館");
    p.Find<QLineEdit>("txtYEAR")->setFocus(Qt::TabFocusReason);
    TypeText(p.Find<QLineEdit>("txtYEAR"), "２０２４０６２１");
    p.Key(Qt::Key_F5);
    EXPECT_EQ(p.st.Year * 10000 + p.st.Month * 100 + p.st.Day, 20240621);
}

TEST(JapaneseDateFields, AskForPlainDigitsAndShowAllDigits) {
    ProgramFolder f;
    Program p(f);
    for (const char* name : {"txtYEAR", "txtMONTH", "txtDAY"}) {
        auto* field = p.Find<QLineEdit>(name);
        EXPECT_TRUE(field->inputMethodHints() & Qt::ImhDigitsOnly) << name;
        EXPECT_TRUE(field->inputMethodHints() & Qt::ImhPreferNumbers) << name;
        // The widest digits at the field's font, its 2-pixel margins and the caret fit.
        const int need = field->fontMetrics().horizontalAdvance(QString(field->maxLength(), '0')) + 5;
        EXPECT_GE(field->width(), need) << name;
    }
    // After typing, the day field shows both digits whole: no ink at its left
    // edge (the field used to scroll and cut the first digit in half).
    auto* day = p.Find<QLineEdit>("txtDAY");
    day->setFocus(Qt::TabFocusReason);
    TypeText(day, "28");
    ASSERT_EQ(day->text(), "28");
    const QImage shot = day->grab().toImage();
    int left = shot.width(), right = -1;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (qGray(shot.pixel(x, y)) < 100) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_GE(left, 1) << "first digit cut";
    EXPECT_GE(right - left + 1, 10) << "both digits shown";  // two 6-pixel digits
    // The fields still line up in the date box, none over another.
    auto* year = p.Find<QLineEdit>("txtYEAR");
    auto* month = p.Find<QLineEdit>("txtMONTH");
    EXPECT_LT(year->geometry().right(), month->geometry().left());
    EXPECT_LT(month->geometry().right(), day->geometry().left());
    EXPECT_LE(day->geometry().right(), day->parentWidget()->width());
}

TEST(JapaneseDateFields, AClickThatGivesTheFocusSelectsTheWholeText) {
    ProgramFolder f;
    Program p(f);
    p.w().SetFields({"2024", "06", "21"});
    for (const char* name : {"txtYEAR", "txtMONTH", "txtDAY"}) {
        p.w().findChild<QWidget*>("picGRAPH")->setFocus();
        QApplication::processEvents();
        auto* field = p.Find<QLineEdit>(name);
        QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(field->width() / 2, field->height() / 2));
        EXPECT_EQ(QApplication::focusWidget(), field) << name;
        EXPECT_EQ(field->selectedText(), field->text()) << name;
        // A second click in the focused field places the caret as usual.
        QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(1, field->height() / 2));
        EXPECT_FALSE(field->hasSelectedText()) << name;
    }
    // Typing after the click replaces the text (a full field used to refuse it).
    p.w().findChild<QWidget*>("picGRAPH")->setFocus();
    auto* day = p.Find<QLineEdit>("txtDAY");
    QTest::mouseClick(day, Qt::LeftButton, Qt::NoModifier, QPoint(day->width() - 2, day->height() / 2));
    TypeText(day, "０９");
    EXPECT_EQ(day->text(), "09");
}

// Whether a picture holds clearly red pixels.
bool HasRed(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 180 && c.green() < 100 && c.blue() < 100) return true;
        }
    return false;
}

TEST(JapaneseDateFields, AnInvalidDateIsShownOnTheFields) {
    ProgramFolder f;
    Program p(f);
    struct Case {
        DateFields fields;
        bool invalid;
    };
    const Case cases[] = {
        {{"2024", "06", "21"}, false}, {{"2023", "02", "29"}, true}, {{"2024", "02", "29"}, false},
        {{"2024", "13", "01"}, true},  {{"20x4", "01", "01"}, true}, {{"2024", "", "01"}, true},
        {{"2024", "1", "1"}, false},
    };
    for (const Case& c : cases) {
        p.w().SetFields(c.fields);
        QApplication::processEvents();
        const std::string what = c.fields.year + "/" + c.fields.month + "/" + c.fields.day;
        EXPECT_EQ(p.w().DateShownInvalid(), c.invalid) << what;
        for (const char* name : {"txtYEAR", "txtMONTH", "txtDAY"}) {
            auto* field = p.Find<QLineEdit>(name);
            EXPECT_EQ(field->toolTip(), c.invalid ? QString("日付が正しくありません") : QString()) << what << name;
            if (!field->text().isEmpty()) {
                EXPECT_EQ(HasRed(field->grab().toImage()), c.invalid) << what << " " << name;
            }
        }
    }
    // Typing a valid date clears it.
    p.w().SetFields({"2023", "02", "29"});
    auto* day = p.Find<QLineEdit>("txtDAY");
    day->setFocus(Qt::TabFocusReason);
    TypeText(day, "２８");
    EXPECT_FALSE(p.w().DateShownInvalid());
}

TEST(JapaneseDateFields, CommandsThatNeedTheDateDoNothingWhileItIsInvalid) {
    ProgramFolder f;
    int chosen = 0, printedMonth = 0;
    TideState st;
    std::vector<QString> messages;
    ShellServices s;
    s.message = [&](QWidget*, const QString& text) { messages.push_back(text); };
    s.chooseTable = [&](MainWindow&, TableChoice&) { return ++chosen, false; };
    s.printMonth = [&](MainWindow&) { ++printedMonth; };
    auto w = StartMainWindow(st, f.Paths(), s);
    w->ChoosePort(1, "函館");
    w->SelectSideTab(2);
    struct Case {
        DateFields fields;
        bool valid;
    };
    for (const Case& c : {Case{{"2023", "02", "29"}, false}, Case{{"2024", "06", "21"}, true}}) {
        chosen = printedMonth = 0;
        w->SetFields(c.fields);
        const size_t shortcuts = w->Shortcuts().nodes.size();
        w->Action("mnuSAVETABLE")->trigger();
        w->Action("mnuMONTHTABLE")->trigger();
        w->findChild<QPushButton*>("cmdSHORTCUTADD")->click();
        EXPECT_EQ(chosen, c.valid ? 1 : 0);
        EXPECT_EQ(printedMonth, c.valid ? 1 : 0);
        EXPECT_EQ(w->Shortcuts().nodes.size() > shortcuts, c.valid);
    }
    EXPECT_TRUE(messages.empty());  // no message box either way
}

TEST(WindowTexts, TheGraphAreaSaysToChooseAPortAtFirstStart) {
    ProgramFolder f;
    Program p(f);  // no settings file: no port chosen
    EXPECT_EQ(p.w().PortProblem(), "場所メニューから港を選んでください");
    EXPECT_FALSE(p.w().GraphPicture().isNull());
    p.w().ChoosePort(1, "函館");
    EXPECT_TRUE(p.w().PortProblem().isEmpty());
}

// ---------------------------------------------------------------- Qt's translations

// Runs SetUpUiLanguage for a system locale, then takes the translators out again.
struct LanguageRun {
    UiLanguage got;
    QString cancel, weekday;
    Qt::DayOfWeek firstDay;
    LanguageRun(const QLocale& system, const QString& dir = {}) {
        const QLocale before;
        const auto old = QCoreApplication::instance()->findChildren<QTranslator*>();
        for (QTranslator* t : old) QCoreApplication::removeTranslator(t);
        got = SetUpUiLanguage(*QCoreApplication::instance(), system, dir);
        cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
        weekday = QLocale().dayName(1, QLocale::ShortFormat);
        firstDay = QCalendarWidget().firstDayOfWeek();
        for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(t);
            if (!old.contains(t)) delete t;
        }
        for (QTranslator* t : old) QCoreApplication::installTranslator(t);
        QLocale::setDefault(before);
    }
};

TEST(UiLanguage, QtsOwnTextsInTheUsersLanguageElseJapanese) {
    struct Case {
        const char* system;
        const char* file;  // the translation loaded
        const char* cancel;
        const char* monday;
        Qt::DayOfWeek first;
    };
    const Case cases[] = {
        {"ja_JP", "qtbase_ja.qm", "キャンセル", "月", Qt::Sunday},
        {"C", "qtbase_ja.qm", "キャンセル", "月", Qt::Sunday},      // no language: Japanese
        {"xx_YY", "qtbase_ja.qm", "キャンセル", "月", Qt::Sunday},  // a locale that does not exist
        {"de_DE", "qtbase_de.qm", "Abbrechen", "Mo.", Qt::Monday},
        {"fy_NL", "qtbase_ja.qm", "キャンセル", "月", Qt::Sunday},  // a language Qt has no translation for
    };
    for (const Case& c : cases) {
        const LanguageRun r{QLocale(QString::fromLatin1(c.system))};
        EXPECT_EQ(QFileInfo(r.got.loadedFile).fileName(), c.file) << c.system;
        EXPECT_EQ(r.cancel, QString::fromUtf8(c.cancel)) << c.system;
        EXPECT_EQ(r.weekday, QString::fromUtf8(c.monday)) << c.system;
        EXPECT_EQ(r.firstDay, c.first) << c.system;
    }
}

TEST(UiLanguage, AMissingTranslationFileIsNoError) {
    QTemporaryDir empty;
    const LanguageRun r{QLocale("ja_JP"), empty.path()};
    EXPECT_TRUE(r.got.loadedFile.isEmpty());
    EXPECT_EQ(r.got.locale.language(), QLocale::Japanese);
    EXPECT_EQ(r.cancel, "Cancel");  // Qt's built-in texts
    EXPECT_EQ(r.weekday, "月");      // the calendar is still Japanese
}

// ---------------------------------------------------------------- file names under any locale

TEST(FileNames, StayUtf8UnderEucJpAndC) {
    for (const char* locale : {"ja_JP.eucJP", "C", "xx_YY.UTF-8"}) {
        const std::string before = std::setlocale(LC_ALL, nullptr);
        std::setlocale(LC_ALL, locale);
        {
            ProgramFolder f;
            const fs::path dir = f.dir / "潮汐の表";
            fs::create_directories(dir / "DT");
            fs::copy_file(f.dir / "DT" / "01函館.td2", dir / "DT" / "01函館.td2");
            TideState st;
            std::vector<QString> messages;
            ShellServices s;
            s.message = [&](QWidget*, const QString& text) { messages.push_back(text); };
            auto w = StartMainWindow(st, {dir.string(), (dir / "DT").string(), dir.string()}, s);
            w->SetFields({"2024", "06", "21"});
            w->ChoosePort(1, "函館");
            EXPECT_TRUE(w->PortProblem().isEmpty()) << locale << ": " << w->PortProblem().toStdString();
            EXPECT_TRUE(messages.empty()) << locale;
            EXPECT_NE(w->findChild<QAction*>("port_01函館.td2"), nullptr) << locale;
            QString error;
            EXPECT_TRUE(w->SaveSettings(&error)) << locale << error.toStdString();
            EXPECT_TRUE(fs::exists(dir / "VARNOK.INI")) << locale;
            EXPECT_TRUE(QFile::exists(w->SettingsPath())) << locale;
            EXPECT_TRUE(w->SettingsPath().contains("潮汐の表")) << locale;
        }
        std::setlocale(LC_ALL, before.c_str());
    }
}

}  // namespace
}  // namespace varnokel
