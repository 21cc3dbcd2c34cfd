// The side of the window: a tab strip over two panes in one place, the
// favourite ports (場所) and the shortcut tree (ｼｮｰﾄｶｯﾄ), each with its 追加
// and 削除 buttons, a small toolbar (move up and down; sort and group), the
// keys Enter and Space that draw the highlighted entry, and a tooltip with
// the whole text of a cut entry. The lists themselves are plain data with
// their rules (PortList, ShortcutTree); this class shows them and says what
// the user chose.
#pragma once

#include <QObject>
#include <QRect>
#include <QString>
#include <functional>
#include <map>
#include <vector>
#include <string>

#include "layout.h"
#include "shortcuts.h"

class QAction;
class QTabBar;
class QToolBar;
class QTreeWidget;
class QWidget;

namespace varnokel {

class SidePanes : public QObject {
    Q_OBJECT
public:
    // The strip and the panes are made inside client; confirm asks a
    // question with Yes and No (deleting a group with its shortcuts).
    SidePanes(QWidget* client, std::function<bool(const QString&)> confirm);

    // Where the tab strip and the panes go (pixels of the client).
    void PlaceStrip(const QRect& strip);
    void PlacePanes(const QRect& pane);
    void ShowStrip();
    void SelectTab(int tab);  // 1 port list, anything else shortcuts
    int Tab() const { return tab_; }

    const PortList& Ports() const { return ports_; }
    const ShortcutTree& Shortcuts() const { return shortcuts_; }
    int16_t Grouping() const { return grouping_; }
    int16_t Order() const { return order_; }
    // The shortcut tree's order (1 ascending, else descending) and grouping
    // (1 date, 2 port, 3 period; anything else 1) as the settings give them.
    void SetSorting(int16_t order, int16_t grouping);
    // The entries of the shortcut file into both lists.
    void Load(const ShortcutFileEntries& entries);
    // What the shortcut file is to hold.
    std::string FileBytes() const;

    // The port list: add the port at the end, delete the highlighted one
    // (on the 場所 tab), move it ("up", "down"), choose entry index.
    void AddPort(const std::string& portFile);
    void DeletePort();
    void MovePort(const std::string& key);
    void ChoosePort(int index);
    // The shortcut tree: add a record (on the ｼｮｰﾄｶｯﾄ tab), delete the
    // highlighted entry (a group with its shortcuts only when the user says
    // so), a toolbar button ("az", "za", "scalender", "sport", "sgraph"),
    // choose the entry with this key (a group does nothing).
    void AddShortcut(const std::string& record);
    void DeleteShortcut();
    void SortShortcuts(const std::string& key);
    void ChooseShortcut(const std::string& key);
    // Places of one's own renamed (old key to new) or deleted: both lists
    // follow (FollowPlaceKeys).
    void FollowPlaces(const std::map<std::string, std::string>& renamed, const std::vector<std::string>& deleted);
    // Enter or Space in a list: its highlighted entry, as a click on it.
    void ActivateEntry(QTreeWidget* tree);

signals:
    void portChosen(const std::string& portFile);
    void shortcutChosen(const RecordParts& shortcut);
    // The 追加 buttons: the window knows what to add.
    void addPortClicked();
    void addShortcutClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void LayOutPanes();
    void SyncButtons();
    void RebuildPortList();
    void RebuildShortcutTree();

    std::function<bool(const QString&)> confirm_;
    PortList ports_;
    ShortcutTree shortcuts_;
    int16_t grouping_ = 1, order_ = 1;
    int tab_ = 1;
    bool rebuilding_ = false;
    PaneLayout paneLayout_;

    QWidget* strip_ = nullptr;
    QTabBar* tabs_ = nullptr;
    QWidget* portPane_ = nullptr;
    QWidget* shortcutPane_ = nullptr;
    QTreeWidget* portTree_ = nullptr;
    QTreeWidget* shortcutTree_ = nullptr;
    QToolBar* portTools_ = nullptr;
    QToolBar* shortcutTools_ = nullptr;
    std::map<QString, QAction*> shortcutButtons_;
};

}  // namespace varnokel
