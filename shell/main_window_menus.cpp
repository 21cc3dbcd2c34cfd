// The main window's menu bar and toolbar: every command's caption, key and
// object name, in the order the menus show them, wired to the window's
// commands.
#include <QAction>
#include <QActionGroup>
#include <QMenuBar>
#include <QToolBar>
#include <tuple>

#include "date_area.h"
#include "main_window.h"
#include "marks_menu.h"
#include "messages.h"
#include "pictures.h"
#include "place_menu.h"
#include "tide_clock_window.h"

namespace varnokel {

// Adds the item to the menu and gives it the object name that Action() later finds it by. A
// non-empty key gets Qt::WindowShortcut context, so the key works anywhere in the active main
// window and not only while the menu is open. An empty key leaves the item without a shortcut.
QAction* MainWindow::MenuAction(QMenu* menu, const QString& text, const char* name, const QKeySequence& key) {
    QAction* a = menu->addAction(text);
    a->setObjectName(name);
    if (!key.isEmpty()) {
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
    }
    return a;
}

// Searches the window's child objects by object name. Menu items carry the names passed to
// MenuAction, and toolbar buttons carry "tool_" plus their key. Returns null when no child has
// that name.
QAction* MainWindow::Action(const QString& objectName) const { return findChild<QAction*>(objectName); }
QMenu* MainWindow::PortMenu() const { return portMenu_; }

// Builds the menu bar in its shown order: the place menu, then 編集, 表示, ﾂｰﾙ and ﾍﾙﾌﾟ. Each item is
// connected with the window as context, so the connections end when the window is destroyed.
// portMenu_ and glance_ are created here, and later steps use them.
void MainWindow::BuildMenus() {
    QMenuBar* bar = menuBar();
    // The place menu is owned by the bar. Its three signals lead to ChoosePort, OpenPortSearch and
    // OpenPortMap.
    portMenu_ = new PlaceMenu(bar);
    bar->addMenu(portMenu_);
    connect(portMenu_, &PlaceMenu::portChosen, this,
            [this](int16_t code, const std::string& name) { ChoosePort(code, name); });
    connect(portMenu_, &PlaceMenu::searchAsked, this, [this] { OpenPortSearch(); });
    connect(portMenu_, &PlaceMenu::mapAsked, this, [this] { OpenPortMap(); });

    QMenu* edit = bar->addMenu("編集(&E)");
    edit->setObjectName("mnuEDIT");
    // Ctrl+C and Ctrl+P as desktop programs have them (a date field being
    // edited keeps Ctrl+C for its own text).
    connect(MenuAction(edit, "ｺﾋﾟｰ(&C)", "mnuCOPY", QKeySequence(Qt::CTRL | Qt::Key_C)), &QAction::triggered, this,
            [this] { CopyGraph(); });
    connect(MenuAction(edit, "潮汐表の保存(&S)...", "mnuSAVETABLE"), &QAction::triggered, this,
            [this] {
                // Read before SaveTideTable runs, because the focus moves to the graph only when a
                // dialog was shown; with no date the fields keep the focus.
                const bool asks = CommandDate().has_value();  // else no dialog: the fields show why
                SaveTideTable();
                if (asks) FocusGraphAfterDialog();
            });

    QMenu* view = bar->addMenu("表示(&V)");
    view->setObjectName("mnuVIEW");
    // Starts checked, as the toolbar starts shown; each trigger calls SwitchToolbar.
    QAction* toolbar = MenuAction(view, "ﾂｰﾙﾊﾞｰ(&T)", "mnuTOOLBAR");
    toolbar->setCheckable(true);
    toolbar->setChecked(true);
    connect(toolbar, &QAction::triggered, this, [this] { SwitchToolbar(); });
    QAction* fit = MenuAction(view, "ｸﾞﾗﾌをｳｨﾝﾄﾞｳに合わせる(&Z)", "mnuFIT");
    fit->setCheckable(true);
    fit->setChecked(false);
    // The triggered signal carries the item's new check state, which goes straight to
    // SetFitToWindow.
    connect(fit, &QAction::triggered, this, [this](bool on) { SetFitToWindow(on); });
    QMenu* names = view->addMenu("潮名(&N)");
    names->setObjectName("mnuTIDENAMES");
    names->setToolTipsVisible(true);
    // The group is exclusive, so checking one naming rule unchecks the other. Both items carry the
    // same help text as their tooltip.
    tideNamesGroup_ = new QActionGroup(this);
    const std::tuple<const char*, const char*, TideNameRule> rules[] = {
        {"月齢から（標準）(&M)", "mnuTIDENAMEAGE", TideNameRule::MoonAge}, {"旧暦から(&L)", "mnuTIDENAMELUNAR", TideNameRule::Lunar}};
    for (const auto& [caption, name, rule] : rules) {
        QAction* a = MenuAction(names, caption, name);
        a->setToolTip(QString::fromUtf8(TideNameRuleHelp));
        a->setCheckable(true);
        tideNamesGroup_->addAction(a);
        // The rule is copied into its own capture because a structured binding cannot be captured
        // directly before C++20.
        connect(a, &QAction::triggered, this, [this, rule = rule] { SetTideNames(rule); });
    }
    // MarksMenu receives the 表示 menu and the state, plus a callback that redraws the graph through
    // Refresh after it changes something.
    marksMenu_ = new MarksMenu(view, st_, [this] { Refresh(); }, this);
    // The glance reads the current port through LoadedStation, so it works on its own copy of the
    // state rather than on the screen's.
    glance_ = new TideGlance([this](TideState& s, std::string& why) { return LoadedStation(s, why); }, this);
    view->setToolTipsVisible(true);  // why the tray item is disabled, where it is
    // The tray item is handed to glance_, which manages it; the tooltips turned on above show why
    // it is disabled.
    glance_->SetTrayItem(MenuAction(view, "タスクトレイに表示(&R)", "mnuTRAY"));
    view->addSeparator();
    connect(MenuAction(view, "ｸﾞﾗﾌ再表示(&V)", "mnuREVIEW", Qt::Key_F5), &QAction::triggered, this,
            [this] { Refresh(); });
    view->addSeparator();
    connect(MenuAction(view, "今日の日付", "mnuTODAY", Qt::Key_F8), &QAction::triggered, this, [this] { Today(); });
    view->addSeparator();
    // F1 to F4 step the date by -7, -1, +1 and +7 days; F5 redraws and F8 goes to today.
    connect(MenuAction(view, "-7日", "mnuMSEVEN", Qt::Key_F1), &QAction::triggered, this, [this] { StepDays(-7); });
    connect(MenuAction(view, "-1日", "mnuMONE", Qt::Key_F2), &QAction::triggered, this, [this] { StepDays(-1); });
    connect(MenuAction(view, "+1日", "mnuPONE", Qt::Key_F3), &QAction::triggered, this, [this] { StepDays(1); });
    connect(MenuAction(view, "+7日", "mnuPSEVEN", Qt::Key_F4), &QAction::triggered, this, [this] { StepDays(7); });

    QMenu* tool = bar->addMenu("ﾂｰﾙ(&T)");
    tool->setObjectName("mnuTOOL");
    connect(MenuAction(tool, "印刷(&P)", "mnuPRINTER", QKeySequence(Qt::CTRL | Qt::Key_P)), &QAction::triggered, this,
            [this] { PrintCommand(); });
    // Does nothing without a date or without a print service. After printing, the focus goes back
    // to the graph.
    connect(MenuAction(tool, "月間潮汐表の印刷(&M)...", "mnuMONTHTABLE"), &QAction::triggered, this, [this] {
        // Like every command that needs the date: nothing while the fields hold none.
        if (!CommandDate() || !services_.printMonth) return;
        services_.printMonth(*this);
        FocusGraphAfterDialog();
    });
    tool->addSeparator();
    QMenu* period = tool->addMenu("表示期間(&P)");
    period->setObjectName("mnuPERIOD");
    periodMenuGroup_ = new QActionGroup(this);
    const std::pair<const char*, const char*> periods[] = {{"1日", "mnuONEDAY"}, {"7日", "mnuSEVENDAY"},
                                                           {"42日", "mnuMONTH"}};
    // Item index i maps to period i + 1: 1日 is 1, 7日 is 2 and 42日 is 3. The toolbar loop below
    // uses the same mapping with its own exclusive group.
    for (int i = 0; i < 3; ++i) {
        QAction* a = MenuAction(period, periods[i].first, periods[i].second);
        a->setCheckable(true);
        periodMenuGroup_->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] { SetPeriod(static_cast<int16_t>(i + 1)); });
    }
    QMenu* graph = tool->addMenu("ｸﾞﾗﾌ(&G)");
    graph->setObjectName("mnuGRAPH");
    // These two items are not in an action group, so Qt toggles each one's check by itself.
    // ChooseBarGraph receives a fixed true or false, not the check state.
    QAction* boxG = MenuAction(graph, "棒ｸﾞﾗﾌ", "mnuBOXG");
    QAction* lineG = MenuAction(graph, "線ｸﾞﾗﾌ", "mnuLINEG");
    boxG->setCheckable(true);
    lineG->setCheckable(true);
    connect(boxG, &QAction::triggered, this, [this] { ChooseBarGraph(true); });
    connect(lineG, &QAction::triggered, this, [this] { ChooseBarGraph(false); });
    // After the items that were there before it, so that they keep their places.
    tool->addSeparator();
    connect(MenuAction(tool, "干潮の良い日を探す(&L)...", "mnuLOWTIDES"), &QAction::triggered, this,
            [this] { OpenLowTideFinder(); });
    // glance_ must already exist; it is created in the 表示 section above.
    connect(MenuAction(tool, "潮時計(&C)", "mnuTIDECLOCK"), &QAction::triggered, this, [this] { glance_->OpenClock(); });

    QMenu* help = bar->addMenu("ﾍﾙﾌﾟ(&H)");
    help->setObjectName("mnuHELP");
    // With no help service the item does nothing. The About item also does nothing without its
    // service, and otherwise returns the focus to the graph afterwards.
    connect(MenuAction(help, "Varnokelのﾍﾙﾌﾟ(&T)", "mnuHELPTOPICS"), &QAction::triggered, this, [this] {
        if (services_.help) services_.help(*this);
    });
    help->addSeparator();
    connect(MenuAction(help, "ﾊﾞｰｼﾞｮﾝ情報(&A)", "mnuABOUT"), &QAction::triggered, this, [this] {
        if (!services_.about) return;
        services_.about(*this);
        FocusGraphAfterDialog();
    });
}

// Requires toolbar_. The button uses the picture named by icon and gets the object name "tool_"
// plus key, and tools_ records it under key; a repeated key replaces the earlier entry in tools_.
QAction* MainWindow::ToolAction(const QString& key, const QString& tip, const QString& icon) {
    QAction* a = toolbar_->addAction(Picture(icon), tip);
    a->setObjectName("tool_" + key);
    a->setToolTip(tip);
    tools_[key] = a;
    return a;
}

// The toolbar is a child of client_, which must exist before this runs. BuildMenus must also run
// first, because the map button added below is portMenu_'s own action.
void MainWindow::BuildToolbar() {
    toolbar_ = new QToolBar(client_);
    toolbar_->setObjectName("tolBUTTON");
    toolbar_->setIconSize(QSize(16, 16));
    toolbar_->setMovable(false);
    connect(ToolAction("review", "グラフ表示", "review"), &QAction::triggered, this, [this] { Refresh(); });
    connect(ToolAction("print", "印刷", "print"), &QAction::triggered, this, [this] { PrintCommand(); });
    toolbar_->addSeparator();
    connect(ToolAction("copy", "ｺﾋﾟｰ", "copy"), &QAction::triggered, this, [this] { CopyGraph(); });
    // The same QAction as the place menu's map item, so the menu and the toolbar share its state
    // and its trigger.
    toolbar_->addAction(portMenu_->MapAction());
    toolbar_->addSeparator();
    connect(ToolAction("mseven", "-７日", "mseven"), &QAction::triggered, this, [this] { StepDays(-7); });
    connect(ToolAction("mone", "-１日", "mone"), &QAction::triggered, this, [this] { StepDays(-1); });
    connect(ToolAction("today", "今日の日付", "today"), &QAction::triggered, this, [this] { Today(); });
    connect(ToolAction("pone", "+１日", "pone"), &QAction::triggered, this, [this] { StepDays(1); });
    connect(ToolAction("pseven", "+７日", "pseven"), &QAction::triggered, this, [this] { StepDays(7); });
    toolbar_->addSeparator();
    QAction* box = ToolAction("box", "棒グラフ", "box");
    box->setCheckable(true);
    connect(box, &QAction::triggered, this, [this] { FlipBoxButton(); });
    toolbar_->addSeparator();
    periodToolGroup_ = new QActionGroup(this);
    // Each key also names the button's picture.
    const char* keys[] = {"one", "seven", "month"};
    const char* tips[] = {"表示期間１日", "表示期間７日", "表示期間42日"};
    for (int i = 0; i < 3; ++i) {
        QAction* a = ToolAction(keys[i], tips[i], keys[i]);
        a->setCheckable(true);
        periodToolGroup_->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] { SetPeriod(static_cast<int16_t>(i + 1)); });
    }

    // The port name and the date fields, on the toolbar right of the buttons.
    dateArea_ = new DateArea(toolbar_);
    // Added after all the buttons so that the port name and the date fields sit to their right.
    // ShowPortLabel runs only once dateArea_ exists.
    toolbar_->addWidget(dateArea_);
    ShowPortLabel();
}

}  // namespace varnokel
