#include "main_window.h"
#include "my_places.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QStyle>
#include <QFontMetrics>
#include <QTreeWidget>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QTimer>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QToolBar>
#include <QWindow>
#include <tuple>

#include "date_area.h"
#include "date_input.h"
#include "graph_area.h"
#include "graph_widget.h"
#include "low_tide_dialog.h"
#include "marks_menu.h"
#include "map_window.h"
#include "messages.h"
#include "place_dialog.h"
#include "place_menu.h"
#include "port_search_dialog.h"
#include "portfile.h"
#include "refresh_core.h"
#include "side_panes.h"
#include "layout.h"
#include "settings.h"
#include "table_dialog.h"
#include "tide_clock_window.h"
#include "twips.h"

namespace varnokel {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

QString VersionText() {
    return QStringLiteral("Version %1.%2%3")
        .arg(VARNOKEL_VERSION_MAJOR)
        .arg(VARNOKEL_VERSION_MINOR)
        .arg(VARNOKEL_VERSION_PATCH);
}

// ---------------------------------------------------------------- construction

MainWindow::MainWindow(TideState& st, ShellPaths paths, ShellServices services)
    : st_(st), paths_(std::move(paths)), services_(std::move(services)), settings_(paths_.settingsDir) {
    setObjectName("frmMAIN");
    setWindowTitle("Varnokel");
    setWindowIcon(ProgramIcon());
    st_.DataDir = paths_.dataDir;
    // A caller's own message box (a test's recorder) takes the warnings too.
    if (!services_.error && services_.message) services_.error = services_.message;
    if (!services_.message)
        services_.message = [](QWidget* parent, const QString& text) {
            QMessageBox::information(parent, "Varnokel", text, QMessageBox::Ok);
        };
    if (!services_.confirm)
        services_.confirm = [](QWidget* parent, const QString& text) {
            return QMessageBox::question(parent, "Varnokel", text, QMessageBox::Yes | QMessageBox::No,
                                         QMessageBox::No) == QMessageBox::Yes;
        };

    client_ = new QWidget(this);
    client_->setObjectName("client");
    setCentralWidget(client_);
    client_->installEventFilter(this);

    BuildMenus();
    BuildToolbar();
    BuildSidePanes();

    splitter_ = new QWidget(client_);
    splitter_->setObjectName("picRESIZE");
    splitter_->setCursor(Qt::SizeHorCursor);
    splitter_->installEventFilter(this);

    graphArea_ = new GraphArea(
        st_, screen_, [this] { return Fields(); }, [this] { return PixelRatio(); }, client_);
    connect(graphArea_->Graph(), &GraphWidget::dayChosen, this, [this](const DateFields& day) { OpenDay(day); });
    installEventFilter(this);  // the first showing: the screen is known

    clock_ = [] { return static_cast<int64_t>(QDateTime::currentSecsSinceEpoch()); };
    nowTimer_ = new QTimer(this);
    nowTimer_->setObjectName("tmrNOW");
    nowTimer_->setSingleShot(true);
    connect(nowTimer_, &QTimer::timeout, this, [this] { NowTick(); });
    nowTimer_->start(1000 * static_cast<int>(60 - clock_() % 60));

    // Design size and place until the settings replace them.
    resize(Px(10455), Px(6090));
    move(Px(1155), Px(2610));
    SetFields({"0000", "00", "00"});
    SyncViewControls();
    SelectSideTab(1);
    ApplyLayout();
}

MainWindow::~MainWindow() = default;

void MainWindow::BuildSidePanes() {
    panes_ = new SidePanes(client_, [this](const QString& question) { return services_.confirm(this, question); });
    connect(panes_, &SidePanes::addPortClicked, this, [this] { AddPortToList(); });
    connect(panes_, &SidePanes::addShortcutClicked, this, [this] { AddShortcut(); });
    connect(panes_, &SidePanes::portChosen, this, [this](const std::string& portFile) {
        st_.PortFile = portFile;
        ShowPortLabel();
        Refresh();
    });
    connect(panes_, &SidePanes::shortcutChosen, this, [this](const RecordParts& r) { ChooseShortcut(r); });
}

// ---------------------------------------------------------------- layout

void MainWindow::ApplyLayout() {
    if (layout_.toolbarVisible) {
        toolbar_->setGeometry(0, 0, client_->width(), Px(layout_.toolbarHeight));
        toolbar_->show();
    } else {
        toolbar_->hide();
    }
    panes_->PlaceStrip(PxRect(layout_.strip));
    splitter_->setGeometry(PxRect(layout_.splitter));
    graphArea_->setGeometry(PxRect(layout_.graphArea));
    panes_->PlacePanes(PxRect(layout_.pane));
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
    if (watched == this && placeWhenFramed_) PlaceWhenFramed();
    if (watched == this && e->type() == QEvent::Show && !followsScreen_) {
        if (QWindow* w = windowHandle()) {
            followsScreen_ = true;
            connect(w, &QWindow::screenChanged, this, [this] { graphArea_->UpdateScale(); });
        }
        graphArea_->UpdateScale();
    } else if (watched == client_ && e->type() == QEvent::Resize) {
        layout_.clientWidth = client_->width() * TwipsPerPixel;
        layout_.clientHeight = client_->height() * TwipsPerPixel;
        layout_.toolbarHeight = toolbar_->sizeHint().height() * TwipsPerPixel;
        WindowResized(layout_);
        ApplyLayout();
    } else if (watched == splitter_ && e->type() == QEvent::MouseMove) {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->buttons() & Qt::LeftButton) DragSplitterTo(me->position().x() * TwipsPerPixel);
        return true;
    }
    return QMainWindow::eventFilter(watched, e);
}

void MainWindow::InitialLayout() {
    layout_.clientWidth = client_->width() * TwipsPerPixel;
    layout_.clientHeight = client_->height() * TwipsPerPixel;
    layout_.toolbarHeight = toolbar_->sizeHint().height() * TwipsPerPixel;
    varnokel::InitialLayout(layout_);
    Action("mnuTOOLBAR")->setChecked(layout_.toolbarVisible);
    ApplyLayout();
    panes_->ShowStrip();
}

void MainWindow::SwitchToolbar() {
    layout_.toolbarHeight = toolbar_->sizeHint().height() * TwipsPerPixel;
    varnokel::SwitchToolbar(layout_);
    Action("mnuTOOLBAR")->setChecked(layout_.toolbarVisible);
    ApplyLayout();
}

double MainWindow::PixelRatio() const {
    return SanePixelRatio(services_.pixelRatio ? services_.pixelRatio(*this) : devicePixelRatioF());
}

void MainWindow::SetFitToWindow(bool fit) {
    Action("mnuFIT")->setChecked(fit);
    graphArea_->SetFit(fit);
}

bool MainWindow::FitToWindow() const { return graphArea_->Fit(); }

void MainWindow::DragSplitterTo(double x) {
    if (DragSplitter(layout_, x)) ApplyLayout();
}

void MainWindow::SelectSideTab(int tab) { panes_->SelectTab(tab); }
int MainWindow::SideTab() const { return panes_->Tab(); }

// ---------------------------------------------------------------- commands

std::optional<CalendarDate> MainWindow::CommandDate() const { return FieldDate(Fields()); }
bool MainWindow::DateShownInvalid() const { return dateArea_->ShownInvalid(); }
DateFields MainWindow::Fields() const { return dateArea_->Fields(); }
void MainWindow::SetFields(const DateFields& f) { dateArea_->SetFields(f); }

void MainWindow::Message(const QString& text) {
    // Before the window is shown (the message about an empty DT folder) the
    // box stands alone: parented, it would make the window's native window
    // early, before its place is set, and the window manager would then put
    // its title bar above the screen.
    services_.message(isVisible() ? this : nullptr, text);
}

void MainWindow::Warning(const QString& text) {
    if (services_.error) services_.error(isVisible() ? this : nullptr, text);
    else QMessageBox::warning(isVisible() ? this : nullptr, "Varnokel", text);
}

void MainWindow::Refresh() {
    ViewTargets targets = screen_.Targets();
    targets.showMessage = [this](const std::string& text) { Message(Q(text)); };
    targets.setBusy = [](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    PortLoadResult load;
    if (myPlaces_) myPlaces_->Sync(st_);
    const RefreshResult r = TideRefresh(st_, 0, Fields(), targets, &load);
    if (r == RefreshResult::Drawn || r == RefreshResult::NoPort) screen_.notice.clear();
    glance_->Follow();
    if (r == RefreshResult::Drawn) {
        portProblem_.clear();
        // The port was drawn from its port file alone: why its companion
        // file could not be used, in a box over the graph.
        if (!load.companionProblem.empty()) {
            portProblem_ = Q(load.companionProblem);
            graphArea_->ShowCompanionProblem(load.companionProblem);
        }
        ShowNow(true);
        graphArea_->ShowDrawn();
    } else if (r == RefreshResult::NoPort) {
        ShowNow(false);
        ShowPortProblem(load);
    }
}

void MainWindow::SetClock(std::function<int64_t()> clock) {
    clock_ = std::move(clock);
    glance_->SetClock(clock_);
    NowTick();
}

void MainWindow::ShowNow(bool drawn) {
    viewDrawn_ = drawn;
    ImageSurface& layer = screen_.now;
    layer.Clear();
    shownNow_.reset();
    if (drawn && st_.SetUpComplete) shownNow_ = NowMarkFor(st_, ZoneNow(clock_(), st_.ZoneHours), layer);
    if (shownNow_) DrawNowMark(*shownNow_, layer);
    screen_.nowShown = shownNow_.has_value();
}

void MainWindow::NowTick() {
    // Only the layer is drawn again, and only where the mark was or is.
    const std::optional<NowMark> before = shownNow_;
    ShowNow(viewDrawn_);
    if (before || shownNow_) {
        double l = 1e9, t = 1e9, r = -1e9, b = -1e9;
        for (const auto& m : {before, shownNow_})
            if (m) {
                l = std::min(l, m->areaLeft);
                t = std::min(t, m->areaTop);
                r = std::max(r, m->areaRight);
                b = std::max(b, m->areaBottom);
            }
        graphArea_->Graph()->RecomposeArea(l, t, r, b);
    }
    nowTimer_->start(1000 * static_cast<int>(60 - ((clock_() % 60) + 60) % 60));
}

void MainWindow::ShowPortProblem(const PortLoadResult& load) {
    // No port chosen yet: the area says where to choose one. A port that
    // cannot be loaded: the old graph must not stay under the new port's
    // name; the area says what is wrong with which file.
    std::vector<std::string> lines = PortProblemLines(load, st_.PortFile, st_.DataDir);
    if (lines.empty()) lines = {"港のデータファイル「" + st_.PortFile + "」を読み込めません。"};
    QStringList shown;
    for (const std::string& line : lines) shown << Q(line);
    portProblem_ = shown.join("\n");
    graphArea_->ShowProblem(lines);
}

void MainWindow::StepDays(int n) {
    if (auto f = StepDate(Fields(), n)) {
        SetFields(*f);
        Refresh();
    }
}

void MainWindow::Today() {
    SetFields(TodayFields());
    Refresh();
}

void MainWindow::SyncViewControls() {
    const int index = st_.PeriodKind == 1 ? 0 : st_.PeriodKind == 2 ? 1 : 2;
    periodMenuGroup_->actions().at(index)->setChecked(true);
    periodToolGroup_->actions().at(index)->setChecked(true);
    Action("mnuBOXG")->setChecked(st_.BarGraph);
    Action("mnuLINEG")->setChecked(!st_.BarGraph);
    tools_["box"]->setChecked(st_.BarGraph);
    Action("mnuTOOLBAR")->setChecked(layout_.toolbarVisible);
    Action(st_.TideNames == TideNameRule::Lunar ? "mnuTIDENAMELUNAR" : "mnuTIDENAMEAGE")->setChecked(true);
}

void MainWindow::SetTideNames(TideNameRule rule) {
    st_.TideNames = rule;
    SyncViewControls();
    Refresh();
}

void MainWindow::SetPeriod(int16_t period) {
    st_.PeriodKind = period;
    SyncViewControls();
    Refresh();
}

void MainWindow::ChooseBarGraph(bool bar) {
    st_.BarGraph = bar;
    SyncViewControls();
    if (st_.PeriodKind == 1) Refresh();
}

void MainWindow::FlipBoxButton() {
    st_.BarGraph = !st_.BarGraph;
    SyncViewControls();
    if (st_.PeriodKind == 1) Refresh();
}

void MainWindow::ShowPortLabel() { dateArea_->ShowPortName(PortNameOf(st_.PortFile)); }

void MainWindow::ChoosePort(int16_t code, const std::string& name) {
    st_.PortFile = PortFileFor(code, name);
    ShowPortLabel();
    if (layout_.toolbarVisible) dateArea_->FocusYear();
    Refresh();
}

PortSearchDialog* MainWindow::OpenPortSearch() {
    PortSearchDialog* dialog = portMenu_->OpenSearch(this);
    // Once it closes (a port chosen or not), the keys go to the graph area.
    connect(dialog, &QDialog::finished, this, [this] { FocusGraphAfterDialog(); });
    return dialog;
}

MapWindow* MainWindow::OpenPortMap() {
    const std::vector<MapMark> marks = myPlaces_ ? myPlaces_->Marks() : std::vector<MapMark>{};
    return ShowPortMap(map_, this, paths_.dataDir, st_.PortFile, mapSettings_, marks,
                       {[this](int16_t code, const std::string& name) { ChoosePort(code, name); },
                        [this](size_t mark) { emit myPlaces_->placeChosen(myPlaces_->MarkKey(mark)); },
                        [this](double lat, double lon) { OpenPlaceEditor()->AddAt(lat, lon); }});
}

PlaceDialog* MainWindow::OpenPlaceEditor() {
    if (placeDialog_ && placeDialog_->isVisible()) {
        placeDialog_->raise();
        return placeDialog_;
    }
    auto warn = [this](const QString& t) { Warning(t); };
    auto confirm = [this](const QString& q) { return services_.confirm(this, q); };
    auto saved = [this](const PlaceKeyChanges& keys) {
        // The shown place renamed keeps showing; deleted, its standard port
        // shows instead. The lists follow.
        if (const auto it = keys.renamed.find(st_.PortFile); it != keys.renamed.end())
            st_.PortFile = it->second;
        else if (std::ranges::count(keys.deleted, st_.PortFile) && st_.Place.active)
            st_.PortFile = st_.Place.referenceFile;
        panes_->FollowPlaces(keys.renamed, keys.deleted);
        ShowPortLabel();
        myPlaces_->Reload();
        if (map_) map_->SetMarks(myPlaces_->Marks());
        Refresh();
    };
    placeDialog_ = OpenPlaceDialog(this, st_, myPlaces_->Path(), paths_.dataDir, warn, confirm, saved);
    connect(placeDialog_, &QDialog::finished, this, [this] { FocusGraphAfterDialog(); });
    return placeDialog_;
}

void MainWindow::FocusGraphAfterDialog() {
    // Never back to a date field with a selection the user did not make:
    // Ctrl+C then copies the graph.
    dateArea_->ClearSelection();
    graphArea_->Graph()->setFocus(Qt::OtherFocusReason);
    // The window has the keys again wherever the window system leaves the
    // activation to the program once a dialog is gone.
    if (isVisible()) activateWindow();
}

void MainWindow::PrintCommand() {
    if (!services_.print) return;
    services_.print(*this);
    FocusGraphAfterDialog();
}

LowTideDialog* MainWindow::OpenLowTideFinder() {
    const auto date = CommandDate();
    if (!date) return nullptr;  // the fields show why
    TideState station;
    std::string why;
    if (!LoadedStation(station, why)) {
        Message("干潮を探せません。\n" + Q(why));
        return nullptr;
    }
    auto askFile = services_.lowTidesFile;
    if (!askFile)
        askFile = [](QWidget* parent, const QString& suggested) {
            const std::string folder = TableSaveFolder("", DocumentsFolder(), QDir::homePath().toStdString());
            const auto format = suggested.endsWith(".ics") ? TableFormat::ICalendar : TableFormat::Csv;
            return AskForTableFile(parent, Q(folder), suggested, format, "干潮の一覧の保存");
        };
    return ShowLowTideFinder(
        finder_, station, *date, finderSettings_, [this](CalendarDate d) { OpenDay(FieldsOf(d.year, d.month, d.day)); },
        askFile, [this](const QString& text) { Warning(text); }, this);
}

void MainWindow::BuildPortMenus() {
    st_.DataDir = paths_.dataDir;
    const std::vector<CatalogueEntry> entries = ScanPortDir(paths_.dataDir);
    portMenu_->Fill(entries);
    if (entries.empty()) Message(Q(NoPortFilesMessage(paths_.dataDir)));
    myPlaces_ = new MyPlacesMenu(portMenu_, paths_.settingsDir, paths_.dataDir, [this](const QString& t) { Message(t); });
    connect(myPlaces_, &MyPlacesMenu::placeChosen, panes_, &SidePanes::portChosen);
    connect(myPlaces_, &MyPlacesMenu::editAsked, this, [this] { OpenPlaceEditor(); });
}

// ---------------------------------------------------------------- settings

void MainWindow::LoadSettings(const Profile& profile) {
    // Each value is applied as it is read; one that cannot be applied ends
    // the loading there.
    WindowSettingsPlan plan = settings_.Read(profile, pos(), size());
    printFitToPage_ = plan.printFitToPage;
    tableFolder_ = plan.tableFolder;
    mapSettings_ = plan.map;
    finderSettings_ = plan.finder;
    // A first start (no side strip width kept): the strip wide enough for a
    // typical shortcut, and a window of the default width wider by as much,
    // so that the graph area still shows the whole graph as the design's
    // window does.
    std::optional<double> firstStrip;
    if (plan.view && !plan.view->partitionStored) {
        firstStrip = FirstStripWidth();
        if (!plan.view->windowWidthStored)
            plan.size.setWidth(plan.size.width() + Px(*firstStrip - plan.view->stripWidth));
    }
    PlaceOnScreens(*this, plan.at, plan.size);
    st_.TideNames = plan.lunarTideNames ? TideNameRule::Lunar : TideNameRule::MoonAge;
    marksMenu_->Take(plan);
    glance_->Take(plan);
    placeAsked_ = plan.at;
    if (plan.view) {
        const WindowSettingsPlan::View& v = *plan.view;
        layout_.partitionWidth = v.partition;
        layout_.strip.width = v.stripWidth;
        if (firstStrip) {
            layout_.strip.width = *firstStrip;
            layout_.partitionWidth = std::llround(*firstStrip);
        }
        layout_.toolbarVisible = v.toolbarVisible;
        st_.BarGraph = v.barGraph;
        st_.PeriodKind = v.periodKind;
        panes_->SetSorting(v.shortcutOrder, v.shortcutGrouping);
        st_.PortFile = v.portFile;
        show();
        QApplication::processEvents();
        // Now that the frame is known, its title bar counts too; where the
        // window manager has not framed the window yet, it is placed again
        // when it has (PlaceWhenFramed).
        // The place asked for, not where the window system put it meanwhile
        // (at scale 1.5 the title bar went a little above the screen).
        PlaceOnScreens(*this, placeAsked_, this->size());
        placeWhenFramed_ = frameGeometry() == geometry();
        SyncViewControls();
        if (plan.sideTab) {
            SelectSideTab(*plan.sideTab);
            SetFitToWindow(plan.fitToWindow);
        }
    }
    // Whatever step ended the loading, the window is shown and its controls
    // show the state it has.
    show();
    SyncViewControls();
    ShowPortLabel();
}

double MainWindow::FirstStripWidth() const {
    // In the list's face (a shortcut's text under each grouping; the
    // widest, "2026/12/13 : 東京", is a shortcut grouped by period), beside
    // what the tree puts before a shortcut (two levels of indentation and
    // its picture) and around it (the text's margins, the frame, a scroll bar).
    const auto* tree = findChild<QTreeWidget*>("picLIST");
    if (!tree) return FirstPartitionWidth(0, 0);
    const QFontMetrics fm(tree->font());
    int text = 0;
    for (const char* entry : {"2026/12/13 : 東京", "東京", "2026/12/13", "42日表示"})
        text = std::max(text, fm.horizontalAdvance(QString::fromUtf8(entry)));
    const QStyle* style = tree->style();
    const int picture = tree->iconSize().isValid() ? tree->iconSize().width()
                                                   : style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, tree);
    const int margins = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1) + 4;
    const int extras = 2 * tree->indentation() + picture + margins + 2 * tree->frameWidth() +
                       style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tree);
    return FirstPartitionWidth(text * 15.0, extras * 15.0);
}

void MainWindow::PlaceWhenFramed() {
    // The first event after the window manager framed the restored window:
    // the frame and title bar now count in its place.
    if (!isVisible() || frameGeometry() == geometry()) return;
    placeWhenFramed_ = false;
    PlaceOnScreens(*this, placeAsked_, size());
}

QString MainWindow::SettingsPath() const { return settings_.SettingsPath(); }
QString MainWindow::ShortcutPath() const { return settings_.ShortcutPath(); }

bool MainWindow::SaveSettings(QString* error) {
    SettingsToSave s;
    if (!isMinimized()) {
        const QPoint p = pos();
        s.geometry = WindowGeometry{p.y() * 15.0, p.x() * 15.0, width() * 15.0, height() * 15.0};
    }
    s.partition = layout_.partitionWidth;
    s.shortcutTab = panes_->Tab();
    s.toolbarVisible = layout_.toolbarVisible;
    s.barGraph = st_.BarGraph;
    s.periodKind = st_.PeriodKind;
    s.shortcutOrder = panes_->Order();
    s.shortcutGrouping = panes_->Grouping();
    s.portFile = st_.PortFile;
    s.fitToWindow = graphArea_->Fit();
    s.lunarTideNames = st_.TideNames == TideNameRule::Lunar;
    marksMenu_->Put(s);
    glance_->Put(s);
    s.printFitToPage = printFitToPage_;
    s.tableFolder = tableFolder_;
    s.map = KeptMapSettings(map_, mapSettings_);
    s.finder = finderSettings_;
    return settings_.Save(s, panes_->FileBytes(), error);
}

void MainWindow::MarkSettingsUnread(const std::string& reason) { settings_.MarkSettingsUnread(reason); }
void MainWindow::KeepNoSettings(const QString& why) { settings_.KeepNone(why); }
bool MainWindow::SettingsKept() const { return settings_.Kept(); }
QString MainWindow::StartNotice() const { return settings_.StartNotice(); }

void MainWindow::ShowStartNotice() {
    if (const QString notice = StartNotice(); !notice.isEmpty()) Message(notice);
}

void MainWindow::closeEvent(QCloseEvent* e) {
    QString error;
    if (!SaveSettings(&error)) Warning(error);
    e->accept();  // closing is never refused
}

// ---------------------------------------------------------------- port list and shortcuts

void MainWindow::LoadShortcuts() {
    ShortcutFileEntries entries;
    if (settings_.ReadShortcuts(entries, paths_.dataDir)) panes_->Load(entries);
}

const ShortcutTree& MainWindow::Shortcuts() const { return panes_->Shortcuts(); }
const PortList& MainWindow::Ports() const { return panes_->Ports(); }
int16_t MainWindow::ShortcutGrouping() const { return panes_->Grouping(); }
int16_t MainWindow::ShortcutOrder() const { return panes_->Order(); }

void MainWindow::AddPortToList() { panes_->AddPort(st_.PortFile); }
void MainWindow::MovePortInList(const std::string& key) { panes_->MovePort(key); }
void MainWindow::ClickPortListEntry(int index) { panes_->ChoosePort(index); }
void MainWindow::ShortcutToolbar(const std::string& key) { panes_->SortShortcuts(key); }

void MainWindow::AddShortcut() {
    if (panes_->Tab() == 1) return;
    const auto date = CommandDate();
    if (!date) return;
    if (!IsListKey(st_.PortFile)) return;  // no port chosen yet
    st_.Year = date->year;
    st_.Month = date->month;
    st_.Day = date->day;
    panes_->AddShortcut(ShortcutRecord(date->year, date->month, date->day, st_.PortFile, st_.PeriodKind));
}

void MainWindow::ChooseShortcut(const RecordParts& r) {
    SetFields({r.year, r.month, r.day});
    st_.Year = static_cast<int16_t>(std::stoi(r.year));
    st_.Month = static_cast<int16_t>(std::stoi(r.month));
    st_.Day = static_cast<int16_t>(std::stoi(r.day));
    st_.PortFile = r.portFile;
    ShowPortLabel();
    st_.PeriodKind = r.period == '1' ? 1 : r.period == '2' ? 2 : 3;
    SyncViewControls();
    Refresh();
}

// ---------------------------------------------------------------- the graph: a day opened, copied, saved

void MainWindow::OpenDay(const DateFields& day) {
    SetFields(day);
    SetPeriod(1);
}

QImage MainWindow::GraphPicture() const { return graphArea_->Graph()->Picture(); }
QImage MainWindow::GraphAreaPicture() const { return graphArea_->ShownPicture(); }

void MainWindow::CopyGraph() {
    // The copy is the view without the present: the line belongs to the
    // screen only.
    const bool nowShown = screen_.nowShown;
    if (nowShown) {
        screen_.nowShown = false;
        graphArea_->Graph()->Recompose();
    }
    const QImage picture = GraphAreaPicture();
    if (nowShown) {
        screen_.nowShown = true;
        graphArea_->Graph()->Recompose();
    }
    if (picture.isNull()) return;  // nothing of the graph is visible
    QGuiApplication::clipboard()->setImage(picture);
}

bool MainWindow::LoadedStation(TideState& station, std::string& why) const {
    station = st_;
    const PortLoadResult load = LoadPortFile(station);
    if (load.status == PortLoadStatus::Loaded) return true;
    why.clear();
    for (const std::string& line : PortProblemLines(load, st_.PortFile, st_.DataDir))
        why += (why.empty() ? "" : "\n") + line;
    return false;
}

bool MainWindow::SaveTideTableTo(const TableChoice& choice, QString* error) {
    std::string why;
    TideState station;
    WriteFailure failure = WriteFailure::None;
    const bool ok = LoadedStation(station, why) && CheckTableRange(choice.first, choice.last, why) &&
                    varnokel::SaveTideTable(station, choice.first, choice.last, choice.format, choice.path, why, &failure);
    if (!ok && error)
        *error = "潮汐表を保存できませんでした。\n" + Q(failure == WriteFailure::None ? EscapedPath(choice.path) + "\n理由：" + why
                                                                        : WriteFailureMessage(choice.path, failure));
    return ok;
}

bool MainWindow::SaveTideTable() {
    if (!CommandDate()) return false;  // the fields show why; no message
    TableChoice choice;
    const std::string home = QDir::homePath().toStdString();
    // In the folder last saved in, else the documents folder.
    std::string folder = TableSaveFolder(tableFolder_, DocumentsFolder(), home);
    bool chosen = services_.chooseTable ? services_.chooseTable(*this, choice)
                                        : AskForTable(this, Fields(), PortNameOf(st_.PortFile), choice, folder);
    while (chosen) {
        QString error;
        if (SaveTideTableTo(choice, &error)) {
            tableFolder_ = NativePathText(QFileInfo(Q(choice.path)).absolutePath().toStdString());
            return true;
        }
        // Said with the warning icon; then the file chooser again, so that
        // another place can be chosen.
        Warning(error);
        folder = TableSaveFolder(QFileInfo(Q(choice.path)).absolutePath().toStdString(), DocumentsFolder(), home);
        if (services_.chooseTable) {
            chosen = services_.chooseTable(*this, choice);
        } else {
            const QString again = AskForTableFile(this, Q(folder), QFileInfo(Q(choice.path)).fileName(), choice.format);
            chosen = !again.isEmpty();
            if (chosen) choice.path = again.toStdString();
        }
    }
    return false;
}

}  // namespace varnokel
