/*
 * Builds and drives the side panel of the main window: a tab strip over two stacked panes, one
 * listing places and one holding a tree of shortcuts, each with add and delete buttons, a tree and
 * a toolbar. The lists live as data in ports_ and shortcuts_. Every change goes to that data
 * first, and the widgets are then rebuilt from it with rebuilding_ set, so the trees' selection
 * signals do not write back into the data during a rebuild. SelectTab decides which pane shows,
 * and tab_ also gates deleting and adding. Clicks, double clicks and Enter or Space on an entry
 * emit portChosen or shortcutChosen. An event filter lays the panes out on resize and shows
 * tooltips for cut entries.
 */
#include "side_panes.h"

#include <QAction>
#include <QActionGroup>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>
#include <QTabBar>
#include <QToolBar>
#include <QToolTip>
#include <QTreeWidget>
#include <tuple>
#include <unordered_map>

#include "pictures.h"
#include "twips.h"

namespace varnokel {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }
// The rebuild functions store each entry's key as a string in column 0 under Qt::UserRole.
std::string KeyOf(const QTreeWidgetItem* item) { return S(item->data(0, Qt::UserRole).toString()); }

// Whether a side list entry's text is cut at the list's right edge.
bool SideEntryIsCut(const QTreeWidget* tree, const QTreeWidgetItem* item) {
    // This is an estimate: the text's right end is taken as the row's left edge plus the icon
    // width (the tree's icon size, or 16 when none is set), twice the focus-frame margin plus 4,
    // and the text's advance in the item's font, compared against the viewport width.
    const QRect row = tree->visualItemRect(item);
    const int icon = item->icon(0).isNull() ? 0 : tree->iconSize().isValid() ? tree->iconSize().width() : 16;
    const int margins = tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) * 2 + 4;
    const int text = QFontMetrics(item->font(0)).horizontalAdvance(item->text(0));
    return row.left() + icon + margins + text > tree->viewport()->width();
}

// The side tab strip: tabs on top of a page frame.
class TabStrip : public QWidget {
public:
    explicit TabStrip(QWidget* parent) : QWidget(parent), tabs(new QTabBar(this)) {
        // The bar draws no base line of its own; the frame painted in paintEvent serves instead.
        tabs->setDrawBase(false);
        tabs->setExpanding(false);
    }
    QTabBar* tabs;

protected:
    // The tab bar takes the full width at its preferred height, and the rest of the strip is
    // frame.
    void resizeEvent(QResizeEvent*) override { tabs->setGeometry(0, 0, width(), tabs->sizeHint().height()); }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QStyleOptionTabWidgetFrame o;
        o.initFrom(this);
        // The frame begins one pixel above the tabs' bottom edge so that the tabs join it without
        // a gap.
        const int top = tabs->sizeHint().height() - 1;
        o.rect = QRect(0, top, width(), height() - top);
        style()->drawPrimitive(QStyle::PE_FrameTabWidget, &o, &p, this);
    }
};

}  // namespace

SidePanes::SidePanes(QWidget* client, std::function<bool(const QString&)> confirm)
    : QObject(client), confirm_(std::move(confirm)) {
    auto* strip = new TabStrip(client);
    strip->setObjectName("tspLEFTBAR");
    strip_ = strip;
    tabs_ = strip->tabs;
    tabs_->addTab("場所");
    tabs_->addTab("ｼｮｰﾄｶｯﾄ");
    tabs_->setTabToolTip(0, "お気に入りの場所");
    tabs_->setTabToolTip(1, "ｼｮｰﾄｶｯﾄ一覧");
    connect(tabs_, &QTabBar::tabBarClicked, this, [this](int i) {
        // tabBarClicked gives -1 for a click outside any tab, which is ignored; tab indexes 0 and
        // 1 become tab_ 1 and 2.
        if (i >= 0) SelectTab(i + 1);
    });

    // Each call creates one pane and returns it with its two buttons; the tree and toolbar come
    // back through the reference parameters, so they go straight into the members.
    auto makePane = [&](const char* name, const char* addName, const char* delName, int addLeft, QTreeWidget*& tree,
                        const char* treeName, QToolBar*& tools, const char* toolsName) {
        auto* pane = new QWidget(client);
        pane->setObjectName(name);
        auto* add = new QPushButton("追加", pane);
        add->setObjectName(addName);
        // The add button's left edge differs between the two panes (156 and 150), while the delete
        // button sits at the same place in both.
        add->setGeometry(Px(addLeft), Px(45), Px(810), Px(300));
        auto* del = new QPushButton("削除", pane);
        del->setObjectName(delName);
        del->setGeometry(Px(1035), Px(45), Px(810), Px(300));
        tree = new QTreeWidget(pane);
        tree->setObjectName(treeName);
        tree->setHeaderHidden(true);
        tree->setColumnCount(1);
        // Every entry in the same face and size; a cut text shows whole
        // as a tooltip.
        tree->setFont(ScreenFont(GothicFace, 9, false));
        tree->setTextElideMode(Qt::ElideRight);
        // The filter is installed on the tree for key presses, on its viewport for tooltips and on
        // the pane for resizes; eventFilter tells these apart.
        tree->installEventFilter(this);
        tree->viewport()->installEventFilter(this);
        tree->setUniformRowHeights(true);  // every row one line: thousands lay out at once
        tools = new QToolBar(pane);
        tools->setObjectName(toolsName);
        tools->setIconSize(QSize(16, 16));
        tools->setMovable(false);
        // Small buttons, so that the five of the shortcut pane fit its width.
        tools->setStyleSheet("QToolButton { padding: 0px; margin: 0px; min-width: 19px; max-width: 19px; }");
        pane->installEventFilter(this);
        return std::make_tuple(pane, add, del);
    };

    auto [basyo, basyoAdd, basyoDel] =
        makePane("picBASYO", "cmdBASYOADD", "cmdBASYODEL", 156, portTree_, "lstBASYO", portTools_, "tolBASYO");
    portPane_ = basyo;
    // Place entries are flat, so no root decoration is drawn.
    portTree_->setRootIsDecorated(false);
    connect(basyoAdd, &QPushButton::clicked, this, [this] { emit addPortClicked(); });
    connect(basyoDel, &QPushButton::clicked, this, [this] { DeletePort(); });
    QAction* up = portTools_->addAction(strip_->style()->standardIcon(QStyle::SP_ArrowUp), "上へ移動");
    QAction* down = portTools_->addAction(strip_->style()->standardIcon(QStyle::SP_ArrowDown), "下へ移動");
    up->setObjectName("basyo_up");
    down->setObjectName("basyo_down");
    connect(up, &QAction::triggered, this, [this] { MovePort("up"); });
    connect(down, &QAction::triggered, this, [this] { MovePort("down"); });
    connect(portTree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // Clearing and refilling a tree fires this signal; without the rebuilding_ check, the
        // stored selection would be overwritten during every rebuild.
        if (!rebuilding_) ports_.selected = item ? portTree_->indexOfTopLevelItem(item) : -1;
    });
    // Place entries are addressed by row, so the row index is the index into ports_.entries.
    connect(portTree_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { ChoosePort(portTree_->indexOfTopLevelItem(item)); });
    // A double click draws the entry too, whatever clicks came before it.
    connect(portTree_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { ChoosePort(portTree_->indexOfTopLevelItem(item)); });

    auto [sc, scAdd, scDel] = makePane("picSHORTCUT", "cmdSHORTCUTADD", "cmdSHORTCUTDEL", 150, shortcutTree_,
                                       "picLIST", shortcutTools_, "tolSHORTCUT");
    shortcutPane_ = sc;
    connect(scAdd, &QPushButton::clicked, this, [this] { emit addShortcutClicked(); });
    connect(scDel, &QPushButton::clicked, this, [this] { DeleteShortcut(); });
    // An entry with an empty key marks a separator; the fields of the others are the key, the
    // tooltip and the button text.
    const std::tuple<const char*, const char*, const char*> buttons[] = {
        {"az", "昇順ソート", "昇"}, {"za", "降順ソート", "降"}, {"", "", ""},
        {"scalender", "日付別", "日"}, {"sport", "場所別", "場"}, {"sgraph", "グラフ別", "期"}};
    // Two separate groups make the buttons exclusive within each group, so one of the two orders
    // and one of the three groupings are checked at a time.
    auto* orderGroup = new QActionGroup(this);
    auto* groupGroup = new QActionGroup(this);
    for (const auto& [key, tip, text] : buttons) {
        if (!*key) {
            shortcutTools_->addSeparator();
            continue;
        }
        QAction* a = shortcutTools_->addAction(text);
        a->setObjectName(QStringLiteral("sc_%1").arg(key));
        a->setToolTip(tip);
        a->setCheckable(true);
        (std::string(key) == "az" || std::string(key) == "za" ? orderGroup : groupGroup)->addAction(a);
        // SyncButtons looks the buttons up again by these keys.
        shortcutButtons_[key] = a;
        const std::string k = key;
        connect(a, &QAction::triggered, this, [this, k] { SortShortcuts(k); });
    }
    connect(shortcutTree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // Shortcut entries are addressed by key rather than row, because the tree nests.
        if (!rebuilding_) shortcuts_.selected = item ? KeyOf(item) : std::string();
    });
    connect(shortcutTree_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { ChooseShortcut(KeyOf(item)); });
    connect(shortcutTree_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { ChooseShortcut(KeyOf(item)); });
    // Groups (keys "R…") show an open or a closed folder.
    auto isGroup = [](QTreeWidgetItem* item) { return item->data(0, Qt::UserRole).toString().startsWith('R'); };
    connect(shortcutTree_, &QTreeWidget::itemExpanded, this, [isGroup](QTreeWidgetItem* item) {
        // Only groups swap icons; shortcut entries keep their period icon.
        if (isGroup(item)) item->setIcon(0, Picture("group_open"));
    });
    connect(shortcutTree_, &QTreeWidget::itemCollapsed, this, [isGroup](QTreeWidgetItem* item) {
        if (isGroup(item)) item->setIcon(0, Picture("group_closed"));
    });
    // This call must come after the loop, because SyncButtons looks up each of the five buttons by
    // key and uses it at once.
    SyncButtons();
}

// ---------------------------------------------------------------- places

void SidePanes::PlaceStrip(const QRect& strip) { strip_->setGeometry(strip); }

void SidePanes::PlacePanes(const QRect& pane) {
    // Both panes share one rectangle and are raised above the other children of client; the
    // visibility set by SelectTab decides which one is seen.
    portPane_->setGeometry(pane);
    shortcutPane_->setGeometry(pane);
    portPane_->raise();
    shortcutPane_->raise();
}

void SidePanes::ShowStrip() { strip_->show(); }

void SidePanes::SelectTab(int tab) {
    // Any value other than 1 selects the shortcut tab.
    tab_ = tab == 1 ? 1 : 2;
    tabs_->setCurrentIndex(tab_ - 1);
    portPane_->setVisible(tab_ == 1);
    shortcutPane_->setVisible(tab_ != 1);
}

void SidePanes::LayOutPanes() {
    // The pane size is taken in twips because PaneResized works in twips; the port pane's toolbar
    // height serves for both panes.
    paneLayout_.paneWidth = portPane_->width() * TwipsPerPixel;
    paneLayout_.paneHeight = portPane_->height() * TwipsPerPixel;
    paneLayout_.toolbarHeight = portTools_->sizeHint().height() * TwipsPerPixel;
    PaneResized(paneLayout_);
    // Both panes get the same layout, so their trees and toolbars are placed at the same
    // positions.
    for (auto [tree, tools] : {std::pair{portTree_, portTools_}, std::pair{shortcutTree_, shortcutTools_}}) {
        tree->setGeometry(PxRect(paneLayout_.tree));
        tools->setGeometry(Px(30), Px(paneLayout_.toolbarTop), Px(2055), tools->sizeHint().height());
    }
}

bool SidePanes::eventFilter(QObject* watched, QEvent* e) {
    // A resize of either pane lays out both, since the two always have the same size.
    if ((watched == portPane_ || watched == shortcutPane_) && e->type() == QEvent::Resize) {
        LayOutPanes();
    } else if (portTree_ && shortcutTree_ && (watched == portTree_ || watched == shortcutTree_) &&
               e->type() == QEvent::KeyPress) {
        // Enter and Space draw the highlighted entry as a click does; the
        // arrows only move the highlight.
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Returning true keeps the tree from also handling the key; every other key, the arrows
        // included, falls through to the tree.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            ActivateEntry(static_cast<QTreeWidget*>(watched));
            return true;
        }
    } else if (portTree_ && shortcutTree_ &&
               (watched == portTree_->viewport() || watched == shortcutTree_->viewport()) &&
               e->type() == QEvent::ToolTip) {
        // Both trees are tested before either viewport is asked for.
        auto* tree = watched == portTree_->viewport() ? portTree_ : shortcutTree_;
        auto* help = static_cast<QHelpEvent*>(e);
        QTreeWidgetItem* item = tree->itemAt(help->pos());
        const QString full = item ? item->text(0) : QString();
        // The tooltip shows only for a cut text and is tied to the item's rectangle, so it goes
        // away when the pointer leaves that row; the event is always consumed, so the tree shows
        // no tooltip of its own.
        if (item && SideEntryIsCut(tree, item))
            QToolTip::showText(help->globalPos(), full, tree->viewport(), tree->visualItemRect(item));
        else
            QToolTip::hideText();
        return true;
    }
    return QObject::eventFilter(watched, e);
}

// ---------------------------------------------------------------- the lists as data

void SidePanes::SetSorting(int16_t order, int16_t grouping) {
    // Out-of-range values fall back: any order other than 1 becomes 2, and a grouping outside 1 to
    // 3 becomes 1. Only the state and the buttons change here; the tree is sorted with them at the
    // next Load or sort, so this must come before Load to affect the first sort.
    order_ = order == 1 ? 1 : 2;
    grouping_ = grouping >= 1 && grouping <= 3 ? grouping : 1;
    SyncButtons();
}

void SidePanes::Load(const ShortcutFileEntries& entries) {
    // Both lists are filled from the same entries and sorted with the current grouping and order,
    // and then both views are rebuilt.
    LoadShortcutEntries(entries, grouping_, order_, shortcuts_, ports_);
    RebuildPortList();
    RebuildShortcutTree();
}

void SidePanes::FollowPlaces(const std::map<std::string, std::string>& renamed,
                             const std::vector<std::string>& deleted) {
    // The views are rebuilt only when FollowPlaceKeys reports a change.
    if (!FollowPlaceKeys(renamed, deleted, grouping_, order_, shortcuts_, ports_)) return;
    RebuildPortList();
    RebuildShortcutTree();
}

// The bytes are written from the data, so they do not depend on what the trees show.
std::string SidePanes::FileBytes() const { return ShortcutFileBytes(shortcuts_, ports_); }

void SidePanes::SyncButtons() {
    shortcutButtons_["az"]->setChecked(order_ == 1);
    shortcutButtons_["za"]->setChecked(order_ != 1);
    shortcutButtons_["scalender"]->setChecked(grouping_ == 1);
    shortcutButtons_["sport"]->setChecked(grouping_ == 2);
    // Grouping 3 checks the third button; SetSorting keeps grouping within 1 to 3.
    shortcutButtons_["sgraph"]->setChecked(grouping_ != 1 && grouping_ != 2);
}

void SidePanes::RebuildPortList() {
    rebuilding_ = true;
    portTree_->clear();
    for (const PortListEntry& e : ports_.entries) {
        auto* item = new QTreeWidgetItem(portTree_, QStringList{Q(e.text)});
        // Each item carries its entry's key, and takes the tree's own font so every entry has the
        // same face.
        item->setData(0, Qt::UserRole, Q(e.key));
        item->setFont(0, portTree_->font());
    }
    // The selection is restored by row, and only when that row still exists.
    if (ports_.selected >= 0 && ports_.selected < portTree_->topLevelItemCount())
        portTree_->setCurrentItem(portTree_->topLevelItem(ports_.selected));
    rebuilding_ = false;
}

void SidePanes::RebuildShortcutTree() {
    rebuilding_ = true;
    shortcutTree_->clear();
    // The items are made first and given to the tree at once: one insertion
    // instead of one for each of thousands of shortcuts.
    std::unordered_map<std::string, QTreeWidgetItem*> groups;
    QList<QTreeWidgetItem*> top;
    QTreeWidgetItem* selected = nullptr;
    const QIcon groupIcon = Picture("group_open");
    const QIcon periodIcons[] = {Picture("one"), Picture("seven"), Picture("month")};
    for (const TreeNode& n : shortcuts_.nodes) {
        QTreeWidgetItem* item;
        // Nodes with no parent are groups and become top-level items. Every other node joins the
        // group named by its parent key, which must appear earlier in nodes; a node whose group is
        // not found is left out.
        if (n.parent.empty()) {
            item = new QTreeWidgetItem(QStringList{Q(n.text)});
            item->setIcon(0, groupIcon);
            groups[n.key] = item;
            top << item;
        } else {
            auto g = groups.find(n.parent);
            if (g == groups.end()) continue;
            item = new QTreeWidgetItem(g->second, QStringList{Q(n.text)});
            // PicOneDay and PicSevenDay have icons of their own; any other picture gets the month
            // icon.
            item->setIcon(0, periodIcons[n.picture == PicOneDay ? 0 : n.picture == PicSevenDay ? 1 : 2]);
        }
        item->setData(0, Qt::UserRole, Q(n.key));
        item->setFont(0, shortcutTree_->font());
        if (n.key == shortcuts_.selected) selected = item;
    }
    shortcutTree_->addTopLevelItems(top);
    // Every group is shown open (with its open picture already).
    {
        // Signals are blocked so that itemExpanded does not fire for every group; each group
        // already has its open icon.
        const QSignalBlocker quiet(shortcutTree_);
        shortcutTree_->expandAll();
    }
    // The selection is matched by key, since the rows of the rebuilt tree can differ from before.
    if (selected) shortcutTree_->setCurrentItem(selected);
    rebuilding_ = false;
}

// ---------------------------------------------------------------- the port list

void SidePanes::AddPort(const std::string& portFile) {
    // The list is rebuilt only when ports_.Add reports a change.
    if (ports_.Add(portFile)) RebuildPortList();
}

void SidePanes::DeletePort() {
    // Nothing is deleted while the shortcut tab is shown.
    if (tab_ == 1 && ports_.DeleteSelected()) RebuildPortList();
}

void SidePanes::MovePort(const std::string& key) {
    // key is "up" or "down", as passed by the toolbar actions.
    if (ports_.Move(key)) RebuildPortList();
}

void SidePanes::ChoosePort(int index) {
    // This guards against the -1 that indexOfTopLevelItem can return and against a row the data no
    // longer has.
    if (index < 0 || index >= static_cast<int>(ports_.entries.size())) return;
    ports_.selected = index;
    emit portChosen(ports_.entries[static_cast<size_t>(index)].key);
}

// ---------------------------------------------------------------- the shortcut tree

void SidePanes::AddShortcut(const std::string& record) {
    // Nothing is added while the place tab is shown; otherwise the record goes to TreeSort with
    // the current grouping and order, and the tree is rebuilt.
    if (tab_ == 1) return;
    shortcuts_.TreeSort(grouping_, order_, record);
    RebuildShortcutTree();
}

void SidePanes::DeleteShortcut() {
    if (tab_ == 1 || shortcuts_.selected.empty()) return;
    // A group goes with all its shortcuts: only when the user says so.
    const std::string key = shortcuts_.selected;
    // Group keys begin with "R", as in isGroup, and an empty group is deleted without asking.
    if (key[0] == 'R') {
        const auto children = shortcuts_.Children(key);
        if (!children.empty()) {
            QString group;
            // The group's shown name is looked up by key for the question.
            for (const TreeNode& n : shortcuts_.nodes)
                if (n.key == key) group = Q(n.text);
            const QString question = QStringLiteral("グループ「%1」の %2 件のショートカットを削除しますか？")
                                         .arg(group)
                                         .arg(children.size());
            if (!confirm_(question)) return;
        }
    }
    if (shortcuts_.DeleteSelected()) RebuildShortcutTree();
}

void SidePanes::SortShortcuts(const std::string& key) {
    // A key that matches none of the five buttons changes nothing and does not re-sort.
    if (key == "az") order_ = 1;
    else if (key == "za") order_ = 2;
    else if (key == "scalender") grouping_ = 1;
    else if (key == "sport") grouping_ = 2;
    else if (key == "sgraph") grouping_ = 3;
    else return;
    SyncButtons();
    shortcuts_.TreeSort(grouping_, order_, "");
    RebuildShortcutTree();
}

void SidePanes::ChooseShortcut(const std::string& key) {
    // Only a key that ParseRecord reads as a record is chosen, and only then does the selection
    // change.
    const auto r = ParseRecord(key);
    if (!r) return;  // a group
    shortcuts_.selected = key;
    emit shortcutChosen(*r);
}

void SidePanes::ActivateEntry(QTreeWidget* tree) {
    // Enter and Space act on the current item, the one the arrows moved to, which is the entry a
    // click on it would choose.
    QTreeWidgetItem* item = tree ? tree->currentItem() : nullptr;
    if (!item) return;
    if (tree == portTree_)
        ChoosePort(portTree_->indexOfTopLevelItem(item));
    else if (tree == shortcutTree_)
        ChooseShortcut(KeyOf(item));
}

}  // namespace varnokel
