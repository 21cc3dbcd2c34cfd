// The About box and the help window with the help pages we ship.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStringDecoder>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <set>

#include "about_box.h"
#include "help_window.h"
#include "layout.h"
#include "main_window.h"
#include "startup.h"

namespace varnokel {
namespace {

// Set by the build; every help test reads the shipped pages from this folder.
const QString HelpDir = VARNOKEL_HELP_DIR;

// ---------------------------------------------------------------- About

TEST(AboutBox, CaptionLayoutAndTexts) {
    // The URL callback does nothing here; only the address test records what opens.
    AboutBox box([](const QUrl&) {});
    EXPECT_EQ(box.objectName(), "frmAbout");
    EXPECT_EQ(box.windowTitle(), "ﾊﾞｰｼﾞｮﾝ情報");
    // The design's width at least; taller than the design to hold the sources.
    EXPECT_GE(box.width(), 239);
    EXPECT_GT(box.height(), 169);
    // The box has no system menu and no minimise or maximise buttons.
    EXPECT_FALSE(box.windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(box.windowFlags() & Qt::WindowMinMaxButtonsHint);

    auto* name = box.findChild<QLabel*>("Label1");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), "Varnokel");
    EXPECT_TRUE(name->font().bold());
    EXPECT_TRUE(name->font().underline());
    EXPECT_EQ(name->pos(), QPoint(55, 13));
    auto* icon = box.findChild<QLabel*>("Image1");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->geometry(), QRect(11, 9, 32, 32));
    EXPECT_FALSE(icon->pixmap().isNull());

    struct Case {
        const char* name;
        QString text;
    };
    // Pairs each label's object name with its expected text. Label4_n holds the rights lines,
    // Label3_n names a source and Label2_n gives its address.
    const Case texts[] = {
        {"Label4_0", RightsLine1()},
        {"Label4_1", RightsLine2()},
        // The sources as DT/SOURCE.txt names them, the agency's 出典 line first.
        {"Label3_0", "出典：気象庁ホームページ（潮位表）\n気象庁「潮位表」（2024年）を加工して作成"},
        {"Label2_0", "https://www.data.jma.go.jp/kaiyou/db/tide/suisan/"},
        {"Label3_1", "一部の港：TICON-4（Hart-Davis他 2025）CC BY 4.0"},
        {"Label2_1", "https://doi.org/10.17882/109129"},
        {"Label3_2", "ホノルル：NOAA 検潮所 1612340（パブリックドメイン）"},
        {"Label2_2", "https://tidesandcurrents.noaa.gov/stationhome.html?id=1612340"},
        {"Label3_3", "地図の海岸線：Natural Earth（パブリックドメイン）"},
        {"Label2_3", "https://www.naturalearthdata.com/"},
    };
    for (const Case& c : texts) {
        SCOPED_TRACE(c.name);
        auto* l = box.findChild<QLabel*>(c.name);
        ASSERT_TRUE(l);
        EXPECT_EQ(l->text(), c.text);
    }
    EXPECT_TRUE(RightsLine1().contains("©"));
    EXPECT_TRUE(RightsLine2().contains("MIT"));
    // SOURCE.txt names the same sources in the same words.
    QFile source(QString::fromUtf8(VARNOKEL_SHIPPED_DT) + "/SOURCE.txt");
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QString sourceText = QString::fromUtf8(source.readAll());
    for (const char* said : {"出典：気象庁ホームページ（潮位表）", "気象庁「潮位表」（2024年）を加工して作成",
                             "https://www.data.jma.go.jp/kaiyou/db/tide/suisan/", "TICON-4（Hart-Davis他 2025）CC BY 4.0",
                             "https://doi.org/10.17882/109129", "station 1612340", "public domain"})
        EXPECT_TRUE(sourceText.contains(QString::fromUtf8(said))) << said;
    auto* rule = box.findChild<QWidget*>("Line1");
    ASSERT_TRUE(rule);
    // Every text sits inside the box, above the rule, one below the other.
    int lastBottom = 0;
    for (const char* n : {"Label1", "lblVER", "Label4_0", "Label4_1", "Label3_0", "Label2_0", "Label3_1", "Label2_1",
                          "Label3_2", "Label2_2"}) {
        SCOPED_TRACE(n);
        auto* l = box.findChild<QLabel*>(n);
        ASSERT_TRUE(l);
        EXPECT_GE(l->x(), 0);
        EXPECT_LE(l->geometry().right(), box.width() - 1);
        EXPECT_LT(l->geometry().bottom(), rule->y());
        // Each label may overlap the one above by at most one pixel.
        EXPECT_GE(l->y(), lastBottom - 1);
        lastBottom = l->geometry().bottom();
    }
    // Addresses look like links: underlined, with a pointing-hand cursor.
    for (const char* n : {"Label2_0", "Label2_1", "Label2_2"}) {
        auto* link = box.findChild<QLabel*>(n);
        EXPECT_TRUE(link->font().underline());
        EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    }
    auto* ok = box.findChild<QPushButton*>("cmdOK");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->text(), "OK");
    // The OK button keeps a fixed size of 87 by 23 pixels.
    EXPECT_EQ(ok->size(), QSize(87, 23));
    EXPECT_GT(ok->y(), rule->y());
    EXPECT_LE(ok->geometry().bottom(), box.height() - 1);
    EXPECT_LE(ok->geometry().right(), box.width() - 1);
    EXPECT_TRUE(ok->isDefault());
}

TEST(AboutBox, VersionTextIsTheNoticesOne) {
    AboutBox box([](const QUrl&) {});
    // Any two source lines will do; only the version label is compared.
    Notice notice({"a", "b"});
    auto* about = box.findChild<QLabel*>("lblVER");
    auto* shown = notice.findChild<QLabel*>("lblVER");
    ASSERT_TRUE(about && shown);
    EXPECT_EQ(about->text(), shown->text());
    EXPECT_EQ(about->text(), VersionText());
    // The version reads "Version" and two dotted numbers, e.g. "Version 1.2".
    EXPECT_TRUE(QRegularExpression("^Version \\d+\\.\\d+$").match(about->text()).hasMatch());
}

TEST(AboutBox, EnterAndEscClose) {
    // A new box for each key, since each key must close a box that is open.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        SCOPED_TRACE(key);
        AboutBox box([](const QUrl&) {});
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        // The key goes to the focused widget, or to the box when nothing has focus, as a user's
        // key press would.
        QTest::keyClick(box.focusWidget() ? box.focusWidget() : &box, key);
        EXPECT_FALSE(box.isVisible());
    }
}

TEST(AboutBox, ClickingAnAddressOpensItAndLeavesTheBoxOpen) {
    std::vector<QUrl> opened;
    AboutBox box([&](const QUrl& url) { opened.push_back(url); });
    box.show();
    size_t i = 0;
    // The address labels are numbered in DataSourceCredits order. Each click must add exactly one
    // opened URL, equal to both the label's text and the credit's address, while the box stays
    // open.
    for (const DataSourceCredit& c : DataSourceCredits) {
        auto* link = box.findChild<QLabel*>(QStringLiteral("Label2_%1").arg(i));
        ASSERT_TRUE(link);
        QTest::mouseClick(link, Qt::LeftButton);
        ASSERT_EQ(opened.size(), i + 1);
        EXPECT_EQ(opened[i], QUrl(link->text()));
        EXPECT_EQ(opened[i].toString(), c.address);
        EXPECT_TRUE(box.isVisible());
        ++i;
    }
    // Only the addresses open.
    QTest::mouseClick(box.findChild<QLabel*>("Label1"), Qt::LeftButton);
    QTest::mouseClick(box.findChild<QLabel*>("Label3_0"), Qt::LeftButton);
    QTest::mouseClick(box.findChild<QLabel*>("Label2_0"), Qt::RightButton);
    EXPECT_EQ(opened.size(), i);
}

// ---------------------------------------------------------------- help pages

struct Link {
    QString from, target;
};

// Returns an empty string when the file cannot be opened. Otherwise it returns the decoded text
// even when the bytes are not valid UTF-8, and reports that through valid.
QString ReadUtf8(const QString& path, bool* valid = nullptr) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    auto decode = QStringDecoder(QStringDecoder::Utf8);
    const QString text = decode(bytes);
    if (valid) *valid = !decode.hasError();
    return text;
}

// Only plain files ending in .html, sorted by name.
QStringList HelpPages() { return QDir(HelpDir).entryList({"*.html"}, QDir::Files, QDir::Name); }

std::vector<Link> InternalLinks() {
    std::vector<Link> links;
    // Finds double-quoted href values in the raw HTML, without parsing it.
    static const QRegularExpression href("href=\"([^\"]*)\"");
    for (const QString& page : HelpPages()) {
        const QString html = ReadUtf8(HelpDir + "/" + page);
        for (auto it = href.globalMatch(html); it.hasNext();) {
            const QString target = it.next().captured(1);
            // A target with no colon counts as internal; targets with a scheme such as http: are
            // skipped.
            if (!target.contains(':')) links.push_back({page, target});
        }
    }
    // Contents and index entries are checked as links too, with a made-up "from" that names where
    // they came from.
    for (const HelpEntry& e : ReadHelpContents(HelpDir)) links.push_back({"(contents)", e.target});
    for (const HelpEntry& e : ReadHelpIndex(HelpDir)) links.push_back({"(index " + e.text + ")", e.target});
    return links;
}

// The anchors the text browser can scroll to in a page.
std::set<QString> DocumentAnchors(QTextDocument& doc) {
    std::set<QString> names;
    // Anchors can sit on a block's own format or on any fragment inside it, so both are gathered.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (const QString& n : b.charFormat().anchorNames()) names.insert(n);
        for (auto it = b.begin(); !it.atEnd(); ++it)
            for (const QString& n : it.fragment().charFormat().anchorNames()) names.insert(n);
    }
    return names;
}

TEST(HelpPages, EveryPageIsUtf8WithTitleAndReachableFromTheContents) {
    const QStringList pages = HelpPages();
    ASSERT_GE(pages.size(), 10);
    ASSERT_TRUE(pages.contains(HelpContentsPage));
    std::set<QString> linked{HelpContentsPage};
    // Only the page part of each target counts, so "menus.html#keys" marks menus.html as
    // reachable.
    for (const HelpEntry& e : ReadHelpContents(HelpDir)) linked.insert(e.target.section('#', 0, 0));
    for (const QString& page : pages) {
        SCOPED_TRACE(page.toStdString());
        bool valid = false;
        const QString html = ReadUtf8(HelpDir + "/" + page, &valid);
        EXPECT_TRUE(valid);
        EXPECT_TRUE(html.contains("<meta charset=\"utf-8\">"));
        EXPECT_TRUE(QRegularExpression("<title>[^<]+</title>").match(html).hasMatch());
        EXPECT_TRUE(linked.count(page)) << "not in the contents";
        if (page != HelpContentsPage) {
            // Every page except the contents page must link back to index.html.
            EXPECT_TRUE(html.contains("href=\"index.html\"")) << "no way back";
        }
    }
}

TEST(HelpPages, EveryInternalLinkResolves) {
    const std::vector<Link> links = InternalLinks();
    // Fewer than 50 links would mean the pages were not found or not parsed.
    ASSERT_GT(links.size(), 50u);
    QTextBrowser browser;
    browser.setSearchPaths({HelpDir});
    for (const Link& l : links) {
        SCOPED_TRACE((l.from + " -> " + l.target).toStdString());
        // Everything before the first '#' is the page and everything after it is the anchor; a
        // target without '#' has an empty fragment, and the anchor check is then skipped.
        const QString page = l.target.section('#', 0, 0);
        const QString fragment = l.target.section('#', 1);
        ASSERT_FALSE(page.isEmpty());
        ASSERT_TRUE(QFile::exists(HelpDir + "/" + page));
        browser.setSource(QUrl::fromLocalFile(QDir(HelpDir).absoluteFilePath(page)));
        // The page must load through QTextBrowser, as the help window loads it, and show some
        // text.
        EXPECT_FALSE(browser.document()->toPlainText().trimmed().isEmpty());
        if (!fragment.isEmpty()) {
            const auto anchors = DocumentAnchors(*browser.document());
            EXPECT_TRUE(anchors.count(fragment)) << "no anchor " << fragment.toStdString();
        }
    }
}

// A fault the link check must see: a page that names a missing anchor.
TEST(HelpPages, TheLinkCheckSeesAMissingAnchor) {
    // Shows that DocumentAnchors finds an anchor given by name and reports no anchor that the page
    // lacks, so the resolve test can fail.
    QTemporaryDir dir;
    QFile f(dir.path() + "/a.html");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<html><body><a name=\"here\"></a><p>x</p></body></html>");
    f.close();
    QTextBrowser browser;
    browser.setSource(QUrl::fromLocalFile(dir.path() + "/a.html"));
    const auto anchors = DocumentAnchors(*browser.document());
    EXPECT_TRUE(anchors.count("here"));
    EXPECT_FALSE(anchors.count("elsewhere"));
}

// The help describes every command, button and tab of the main window and
// every key, by the texts the window shows.
TEST(HelpPages, NameEveryMenuCommandButtonAndKey) {
    // The help's plain text of every page joined, so a caption can be found on any page.
    QString all;
    for (const QString& page : HelpPages()) {
        QTextDocument doc;
        doc.setHtml(ReadUtf8(HelpDir + "/" + page));
        all += doc.toPlainText() + "\n";
    }
    QTemporaryDir dir;
    TideState st;
    const std::string base = dir.path().toStdString();
    // A real main window, built with the shipped data and a temporary folder for the rest,
    // supplies the captions the help must name.
    auto window = StartMainWindow(st, {base, VARNOKEL_SHIPPED_DT, base}, {});
    std::set<QString> texts;
    // A caption as the menu shows it: "場所(&S)" reads "場所(S)" (the
    // mnemonic underlined), "&&" reads "&".
    auto shown = [](QString caption) {
        caption.replace("&&", QChar(0xE000));
        caption.remove('&');
        caption.replace(QChar(0xE000), "&");
        return caption;
    };
    // Submenus of mnuSITE and mnuCHIHO are not walked, and items of menus named mnuDATA... are
    // skipped as port entries. Shortcuts are kept as text, e.g. "F5".
    std::function<void(QMenu*)> walk = [&](QMenu* menu) {
        texts.insert(shown(menu->title()));
        for (QAction* a : menu->actions()) {
            if (a->isSeparator()) continue;
            if (a->menu()) {
                if (menu->objectName() != "mnuSITE" && menu->objectName() != "mnuCHIHO") walk(a->menu());
                continue;
            }
            if (menu->objectName().startsWith("mnuDATA")) continue;  // the ports themselves
            texts.insert(shown(a->text()));
            if (!a->shortcut().isEmpty()) texts.insert(a->shortcut().toString());
        }
    };
    for (QAction* a : window->menuBar()->actions())
        if (a->menu()) walk(a->menu());
    // Toolbar actions count by their tooltips; the buttons check below skips buttons on toolbars.
    for (QToolBar* bar : window->findChildren<QToolBar*>())
        for (QAction* a : bar->actions())
            if (!a->isSeparator() && !a->toolTip().isEmpty()) texts.insert(a->toolTip());
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (!b->text().isEmpty() && !qobject_cast<QToolBar*>(b->parentWidget())) texts.insert(shown(b->text()));
    for (QTabBar* tabs : window->findChildren<QTabBar*>())
        for (int i = 0; i < tabs->count(); ++i) {
            texts.insert(tabs->tabText(i));
            if (!tabs->tabToolTip(i).isEmpty()) texts.insert(tabs->tabToolTip(i));
        }
    ASSERT_GT(texts.size(), 40u);
    // These keys must appear among the shortcuts gathered from the menus.
    for (const char* key : {"F1", "F2", "F3", "F4", "F5", "F8"}) EXPECT_TRUE(texts.count(key)) << key;
    for (const QString& t : texts) EXPECT_TRUE(all.contains(t)) << "the help does not name " << t.toStdString();
    // The help writes captions as the menus show them, without the "&" of
    // their mnemonics.
    EXPECT_FALSE(all.contains(QRegularExpression("\\(&[A-Z0-9]\\)"))) << "a caption with & in the help";
    // And the topics the help must cover.
    for (const char* t : {"大潮", "中潮", "小潮", "長潮", "若潮", "略最高高潮面", "潮齢", "平均高潮間隔", "使用時",
                          "帯域時", "TICON-4", "CC BY 4.0", "気象庁「潮位表」（2024年）を加工して作成", "SOURCE.txt",
                          "航海の用に供するものではありません", "MIT", "精度"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(t))) << t;
}

// ---------------------------------------------------------------- help window

TEST(HelpWindow, OpensOnItsContentsAndFollowsContentsAndIndex) {
    QWidget owner;
    // RunHelpCommand creates and shows the window, opened on the contents page and its first tab.
    HelpWindow* help = RunHelpCommand(&owner, HelpDir);
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->CurrentPage(), HelpContentsPage);
    EXPECT_EQ(help->Tabs()->currentIndex(), 0);
    EXPECT_TRUE(help->Browser()->toPlainText().contains("目次"));

    const auto contents = ReadHelpContents(HelpDir);
    ASSERT_EQ(help->Contents()->topLevelItemCount(), static_cast<int>(contents.size()));
    ASSERT_GE(contents.size(), 10u);
    for (int i = 0; i < help->Contents()->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = help->Contents()->topLevelItem(i);
        SCOPED_TRACE(item->text(0).toStdString());
        EXPECT_EQ(item->text(0), contents[i].text);
        // Emitting itemActivated does what a double click or Enter on an item would.
        emit help->Contents()->itemActivated(item, 0);
        EXPECT_EQ(help->CurrentPage(), contents[i].target);
        EXPECT_TRUE(help->Browser()->documentTitle().size() > 0);
    }

    // The index: typing narrows it; Enter opens the first term left.
    help->Tabs()->setCurrentIndex(1);
    // Typing "F5" in the filter must leave exactly one index term shown, and Enter opens it at
    // menus.html#keys.
    QTest::keyClicks(help->IndexFilter(), "F5");
    int shown = 0;
    for (int i = 0; i < help->Index()->count(); ++i) shown += help->Index()->item(i)->isHidden() ? 0 : 1;
    EXPECT_EQ(shown, 1);
    QTest::keyClick(help->IndexFilter(), Qt::Key_Return);
    EXPECT_EQ(help->CurrentPage(), "menus.html");
    EXPECT_EQ(help->Browser()->source().fragment(), "keys");

    // A second help command brings the same window back at the contents.
    EXPECT_EQ(RunHelpCommand(&owner, HelpDir), help);
    EXPECT_EQ(help->CurrentPage(), HelpContentsPage);
    EXPECT_EQ(help->Tabs()->currentIndex(), 0);
}

TEST(HelpWindow, GoesBesideTheMainWindowWhollyOnItsScreen) {
    // Two screens side by side, the second shorter. Each case gives the main window's frame and
    // the place PlaceBeside must return for a 500 by 400 help window.
    const std::vector<PixelRect> screens{{0, 0, 1280, 800}, {1280, 0, 1280, 768}};
    const FrameMargins frame{4, 24, 4, 4};
    const struct {
        PixelRect main;
        WindowPlace want;
    } cases[] = {
        {{0, 0, 600, 500}, {600, 0, 500, 400}},          // to the right
        {{700, 100, 500, 500}, {192, 100, 500, 400}},    // no room to the right: to the left
        {{100, 0, 1000, 700}, {772, 0, 500, 400}},       // no room either side: against the right edge
        {{200, -50, 400, 300}, {600, -4, 500, 400}},     // a title bar above the screen is brought down
        {{1400, 300, 400, 300}, {1800, 300, 500, 400}},  // on the second screen
        {{0, 500, 600, 500}, {600, 372, 500, 400}},      // the bottom kept on the screen
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.main.x) + "," + std::to_string(c.main.y));
        EXPECT_EQ(PlaceBeside(c.main, 500, 400, frame, screens), c.want);
    }

    // The window itself: beside a small main window, and within the screen
    // beside one that fills it.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // A small main window in the screen's top-left corner, and one that fills the whole available
    // screen.
    for (const QRect mainPlace : {QRect(screen.x(), screen.y(), 200, 150), screen}) {
        QWidget owner;
        owner.setGeometry(mainPlace);
        owner.show();
        HelpWindow* help = RunHelpCommand(&owner, HelpDir);
        ASSERT_TRUE(help);
        EXPECT_TRUE(screen.contains(help->frameGeometry())) << help->frameGeometry().x() << "," << help->frameGeometry().y();
        // Beside it, not over it, where the screen has room for both.
        if (owner.frameGeometry().right() + help->frameGeometry().width() < screen.right()) {
            EXPECT_FALSE(help->frameGeometry().intersects(owner.frameGeometry()));
        }
    }
}

// With no help folder, the contents and the index stay empty and the page says where it looked.
TEST(HelpWindow, MissingHelpFolderShowsWhereItWasLooked) {
    QTemporaryDir dir;
    HelpWindow help(dir.path() + "/none");
    help.ShowContents();
    EXPECT_EQ(help.Contents()->topLevelItemCount(), 0);
    EXPECT_EQ(help.Index()->count(), 0);
    EXPECT_TRUE(help.Browser()->toPlainText().contains("見つかりません"));
    EXPECT_TRUE(help.Browser()->toPlainText().contains(dir.path() + "/none"));
}

// Damaged pages: not UTF-8, truncated, huge; the window opens them without failing.
TEST(HelpWindow, DamagedPagesOpen) {
    QTemporaryDir dir;
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.path() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // A truncated index page: its keywords hold empty terms, and its links lead to a page that is
    // not UTF-8 and to an anchor in a cut-off page.
    write("index.html", "<html><head><meta name=\"keywords\" content=\"a#,#,,b\"><title>x</title></head><body>"
                        "<a href=\"sjis.html\">\x83\x65\x83\x58\x83\x67</a><a href=\"cut.html#x\">cut");
    write("sjis.html", "\x93\xfa\x96\x7b\x8c\xea");
    write("cut.html", "<html><body><a name=");
    // Over 5 MiB of content behind a keyword.
    write("big.html", "<meta name=\"keywords\" content=\"huge\">" + QByteArray(5 * 1024 * 1024, 'a'));
    HelpWindow help(dir.path());
    help.ShowContents();
    EXPECT_EQ(help.Contents()->topLevelItemCount(), 1);
    QStringList terms;
    for (int i = 0; i < help.Index()->count(); ++i) terms << help.Index()->item(i)->text();
    EXPECT_EQ(terms, (QStringList{"a", "b"}));  // empty terms dropped, the oversized page skipped
    for (const char* page : {"sjis.html", "cut.html#x"}) {
        // A topic with an anchor still reports only the page part as the current page.
        help.ShowTopic(page);
        EXPECT_EQ(help.CurrentPage(), QString(page).section('#', 0, 0));
    }
    // A missing page gives the not-found text instead of failing.
    help.ShowTopic("nothere.html");
    EXPECT_TRUE(help.Browser()->toPlainText().contains("見つかりません"));
}

}  // namespace
}  // namespace varnokel
