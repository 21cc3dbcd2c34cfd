// The program's own help window: the Japanese help pages shipped in the
// folder "help" beside the program, with a table of contents, an index of
// terms and links between the pages. It needs no browser.
#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>
#include <vector>

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;

namespace varnokel {

// The first page of the help: the contents.
inline constexpr const char* HelpContentsPage = "index.html";

struct HelpEntry {
    QString text;    // the topic's title or the index term
    QString target;  // "page.html" or "page.html#anchor"
};

// The topics in the order the contents page links them.
std::vector<HelpEntry> ReadHelpContents(const QString& helpDir);
// The index: the terms of every page's <meta name="keywords"> (a term may
// end in "#anchor"), sorted.
std::vector<HelpEntry> ReadHelpIndex(const QString& helpDir);

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(const QString& helpDir, QWidget* parent = nullptr);
    // Shows the contents page with the contents tab in front.
    void ShowContents();
    // Shows a target relative to the help folder ("page.html#anchor").
    void ShowTopic(const QString& target);
    // The page shown, relative to the help folder ("" when none).
    QString CurrentPage() const;
    QTextBrowser* Browser() const { return browser_; }
    QTreeWidget* Contents() const { return contents_; }
    QListWidget* Index() const { return index_; }
    QLineEdit* IndexFilter() const { return filter_; }
    QTabWidget* Tabs() const { return tabs_; }

private:
    void FilterIndex(const QString& text);
    QString dir_;
    QTextBrowser* browser_ = nullptr;
    QTreeWidget* contents_ = nullptr;
    QListWidget* index_ = nullptr;
    QLineEdit* filter_ = nullptr;
    QTabWidget* tabs_ = nullptr;
};

// The help command: the help window of `window` (made at first use, then
// brought to the front) at its contents. The program does not wait for it.
HelpWindow* RunHelpCommand(QWidget* window, const QString& helpDir);

}  // namespace varnokel
