/*
 * Builds a help window over a folder of HTML pages. The contents list comes from the links of the
 * contents page, the index from each page's keywords meta tag, and a text browser shows the chosen
 * target. Items keep their target (a page, with an optional #anchor) in Qt::UserRole. Every choice
 * goes through ShowTopic, which checks that the page exists before loading it. RunHelpCommand
 * reuses a help window that is already a direct child of the main window.
 */
#include "help_window.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "window_settings.h"

namespace varnokel {

namespace {

constexpr qint64 HelpFileLimit = 4 * 1024 * 1024;

QString ReadPage(const QString& path) {
    QFile f(path);
    // A page that cannot be opened, or is larger than 4 MiB, reads as empty, so it adds no entries
    // to the contents or the index.
    if (!f.open(QIODevice::ReadOnly) || f.size() > HelpFileLimit) return {};
    return QString::fromUtf8(f.readAll());
}

QString PlainText(QString html) {
    // Strips tags and then decodes only &amp;, &lt; and &gt;. simplified() turns line breaks and
    // runs of spaces in the link text into single spaces.
    html.remove(QRegularExpression("<[^>]*>"));
    html.replace("&amp;", "&").replace("&lt;", "<").replace("&gt;", ">");
    return html.simplified();
}

}  // namespace

std::vector<HelpEntry> ReadHelpContents(const QString& helpDir) {
    std::vector<HelpEntry> topics;
    const QString page = ReadPage(helpDir + "/" + HelpContentsPage);
    // Only relative links to .html pages match, because the href may hold no colon (so no scheme)
    // and no # except a trailing anchor. DotMatchesEverything lets link text span lines, and the
    // lazy .*? stops at the first </a>.
    static const QRegularExpression link(R"re(<a\s+href="([^":#]+\.html(?:#[^"]*)?)"[^>]*>(.*?)</a>)re",
                                         QRegularExpression::DotMatchesEverythingOption);
    for (auto it = link.globalMatch(page); it.hasNext();) {
        const auto m = it.next();
        topics.push_back({PlainText(m.captured(2)), m.captured(1)});
    }
    return topics;
}

std::vector<HelpEntry> ReadHelpIndex(const QString& helpDir) {
    std::vector<HelpEntry> terms;
    static const QRegularExpression keywords(R"re(<meta\s+name="keywords"\s+content="([^"]*)")re");
    const QStringList pages = QDir(helpDir).entryList({"*.html"}, QDir::Files, QDir::Name);
    for (const QString& page : pages) {
        const auto m = keywords.match(ReadPage(helpDir + "/" + page));
        if (!m.hasMatch()) continue;
        // The content is a comma list of terms, each optionally "text#anchor": "tides#table, moon"
        // gives tides → page.html#table and moon → page.html. Empty items and empty texts are
        // skipped.
        for (const QString& item : m.captured(1).split(',', Qt::SkipEmptyParts)) {
            const QString term = item.trimmed();
            const QString text = term.section('#', 0, 0).trimmed();
            const QString anchor = term.section('#', 1).trimmed();
            if (text.isEmpty()) continue;
            terms.push_back({text, anchor.isEmpty() ? page : page + "#" + anchor});
        }
    }
    // Pages are read in name order and the sort is stable, so equal terms keep their page order.
    // Terms compare by the locale's collation.
    std::stable_sort(terms.begin(), terms.end(),
                     [](const HelpEntry& a, const HelpEntry& b) { return a.text.localeAwareCompare(b.text) < 0; });
    return terms;
}

HelpWindow::HelpWindow(const QString& helpDir, QWidget* parent) : QWidget(parent, Qt::Window), dir_(helpDir) {
    setObjectName("HelpWindow");
    setWindowTitle("Varnokelのﾍﾙﾌﾟ");
    resize(860, 620);

    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    auto* contentsButton = new QPushButton("目次", this);
    auto* back = new QPushButton("戻る", this);
    auto* forward = new QPushButton("進む", this);
    buttons->addWidget(contentsButton);
    buttons->addWidget(back);
    buttons->addWidget(forward);
    buttons->addStretch();
    layout->addLayout(buttons);

    auto* splitter = new QSplitter(this);
    tabs_ = new QTabWidget(splitter);
    contents_ = new QTreeWidget(tabs_);
    contents_->setObjectName("HelpContents");
    contents_->setHeaderHidden(true);
    contents_->setRootIsDecorated(false);
    for (const HelpEntry& e : ReadHelpContents(dir_)) {
        auto* item = new QTreeWidgetItem(contents_, {e.text});
        item->setData(0, Qt::UserRole, e.target);
    }
    tabs_->addTab(contents_, "目次");

    auto* indexPane = new QWidget(tabs_);
    auto* indexLayout = new QVBoxLayout(indexPane);
    indexLayout->setContentsMargins(2, 2, 2, 2);
    filter_ = new QLineEdit(indexPane);
    filter_->setObjectName("HelpIndexFilter");
    filter_->setPlaceholderText("キーワードを入力");
    index_ = new QListWidget(indexPane);
    index_->setObjectName("HelpIndex");
    for (const HelpEntry& e : ReadHelpIndex(dir_)) {
        auto* item = new QListWidgetItem(e.text, index_);
        item->setData(Qt::UserRole, e.target);
    }
    indexLayout->addWidget(filter_);
    indexLayout->addWidget(index_);
    tabs_->addTab(indexPane, "索引");

    browser_ = new QTextBrowser(splitter);
    browser_->setObjectName("HelpBrowser");
    browser_->setOpenExternalLinks(true);  // addresses outside the help go to the desktop
    browser_->setSearchPaths({dir_});
    splitter->addWidget(tabs_);
    splitter->addWidget(browser_);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 640});
    layout->addWidget(splitter);

    connect(contentsButton, &QPushButton::clicked, this, &HelpWindow::ShowContents);
    connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
    back->setEnabled(false);
    forward->setEnabled(false);
    // Both activation and a single click open the topic, so one click in either list is enough.
    connect(contents_, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { ShowTopic(item->data(0, Qt::UserRole).toString()); });
    connect(contents_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { ShowTopic(item->data(0, Qt::UserRole).toString()); });
    connect(index_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { ShowTopic(item->data(Qt::UserRole).toString()); });
    connect(index_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ShowTopic(item->data(Qt::UserRole).toString()); });
    connect(filter_, &QLineEdit::textChanged, this, &HelpWindow::FilterIndex);
    // Enter in the filter opens the first entry the filter still shows. With none shown, it does
    // nothing.
    connect(filter_, &QLineEdit::returnPressed, this, [this] {
        for (int i = 0; i < index_->count(); ++i)
            if (!index_->item(i)->isHidden()) return ShowTopic(index_->item(i)->data(Qt::UserRole).toString());
    });
}

void HelpWindow::FilterIndex(const QString& text) {
    for (int i = 0; i < index_->count(); ++i) {
        QListWidgetItem* item = index_->item(i);
        // An empty filter shows every entry. Otherwise an entry stays shown only if its text
        // contains the filter, ignoring case.
        item->setHidden(!text.isEmpty() && !item->text().contains(text, Qt::CaseInsensitive));
    }
}

void HelpWindow::ShowContents() {
    tabs_->setCurrentIndex(0);
    ShowTopic(HelpContentsPage);
}

void HelpWindow::ShowTopic(const QString& target) {
    const QString page = target.section('#', 0, 0);
    const QString path = dir_ + "/" + page;
    // A missing page replaces the browser's content with a message naming the path, escaped for
    // HTML.
    if (!QFileInfo(path).isFile()) {
        browser_->setHtml(QStringLiteral("<p>ﾍﾙﾌﾟﾌｧｲﾙが見つかりません：%1</p>").arg(path.toHtmlEscaped()));
        return;
    }
    QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    // Any anchor becomes the URL fragment, so the browser scrolls to it.
    if (target.contains('#')) url.setFragment(target.section('#', 1));
    browser_->setSource(url);
}

QString HelpWindow::CurrentPage() const {
    const QUrl src = browser_->source();
    if (src.isEmpty()) return {};
    // The page comes back relative to the help folder, for example "tides.html". It is empty
    // before any page has been shown.
    return QDir(dir_).relativeFilePath(src.toLocalFile());
}

HelpWindow* RunHelpCommand(QWidget* window, const QString& helpDir) {
    // The object name and direct-children search find a window made by an earlier call. A new
    // window is placed beside the main window only when that window is visible.
    HelpWindow* help = window ? window->findChild<HelpWindow*>("HelpWindow", Qt::FindDirectChildrenOnly) : nullptr;
    if (!help) {
        help = new HelpWindow(helpDir, window);
        if (window && window->isVisible()) PlaceBesideWindow(*help, *window);
    }
    // Every call returns to the contents tab and page, even for a reused window.
    help->ShowContents();
    help->show();
    help->raise();
    help->activateWindow();
    return help;
}

}  // namespace varnokel
