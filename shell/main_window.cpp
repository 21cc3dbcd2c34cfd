#include "main_window.h"

#include <algorithm>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyleOption>
#include <QSvgRenderer>
#include <QTabBar>
#include <QToolBar>
#include <QToolTip>
#include <QTreeWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <unordered_map>

// The pictures are compiled into the library; a static library must load them itself.
static void LoadPictureResources() { Q_INIT_RESOURCE(icons); }

#include "commands.h"
#include "date_input.h"
#include "format.h"
#include "messages.h"
#include "portfile.h"
#include "refresh_core.h"
#include "pointer.h"
#include "port_search_dialog.h"
#include "settings.h"
#include "table_dialog.h"
#include "layout.h"
#include "text_files.h"
#include "user_files.h"

namespace varnokel {

namespace {

int Px(double twips) { return static_cast<int>(std::lround(twips / TwipsPerPixel)); }
QRect PxRect(const Rect& r) { return QRect(Px(r.left), Px(r.top), Px(r.width), Px(r.height)); }
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// Whether a side list entry's text is cut at the list's right edge.
bool SideEntryIsCut(const QTreeWidget* tree, const QTreeWidgetItem* item) {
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
        tabs->setDrawBase(false);
        tabs->setExpanding(false);
    }
    QTabBar* tabs;

protected:
    void resizeEvent(QResizeEvent*) override { tabs->setGeometry(0, 0, width(), tabs->sizeHint().height()); }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QStyleOptionTabWidgetFrame o;
        o.initFrom(this);
        const int top = tabs->sizeHint().height() - 1;
        o.rect = QRect(0, top, width(), height() - top);
        style()->drawPrimitive(QStyle::PE_FrameTabWidget, &o, &p, this);
    }
};

constexpr int GraphWidthPx = GraphWidthTwips / TwipsPerPixel;    // 614
constexpr int GraphHeightPx = GraphHeightTwips / TwipsPerPixel;  // 391

}  // namespace

// ---------------------------------------------------------------- pictures

QIcon Picture(const QString& name) {
    static std::map<QString, QIcon> cache;
    static const bool loaded = (LoadPictureResources(), true);
    (void)loaded;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    QIcon icon;
    QSvgRenderer svg(":/icons/" + name + ".svg");
    for (int size : {16, 24, 32, 48}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        svg.render(&p);
        p.end();
        icon.addPixmap(pm);
    }
    cache.emplace(name, icon);
    return icon;
}

QIcon ProgramIcon() { return Picture("varnokel"); }

QString VersionText() {
    return QStringLiteral("Version %1.%2%3")
        .arg(VARNOKEL_VERSION_MAJOR)
        .arg(VARNOKEL_VERSION_MINOR)
        .arg(VARNOKEL_VERSION_PATCH);
}

// ---------------------------------------------------------------- date fields

namespace {
const QString DateFieldStyle = "QLineEdit { border: 0; padding: 0; margin: 0; }";
const QString InvalidDateFieldStyle = "QLineEdit { border: 0; padding: 0; margin: 0; color: #FF0000; }";
}  // namespace

DateField::DateField(int maxLength, Qt::Alignment align, QWidget* parent) : QLineEdit(parent) {
    setMaxLength(maxLength);
    setAlignment(align | Qt::AlignVCenter);
    setFont(ScreenFont(GothicFace, 9, false));
    setFrame(false);
    setTextMargins(0, 0, 0, 0);
    setContentsMargins(0, 0, 0, 0);
    setStyleSheet(DateFieldStyle);
    // Plain digits: an input method is asked not to compose kana here.
    setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhPreferNumbers);
    connect(this, &QLineEdit::textEdited, this, [this] { Edited(); });
}

int DateField::NeededWidth() const {
    // QLineEdit keeps 2 pixels on each side of its text.
    return DateFieldWidth(0, fontMetrics().horizontalAdvance(QLatin1Char('0')), maxLength(), 4);
}

void DateField::ShowInvalid(bool invalid) {
    if (invalid_ == invalid) return;
    invalid_ = invalid;
    setStyleSheet(invalid ? InvalidDateFieldStyle : DateFieldStyle);
    setToolTip(invalid ? QString::fromUtf8(InvalidDateText) : QString());
}

int DateField::Caret() const { return hasSelectedText() ? selectionStart() : cursorPosition(); }

void DateField::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            e->accept();  // swallowed: no text, no sound
            return;
        case Qt::Key_Right:
            if (next && Caret() >= maxLength()) {
                next->setFocus(Qt::TabFocusReason);
                return;
            }
            break;
        case Qt::Key_Left:
        case Qt::Key_Backspace:
            if (previous && Caret() == 0) {
                previous->setFocus(Qt::BacktabFocusReason);
                return;
            }
            break;
        default: break;
    }
    QLineEdit::keyPressEvent(e);
}

void DateField::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    selectAll();
    // A click that gives the focus would place the caret and drop the
    // selection: that click only gives the focus, the whole text stays
    // selected and typing replaces it.
    selectOnRelease_ = e->reason() == Qt::MouseFocusReason || QApplication::mouseButtons() != Qt::NoButton;
}

void DateField::mousePressEvent(QMouseEvent* e) {
    if (selectOnRelease_) {
        selectAll();
        e->accept();
        return;
    }
    QLineEdit::mousePressEvent(e);
}

void DateField::mouseMoveEvent(QMouseEvent* e) {
    if (selectOnRelease_) {
        e->accept();
        return;
    }
    QLineEdit::mouseMoveEvent(e);
}

void DateField::mouseReleaseEvent(QMouseEvent* e) {
    if (selectOnRelease_) {
        selectOnRelease_ = false;
        selectAll();
        e->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
}

void DateField::Edited() {
    // Full-width digits from a Japanese input method are the digits they are.
    const QString typed = text();
    const QString plain = QString::fromStdString(HalfWidthDigits(typed.toStdString()));
    if (plain != typed) {
        const int caret = cursorPosition();  // one character for one: the caret stays
        setText(plain);
        setCursorPosition(caret);
    }
    if (next && text().size() == maxLength() && cursorPosition() >= maxLength())
        next->setFocus(Qt::TabFocusReason);
}

// ---------------------------------------------------------------- graph picture

GraphWidget::GraphWidget(MainWindow* window, QWidget* parent) : QWidget(parent), window_(window) {
    setObjectName("picGRAPH");
    setFixedSize(GraphWidthPx, GraphHeightPx);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void GraphWidget::SetPicture(const QImage& image) {
    picture_ = image;
    update();
}

void GraphWidget::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    if (picture_.isNull()) {
        p.fillRect(e->rect(), QColor(0xF0, 0xF0, 0xF0));
        return;
    }
    // Device pixel for device pixel: the picture was drawn at the screen's
    // ratio.
    const double ratio = picture_.devicePixelRatio();
    p.fillRect(e->rect(), QColor(0xF0, 0xF0, 0xF0));
    p.drawImage(QRectF(0, 0, picture_.width() / ratio, picture_.height() / ratio), picture_,
                QRectF(picture_.rect()));
}

// The pointer's place (logical pixels of the widget) in twips of the graph
// surface.
static float PointerTwips(double logical, double zoom) {
    return static_cast<float>(logical / zoom * TwipsPerPixel);
}

void GraphWidget::mouseMoveEvent(QMouseEvent* e) {
    window_->GraphPointerMoved(PointerTwips(e->position().x(), zoom_), PointerTwips(e->position().y(), zoom_));
}

void GraphWidget::mouseReleaseEvent(QMouseEvent* e) {
    window_->GraphPointerReleased(PointerTwips(e->position().x(), zoom_), PointerTwips(e->position().y(), zoom_));
}

// ---------------------------------------------------------------- the window

MainWindow::MainWindow(TideState& st, ShellPaths paths, ShellServices services)
    : st_(st), paths_(std::move(paths)), services_(std::move(services)) {
    setObjectName("frmMAIN");
    setWindowTitle("Varnokel");
    setWindowIcon(ProgramIcon());
    st_.DataDir = paths_.dataDir;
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

    graphArea_ = new QFrame(client_);
    graphArea_->setObjectName("picMAIN");
    graphArea_->setFrameStyle(QFrame::Box | QFrame::Plain);
    graphArea_->setLineWidth(1);
    graph_ = new GraphWidget(this, graphArea_);
    graph_->move(graphArea_->contentsRect().topLeft());
    graphArea_->installEventFilter(this);
    installEventFilter(this);  // the first showing: the screen is known

    // Design size and place until the settings replace them.
    resize(Px(10455), Px(6090));
    move(Px(1155), Px(2610));
    SetFields({"0000", "00", "00"});
    SyncViewControls();
    SyncShortcutButtons();
    SelectSideTab(1);
    ApplyLayout();
}

MainWindow::~MainWindow() = default;

QAction* MainWindow::MenuAction(QMenu* menu, const QString& text, const char* name, const QKeySequence& key) {
    QAction* a = menu->addAction(text);
    a->setObjectName(name);
    if (!key.isEmpty()) {
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
    }
    return a;
}

QAction* MainWindow::Action(const QString& objectName) const { return findChild<QAction*>(objectName); }

void MainWindow::BuildMenus() {
    QMenuBar* bar = menuBar();
    portMenu_ = bar->addMenu("場所(&S)");
    portMenu_->setObjectName("mnuSITE");
    for (const RegionEntry& region : PortRegions()) {
        QMenu* rm = portMenu_->addMenu(region.caption);
        rm->setObjectName("mnuCHIHO");
        for (const PrefectureEntry& pref : region.prefectures) {
            QMenu* list = rm;
            if (*pref.caption) list = rm->addMenu(pref.caption);
            list->setObjectName(QStringLiteral("mnuDATA%1").arg(pref.code));
            list->addSeparator();  // the placeholder until the first port
            codeMenus_[pref.code] = list;
        }
    }
    // After the regions, so that they keep their places and keys.
    portMenu_->addSeparator();
    connect(MenuAction(portMenu_, "港を検索(&F)...", "mnuPORTSEARCH", QKeySequence(Qt::CTRL | Qt::Key_F)),
            &QAction::triggered, this, [this] { OpenPortSearch(); });

    QMenu* edit = bar->addMenu("編集(&E)");
    edit->setObjectName("mnuEDIT");
    // Ctrl+C and Ctrl+P as desktop programs have them (a date field being
    // edited keeps Ctrl+C for its own text).
    connect(MenuAction(edit, "ｺﾋﾟｰ(&C)", "mnuCOPY", QKeySequence(Qt::CTRL | Qt::Key_C)), &QAction::triggered, this,
            [this] { CopyGraph(); });
    connect(MenuAction(edit, "潮汐表の保存(&S)...", "mnuSAVETABLE"), &QAction::triggered, this,
            [this] { SaveTideTable(); });

    QMenu* view = bar->addMenu("表示(&V)");
    view->setObjectName("mnuVIEW");
    QAction* toolbar = MenuAction(view, "ﾂｰﾙﾊﾞｰ(&T)", "mnuTOOLBAR");
    toolbar->setCheckable(true);
    toolbar->setChecked(true);
    connect(toolbar, &QAction::triggered, this, [this] { SwitchToolbar(); });
    QAction* fit = MenuAction(view, "ｸﾞﾗﾌをｳｨﾝﾄﾞｳに合わせる(&Z)", "mnuFIT");
    fit->setCheckable(true);
    fit->setChecked(false);
    connect(fit, &QAction::triggered, this, [this](bool on) { SetFitToWindow(on); });
    view->addSeparator();
    connect(MenuAction(view, "ｸﾞﾗﾌ再表示(&V)", "mnuREVIEW", Qt::Key_F5), &QAction::triggered, this,
            [this] { Refresh(); });
    view->addSeparator();
    connect(MenuAction(view, "今日の日付", "mnuTODAY", Qt::Key_F8), &QAction::triggered, this, [this] { Today(); });
    view->addSeparator();
    connect(MenuAction(view, "-7日", "mnuMSEVEN", Qt::Key_F1), &QAction::triggered, this, [this] { StepDays(-7); });
    connect(MenuAction(view, "-1日", "mnuMONE", Qt::Key_F2), &QAction::triggered, this, [this] { StepDays(-1); });
    connect(MenuAction(view, "+1日", "mnuPONE", Qt::Key_F3), &QAction::triggered, this, [this] { StepDays(1); });
    connect(MenuAction(view, "+7日", "mnuPSEVEN", Qt::Key_F4), &QAction::triggered, this, [this] { StepDays(7); });

    QMenu* tool = bar->addMenu("ﾂｰﾙ(&T)");
    tool->setObjectName("mnuTOOL");
    connect(MenuAction(tool, "印刷(&P)", "mnuPRINTER", QKeySequence(Qt::CTRL | Qt::Key_P)), &QAction::triggered, this, [this] {
        if (services_.print) services_.print(*this);
    });
    connect(MenuAction(tool, "月間潮汐表の印刷(&M)...", "mnuMONTHTABLE"), &QAction::triggered, this, [this] {
        // Like every command that needs the date: nothing while the fields hold none.
        if (CommandDate() && services_.printMonth) services_.printMonth(*this);
    });
    tool->addSeparator();
    QMenu* period = tool->addMenu("表示期間(&P)");
    period->setObjectName("mnuPERIOD");
    periodMenuGroup_ = new QActionGroup(this);
    const std::pair<const char*, const char*> periods[] = {{"1日", "mnuONEDAY"}, {"7日", "mnuSEVENDAY"},
                                                           {"42日", "mnuMONTH"}};
    for (int i = 0; i < 3; ++i) {
        QAction* a = MenuAction(period, periods[i].first, periods[i].second);
        a->setCheckable(true);
        periodMenuGroup_->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] { SetPeriod(static_cast<int16_t>(i + 1)); });
    }
    QMenu* graph = tool->addMenu("ｸﾞﾗﾌ(&G)");
    graph->setObjectName("mnuGRAPH");
    QAction* boxG = MenuAction(graph, "棒ｸﾞﾗﾌ", "mnuBOXG");
    QAction* lineG = MenuAction(graph, "線ｸﾞﾗﾌ", "mnuLINEG");
    boxG->setCheckable(true);
    lineG->setCheckable(true);
    connect(boxG, &QAction::triggered, this, [this] { ChooseBarGraph(true); });
    connect(lineG, &QAction::triggered, this, [this] { ChooseBarGraph(false); });

    QMenu* help = bar->addMenu("ﾍﾙﾌﾟ(&H)");
    help->setObjectName("mnuHELP");
    connect(MenuAction(help, "Varnokelのﾍﾙﾌﾟ(&T)", "mnuHELPTOPICS"), &QAction::triggered, this, [this] {
        if (services_.help) services_.help(*this);
    });
    help->addSeparator();
    connect(MenuAction(help, "ﾊﾞｰｼﾞｮﾝ情報(&A)", "mnuABOUT"), &QAction::triggered, this, [this] {
        if (services_.about) services_.about(*this);
    });
}

QAction* MainWindow::ToolAction(const QString& key, const QString& tip, const QString& icon) {
    QAction* a = toolbar_->addAction(Picture(icon), tip);
    a->setObjectName("tool_" + key);
    a->setToolTip(tip);
    tools_[key] = a;
    return a;
}

void MainWindow::BuildToolbar() {
    toolbar_ = new QToolBar(client_);
    toolbar_->setObjectName("tolBUTTON");
    toolbar_->setIconSize(QSize(16, 16));
    toolbar_->setMovable(false);
    connect(ToolAction("review", "グラフ表示", "review"), &QAction::triggered, this, [this] { Refresh(); });
    connect(ToolAction("print", "印刷", "print"), &QAction::triggered, this, [this] {
        if (services_.print) services_.print(*this);
    });
    toolbar_->addSeparator();
    connect(ToolAction("copy", "ｺﾋﾟｰ", "copy"), &QAction::triggered, this, [this] { CopyGraph(); });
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
    const char* keys[] = {"one", "seven", "month"};
    const char* tips[] = {"表示期間１日", "表示期間７日", "表示期間42日"};
    for (int i = 0; i < 3; ++i) {
        QAction* a = ToolAction(keys[i], tips[i], keys[i]);
        a->setCheckable(true);
        periodToolGroup_->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] { SetPeriod(static_cast<int16_t>(i + 1)); });
    }

    // The port name and the date fields, on the toolbar right of the buttons.
    dateArea_ = new QWidget(toolbar_);
    dateArea_->setObjectName("dateArea");
    auto* portFrame = new QFrame(dateArea_);
    portFrame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    portFrame->setLineWidth(1);
    portFrame_ = portFrame;
    portLabel_ = new QLabel(portFrame_);
    portLabel_->setObjectName("lblPORT");
    portLabel_->setFont(ScreenFont(GothicFace, 9, false));
    auto* box2 = new QFrame(dateArea_);
    box2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    box2->setLineWidth(1);
    box2->setAutoFillBackground(true);
    dateBox_ = box2;
    year_ = new DateField(4, Qt::AlignRight, dateBox_);
    month_ = new DateField(2, Qt::AlignLeft, dateBox_);
    day_ = new DateField(2, Qt::AlignLeft, dateBox_);
    year_->setObjectName("txtYEAR");
    month_->setObjectName("txtMONTH");
    day_->setObjectName("txtDAY");
    year_->next = month_;
    month_->previous = year_;
    month_->next = day_;
    day_->previous = month_;
    for (int i = 0; i < 2; ++i) {
        slashes_[i] = new QLabel("/", dateBox_);
        slashes_[i]->setFont(ScreenFont(GothicFace, 9, false));
        slashes_[i]->adjustSize();
    }
    LayOutDateBox();
    for (DateField* f : {year_, month_, day_})
        connect(f, &QLineEdit::textChanged, this, [this] { ShowDateValidity(); });
    setTabOrder(year_, month_);
    setTabOrder(month_, day_);
    toolbar_->addWidget(dateArea_);
    ShowPortLabel();
}

void MainWindow::BuildSidePanes() {
    auto* strip = new TabStrip(client_);
    strip->setObjectName("tspLEFTBAR");
    strip_ = strip;
    tabs_ = strip->tabs;
    tabs_->addTab("場所");
    tabs_->addTab("ｼｮｰﾄｶｯﾄ");
    tabs_->setTabToolTip(0, "お気に入りの場所");
    tabs_->setTabToolTip(1, "ｼｮｰﾄｶｯﾄ一覧");
    connect(tabs_, &QTabBar::tabBarClicked, this, [this](int i) {
        if (i >= 0) SelectSideTab(i + 1);
    });

    auto makePane = [&](const char* name, const char* addName, const char* delName, int addLeft, QTreeWidget*& tree,
                        const char* treeName, QToolBar*& tools, const char* toolsName) {
        auto* pane = new QWidget(client_);
        pane->setObjectName(name);
        auto* add = new QPushButton("追加", pane);
        add->setObjectName(addName);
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
    portTree_->setRootIsDecorated(false);
    connect(basyoAdd, &QPushButton::clicked, this, [this] { AddPortToList(); });
    connect(basyoDel, &QPushButton::clicked, this, [this] { DeletePortFromList(); });
    QAction* up = portTools_->addAction(style()->standardIcon(QStyle::SP_ArrowUp), "上へ移動");
    QAction* down = portTools_->addAction(style()->standardIcon(QStyle::SP_ArrowDown), "下へ移動");
    up->setObjectName("basyo_up");
    down->setObjectName("basyo_down");
    connect(up, &QAction::triggered, this, [this] { MovePortInList("up"); });
    connect(down, &QAction::triggered, this, [this] { MovePortInList("down"); });
    connect(portTree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!rebuilding_) ports_.selected = item ? portTree_->indexOfTopLevelItem(item) : -1;
    });
    connect(portTree_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { ClickPortListEntry(portTree_->indexOfTopLevelItem(item)); });
    // A double click draws the entry too, whatever clicks came before it.
    connect(portTree_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { ClickPortListEntry(portTree_->indexOfTopLevelItem(item)); });

    auto [sc, scAdd, scDel] = makePane("picSHORTCUT", "cmdSHORTCUTADD", "cmdSHORTCUTDEL", 150, shortcutTree_,
                                       "picLIST", shortcutTools_, "tolSHORTCUT");
    shortcutPane_ = sc;
    connect(scAdd, &QPushButton::clicked, this, [this] { AddShortcut(); });
    connect(scDel, &QPushButton::clicked, this, [this] { DeleteShortcut(); });
    const std::tuple<const char*, const char*, const char*> buttons[] = {
        {"az", "昇順ソート", "昇"}, {"za", "降順ソート", "降"}, {"", "", ""},
        {"scalender", "日付別", "日"}, {"sport", "場所別", "場"}, {"sgraph", "グラフ別", "期"}};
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
        shortcutButtons_[key] = a;
        const std::string k = key;
        connect(a, &QAction::triggered, this, [this, k] { ShortcutToolbar(k); });
    }
    connect(shortcutTree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!rebuilding_) shortcuts_.selected = item ? S(item->data(0, Qt::UserRole).toString()) : std::string();
    });
    connect(shortcutTree_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { ClickShortcut(S(item->data(0, Qt::UserRole).toString())); });
    connect(shortcutTree_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { ClickShortcut(S(item->data(0, Qt::UserRole).toString())); });
    // Groups (keys "R…") show an open or a closed folder.
    auto isGroup = [](QTreeWidgetItem* item) { return item->data(0, Qt::UserRole).toString().startsWith('R'); };
    connect(shortcutTree_, &QTreeWidget::itemExpanded, this, [isGroup](QTreeWidgetItem* item) {
        if (isGroup(item)) item->setIcon(0, Picture("group_open"));
    });
    connect(shortcutTree_, &QTreeWidget::itemCollapsed, this, [isGroup](QTreeWidgetItem* item) {
        if (isGroup(item)) item->setIcon(0, Picture("group_closed"));
    });
}

// ---------------------------------------------------------------- layout

void MainWindow::ApplyLayout() {
    if (layout_.toolbarVisible) {
        toolbar_->setGeometry(0, 0, client_->width(), Px(layout_.toolbarHeight));
        toolbar_->show();
    } else {
        toolbar_->hide();
    }
    strip_->setGeometry(PxRect(layout_.strip));
    splitter_->setGeometry(PxRect(layout_.splitter));
    graphArea_->setGeometry(PxRect(layout_.graphArea));
    portPane_->setGeometry(PxRect(layout_.pane));
    shortcutPane_->setGeometry(PxRect(layout_.pane));
    portPane_->raise();
    shortcutPane_->raise();
}

void MainWindow::ApplyPaneLayout() {
    paneLayout_.paneWidth = portPane_->width() * TwipsPerPixel;
    paneLayout_.paneHeight = portPane_->height() * TwipsPerPixel;
    paneLayout_.toolbarHeight = portTools_->sizeHint().height() * TwipsPerPixel;
    PaneResized(paneLayout_);
    for (auto [tree, tools] : {std::pair{portTree_, portTools_}, std::pair{shortcutTree_, shortcutTools_}}) {
        tree->setGeometry(PxRect(paneLayout_.tree));
        tools->setGeometry(Px(30), Px(paneLayout_.toolbarTop), Px(2055), tools->sizeHint().height());
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
    if (watched == this && placeWhenFramed_) PlaceWhenFramed();
    if (watched == this && e->type() == QEvent::Show && !followsScreen_) {
        if (QWindow* w = windowHandle()) {
            followsScreen_ = true;
            connect(w, &QWindow::screenChanged, this, [this] { UpdateGraphScale(); });
        }
        UpdateGraphScale();
    } else if (watched == graphArea_ && e->type() == QEvent::Resize) {
        if (fitToWindow_) UpdateGraphScale();
    } else if (watched == client_ && e->type() == QEvent::Resize) {
        layout_.clientWidth = client_->width() * TwipsPerPixel;
        layout_.clientHeight = client_->height() * TwipsPerPixel;
        layout_.toolbarHeight = toolbar_->sizeHint().height() * TwipsPerPixel;
        WindowResized(layout_);
        ApplyLayout();
    } else if ((watched == portPane_ || watched == shortcutPane_) && e->type() == QEvent::Resize) {
        ApplyPaneLayout();
    } else if (portTree_ && shortcutTree_ && (watched == portTree_ || watched == shortcutTree_) &&
               e->type() == QEvent::KeyPress) {
        // Enter and Space draw the highlighted entry as a click does; the
        // arrows only move the highlight.
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            ActivateSideEntry(static_cast<QTreeWidget*>(watched));
            return true;
        }
    } else if (portTree_ && shortcutTree_ &&
               (watched == portTree_->viewport() || watched == shortcutTree_->viewport()) &&
               e->type() == QEvent::ToolTip) {
        auto* tree = watched == portTree_->viewport() ? portTree_ : shortcutTree_;
        auto* help = static_cast<QHelpEvent*>(e);
        QTreeWidgetItem* item = tree->itemAt(help->pos());
        const QString full = item ? item->text(0) : QString();
        if (item && SideEntryIsCut(tree, item))
            QToolTip::showText(help->globalPos(), full, tree->viewport(), tree->visualItemRect(item));
        else
            QToolTip::hideText();
        return true;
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
    strip_->show();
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
    fitToWindow_ = fit;
    Action("mnuFIT")->setChecked(fit);
    UpdateGraphScale();
}

void MainWindow::UpdateGraphScale() {
    const double ratio = PixelRatio();
    double zoom = 1;
    QSize shown(GraphWidthPx, GraphHeightPx);
    if (fitToWindow_) {
        const QSize inner = graphArea_->contentsRect().size();
        const GraphFit f = FitGraph(inner.width(), inner.height(), GraphWidthPx, GraphHeightPx);
        zoom = f.scale;
        shown = QSize(f.width, f.height);
    }
    graph_->setFixedSize(shown);
    if (zoom <= 0) return;  // no room: nothing is drawn, the picture waits for a larger area
    graph_->SetZoom(zoom);
    if (screen_.graph.Scale() == ratio * zoom && screen_.pixelRatio == ratio) return;
    screen_.SetScale(ratio * zoom, ratio);
    Recompose();
}

void MainWindow::DragSplitterTo(double x) {
    if (DragSplitter(layout_, x)) ApplyLayout();
}

void MainWindow::SelectSideTab(int tab) {
    sideTab_ = tab == 1 ? 1 : 2;
    tabs_->setCurrentIndex(sideTab_ - 1);
    portPane_->setVisible(sideTab_ == 1);
    shortcutPane_->setVisible(sideTab_ != 1);
}

// ---------------------------------------------------------------- date fields and commands

void MainWindow::LayOutDateBox() {
    // The design's places, moved right where a field needs more room to
    // show all its digits (a larger font or scale).
    const int y = Px(45), h = Px(180) + 2;
    int x = Px(48);
    year_->setGeometry(x, y, std::max(Px(420), year_->NeededWidth()), h);
    x = std::max(Px(450), year_->geometry().right() + 1);
    slashes_[0]->move(x, Px(60));
    x = std::max(Px(564), x + slashes_[0]->width());
    month_->setGeometry(x, y, std::max(Px(204), month_->NeededWidth()), h);
    x = std::max(Px(765), month_->geometry().right() + 1);
    slashes_[1]->move(x, Px(60));
    x = std::max(Px(900), x + slashes_[1]->width());
    day_->setGeometry(x, y, std::max(Px(195), day_->NeededWidth()), h);
    dateBoxWidth_ = std::max(Px(1185), day_->geometry().right() + 3);
}

std::optional<CalendarDate> MainWindow::CommandDate() const { return FieldDate(Fields()); }

void MainWindow::ShowDateValidity() {
    const bool invalid = !CommandDate();
    for (DateField* f : {year_, month_, day_}) f->ShowInvalid(invalid);
}

bool MainWindow::DateShownInvalid() const { return year_->ShownInvalid(); }

DateFields MainWindow::Fields() const { return {S(year_->text()), S(month_->text()), S(day_->text())}; }

void MainWindow::SetFields(const DateFields& f) {
    for (auto [field, text] : {std::pair{year_, &f.year}, std::pair{month_, &f.month}, std::pair{day_, &f.day}}) {
        field->setText(Q(*text));
        field->setCursorPosition(0);
    }
}

void MainWindow::Message(const QString& text) {
    // Before the window is shown (the message about an empty DT folder) the
    // box stands alone: parented, it would make the window's native window
    // early, before its place is set, and the window manager would then put
    // its title bar above the screen.
    services_.message(isVisible() ? this : nullptr, text);
}

void MainWindow::Recompose() { graph_->SetPicture(ComposeScreen(screen_)); }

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
    const RefreshResult r = TideRefresh(st_, 0, Fields(), targets, &load);
    if (r == RefreshResult::Drawn || r == RefreshResult::NoPort) screen_.notice.clear();
    if (r == RefreshResult::Drawn) {
        portProblem_.clear();
        drawn_ = true;
        if (!load.companionProblem.empty()) ShowCompanionProblem(load.companionProblem);
        Recompose();
    } else if (r == RefreshResult::NoPort) {
        ShowPortProblem(load);
    }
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
    drawn_ = false;
    ShowOneDayPanels(screen_.panels, 7);
    GraphSurface& g = screen_.graph;
    g.SetDrawMode(DrawMode::Copy);
    g.Clear();
    g.SetFontName(GothicFace);
    g.SetFontSize(9.75);
    g.SetBold(false);
    g.SetTextColour(WindowTextColour);
    // Each line is wrapped within the graph area (a long reason names a long path).
    int y = 300;
    for (const std::string& text : lines)
        for (const std::string& line :
             WrapToWidth(text, GraphWidthTwips - 600, [&g](const std::string& t) { return g.TextWidth(t); })) {
            PrintAt(300, y, line, g);
            y += 300;
        }
    Recompose();
}

void MainWindow::ShowCompanionProblem(const std::string& reason) {
    portProblem_ = Q(reason);
    // Drawn over the whole graph area, panels and labels included.
    screen_.notice = {"補助定数ファイルを使えません。港のデータファイルの40分潮で表示しています。", reason};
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

void MainWindow::ShowPortLabel() {
    portLabel_->setText(Q(PortNameOf(st_.PortFile)));
    portLabel_->adjustSize();
    // The port frame grows with a long name instead of cutting it.
    const int frameWidth = std::max(Px(900), Px(150) + portLabel_->width() + 4);
    portFrame_->setGeometry(1, Px(45), frameWidth, Px(285));
    portLabel_->move(Px(150), Px(105) - 2);
    dateBox_->setGeometry(portFrame_->geometry().right() + Px(195), Px(45), dateBoxWidth_, Px(285));
    dateArea_->setFixedSize(dateBox_->geometry().right() + Px(90), Px(330));
}

void MainWindow::ChoosePort(int16_t code, const std::string& name) {
    st_.PortFile = PortFileFor(code, name);
    ShowPortLabel();
    if (layout_.toolbarVisible) year_->setFocus(Qt::OtherFocusReason);
    Refresh();
}

PortSearchDialog* MainWindow::OpenPortSearch() {
    auto* dialog = new PortSearchDialog(
        PortSearchEntries(catalogue_),
        [this](const CatalogueEntry& port) {
            // Exactly what the port's menu item does.
            if (QAction* item = findChild<QAction*>(QStringLiteral("port_%1").arg(Q(port.fileName))))
                item->trigger();
            else
                ChoosePort(port.code, port.name);
        },
        this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    dialog->Field()->setFocus(Qt::OtherFocusReason);
    return dialog;
}

void MainWindow::BuildPortMenus() {
    st_.DataDir = paths_.dataDir;
    const std::vector<CatalogueEntry> entries = ScanPortDir(paths_.dataDir);
    catalogue_ = entries;
    if (entries.empty()) {
        Message(Q(NoPortFilesMessage(paths_.dataDir)));
        return;
    }
    std::map<int, int> counts;
    for (const CatalogueEntry& e : entries) {
        QMenu* list = codeMenus_[e.code];
        if (counts[e.code]++ == 0) list->clear();  // the first port takes the placeholder's place
        QString caption = Q(e.name);
        caption.replace("&", "&&");
        QAction* a = list->addAction(caption);
        a->setObjectName(QStringLiteral("port_%1").arg(Q(e.fileName)));
        const int16_t code = e.code;
        const std::string name = e.name;
        connect(a, &QAction::triggered, this, [this, code, name] { ChoosePort(code, name); });
    }
}

// ---------------------------------------------------------------- settings

void MainWindow::LoadSettings(const Profile& profile) {
    profile_ = profile;
    const StoredSettings s = ReadSettings(profile);
    [&] {
        // Each value is applied as it is read; one that cannot be applied
        // ends the loading there. The window's four are placed together,
        // where all of the window can be seen, before it is ever that large.
        QPoint at = pos();
        QSize size = this->size();
        const bool geometryComplete = [&] {
            if (!PositionApplies(s.top)) return false;
            at.setY(Px(s.top));
            if (!PositionApplies(s.left)) return false;
            at.setX(Px(s.left));
            if (!SizeApplies(s.width)) return false;
            size.setWidth(Px(s.width));
            if (!SizeApplies(s.height)) return false;
            size.setHeight(Px(s.height));
            return true;
        }();
        PlaceWithin(at, size);
        if (!geometryComplete) return;

        if (!PartitionApplies(s.partition)) return;
        layout_.partitionWidth = std::llround(RoundHalfEven(s.partition));
        layout_.strip.width = s.partition;
        layout_.toolbarVisible = s.toolbar == 1;
        st_.BarGraph = s.box == 1;
        st_.PeriodKind = RoundTo16(s.style);
        shortcutOrder_ = RoundTo16(s.sort) == 1 ? 1 : 2;
        const int16_t group = RoundTo16(s.treeGroup);
        shortcutGrouping_ = group >= 1 && group <= 3 ? group : 1;
        st_.PortFile = PortFileFromSetting(s.port);
        show();
        // Once the window manager has framed the window, its frame and title
        // bar count too (PlaceWhenFramed). No events are handled here: the
        // start-up goes on to the first view before any is.
        placeWhenFramed_ = true;
        SyncViewControls();
        SyncShortcutButtons();
        if (s.shortcutTab != 1 && s.shortcutTab != 2) return;
        SelectSideTab(static_cast<int>(s.shortcutTab));
        SetFitToWindow(s.fit == 1);
    }();
    // Whatever step ended the loading, the window is shown and its controls
    // show the state it has.
    show();
    SyncViewControls();
    SyncShortcutButtons();
    ShowPortLabel();
}

void MainWindow::PlaceWithin(QPoint at, QSize size) {
    std::vector<PixelRect> areas;
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
        // The primary screen first: a window on no screen goes there.
        std::vector<QScreen*> screens{primary};
        for (QScreen* screen : QGuiApplication::screens())
            if (screen != primary) screens.push_back(screen);
        for (QScreen* screen : screens) {
            const QRect a = screen->availableGeometry();
            // At a fractional scale a frame's edge may round one device
            // pixel outwards: one pixel of the area is kept free for it.
            const double ratio = screen->devicePixelRatio();
            const int spare = ratio == std::floor(ratio) ? 0 : 1;
            areas.push_back({a.x(), a.y(), a.width() - spare, a.height() - spare});
        }
    }
    FrameMargins m;
    if (isVisible()) {
        const QRect f = frameGeometry(), g = geometry();
        m = {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
    }
    const WindowPlace place = PlaceOnScreen({at.x(), at.y(), size.width(), size.height()}, m, areas);
    if (QPoint(place.x, place.y) != pos()) move(place.x, place.y);
    if (QSize(place.width, place.height) != this->size()) resize(place.width, place.height);
}

void MainWindow::PlaceWhenFramed() {
    // The first event after the window manager framed the restored window:
    // the frame and title bar now count in its place.
    if (!isVisible() || frameGeometry() == geometry()) return;
    placeWhenFramed_ = false;
    PlaceWithin(pos(), size());
}

QString MainWindow::SettingsPath() const { return Q(paths_.settingsDir) + "/" + SettingsFileName; }
QString MainWindow::ShortcutPath() const { return Q(paths_.settingsDir) + "/" + ShortcutFileName; }

bool MainWindow::SaveSettings(QString* error) {
    SettingsToSave s;
    if (!isMinimized()) {
        const QPoint p = pos();
        s.geometry = WindowGeometry{p.y() * 15.0, p.x() * 15.0, width() * 15.0, height() * 15.0};
    }
    s.partition = layout_.partitionWidth;
    s.shortcutTab = sideTab_;
    s.toolbarVisible = layout_.toolbarVisible;
    s.barGraph = st_.BarGraph;
    s.periodKind = st_.PeriodKind;
    s.shortcutOrder = shortcutOrder_;
    s.shortcutGrouping = shortcutGrouping_;
    s.portFile = st_.PortFile;
    s.fitToWindow = fitToWindow_;
    StoreSettings(profile_, s);

    if (!SettingsKept()) return true;  // said once at start

    QStringList problems;
    const QDate today = QDate::currentDate();
    const std::string suffix = UnreadSuffix(today.year(), today.month(), today.day());
    // Each file is written whole or not at all; a failure says the file and
    // why. One that could not be read at start is moved aside first.
    auto save = [&](const QString& path, std::optional<std::string>& unread, const std::string& bytes) {
        std::string why, aside;
        if (unread && !MoveAside(S(path), suffix, aside, why)) {
            problems << Q(why);
            return;
        }
        unread.reset();
        if (!WriteFileAtomically(S(path), bytes, why)) problems << Q(why);
    };
    // Never a settings file that the next start would not read.
    if (const std::string bytes = profile_.ToBytes(); bytes.size() <= SettingsReadLimit)
        save(SettingsPath(), settingsUnread_, bytes);
    else
        problems << SettingsPath() + ": " + QString::number(bytes.size()) + " バイトになり、読める大きさを超えます";
    save(ShortcutPath(), shortcutsUnread_, ShortcutFileBytes(shortcuts_, ports_));
    if (problems.isEmpty()) return true;
    if (error)
        *error = "設定を保存できませんでした。前回の内容はそのまま残っています。\n\n" + problems.join("\n");
    return false;
}

void MainWindow::MarkSettingsUnread(const std::string& reason) { settingsUnread_ = reason; }

void MainWindow::KeepNoSettings(const QString& why) { settingsNotKept_ = why; }

QString MainWindow::StartNotice() const {
    QStringList parts;
    if (!settingsNotKept_.isEmpty()) parts << settingsNotKept_;
    std::vector<UnreadFile> unread;
    if (settingsUnread_) unread.push_back({SettingsFileName, *settingsUnread_});
    if (shortcutsUnread_) unread.push_back({ShortcutFileName, *shortcutsUnread_});
    if (!unread.empty() && settingsNotKept_.isEmpty()) {
        const QDate today = QDate::currentDate();
        parts << Q(UnreadFilesNotice(unread, UnreadSuffix(today.year(), today.month(), today.day())));
    }
    return parts.join("\n\n");
}

void MainWindow::ShowStartNotice() {
    if (const QString notice = StartNotice(); !notice.isEmpty()) Message(notice);
}

void MainWindow::closeEvent(QCloseEvent* e) {
    QString error;
    if (!SaveSettings(&error)) Message(error);
    e->accept();  // closing is never refused
}

// ---------------------------------------------------------------- port list and shortcuts

void MainWindow::LoadShortcuts() {
    std::string bytes, why;
    bool missing = false;
    if (!ReadSmallFile(S(ShortcutPath()), ShortcutFileLimit, bytes, why, &missing)) {
        if (!missing) shortcutsUnread_ = why;  // kept; moved aside at the close
        return;
    }
    LoadShortcutEntries(ParseShortcutFile(bytes), shortcutGrouping_, shortcutOrder_, shortcuts_, ports_);
    RebuildPortListWidget();
    RebuildShortcutWidget();
}

void MainWindow::RebuildPortListWidget() {
    rebuilding_ = true;
    portTree_->clear();
    for (const PortListEntry& e : ports_.entries) {
        auto* item = new QTreeWidgetItem(portTree_, QStringList{Q(e.text)});
        item->setData(0, Qt::UserRole, Q(e.key));
        item->setFont(0, portTree_->font());
    }
    if (ports_.selected >= 0 && ports_.selected < portTree_->topLevelItemCount())
        portTree_->setCurrentItem(portTree_->topLevelItem(ports_.selected));
    rebuilding_ = false;
}

void MainWindow::RebuildShortcutWidget() {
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
        if (n.parent.empty()) {
            item = new QTreeWidgetItem(QStringList{Q(n.text)});
            item->setIcon(0, groupIcon);
            groups[n.key] = item;
            top << item;
        } else {
            auto g = groups.find(n.parent);
            if (g == groups.end()) continue;
            item = new QTreeWidgetItem(g->second, QStringList{Q(n.text)});
            item->setIcon(0, periodIcons[n.picture == PicOneDay ? 0 : n.picture == PicSevenDay ? 1 : 2]);
        }
        item->setData(0, Qt::UserRole, Q(n.key));
        item->setFont(0, shortcutTree_->font());
        if (n.key == shortcuts_.selected) selected = item;
    }
    shortcutTree_->addTopLevelItems(top);
    // Every group is shown open (with its open picture already).
    {
        const QSignalBlocker quiet(shortcutTree_);
        shortcutTree_->expandAll();
    }
    if (selected) shortcutTree_->setCurrentItem(selected);
    rebuilding_ = false;
}

void MainWindow::AddPortToList() {
    if (ports_.Add(st_.PortFile)) RebuildPortListWidget();
}

void MainWindow::DeletePortFromList() {
    if (sideTab_ == 1 && ports_.DeleteSelected()) RebuildPortListWidget();
}

void MainWindow::MovePortInList(const std::string& key) {
    if (ports_.Move(key)) RebuildPortListWidget();
}

void MainWindow::ClickPortListEntry(int index) {
    if (index < 0 || index >= static_cast<int>(ports_.entries.size())) return;
    ports_.selected = index;
    st_.PortFile = ports_.entries[static_cast<size_t>(index)].key;
    ShowPortLabel();
    Refresh();
}

void MainWindow::SyncShortcutButtons() {
    shortcutButtons_["az"]->setChecked(shortcutOrder_ == 1);
    shortcutButtons_["za"]->setChecked(shortcutOrder_ != 1);
    shortcutButtons_["scalender"]->setChecked(shortcutGrouping_ == 1);
    shortcutButtons_["sport"]->setChecked(shortcutGrouping_ == 2);
    shortcutButtons_["sgraph"]->setChecked(shortcutGrouping_ != 1 && shortcutGrouping_ != 2);
}

void MainWindow::AddShortcut() {
    if (sideTab_ == 1) return;
    const auto date = CommandDate();
    if (!date) return;
    if (!IsPortListKey(st_.PortFile)) return;  // no port chosen yet
    st_.Year = date->year;
    st_.Month = date->month;
    st_.Day = date->day;
    shortcuts_.TreeSort(shortcutGrouping_, shortcutOrder_,
                        ShortcutRecord(date->year, date->month, date->day, st_.PortFile, st_.PeriodKind));
    RebuildShortcutWidget();
}

void MainWindow::DeleteShortcut() {
    if (sideTab_ == 1 || shortcuts_.selected.empty()) return;
    // A group goes with all its shortcuts: only when the user says so.
    const std::string key = shortcuts_.selected;
    if (key[0] == 'R') {
        const auto children = shortcuts_.Children(key);
        if (!children.empty()) {
            QString group;
            for (const TreeNode& n : shortcuts_.nodes)
                if (n.key == key) group = Q(n.text);
            const QString question = QStringLiteral("グループ「%1」の %2 件のショートカットを削除しますか？")
                                         .arg(group)
                                         .arg(children.size());
            if (!services_.confirm(this, question)) return;
        }
    }
    if (shortcuts_.DeleteSelected()) RebuildShortcutWidget();
}

void MainWindow::ShortcutToolbar(const std::string& key) {
    if (key == "az") shortcutOrder_ = 1;
    else if (key == "za") shortcutOrder_ = 2;
    else if (key == "scalender") shortcutGrouping_ = 1;
    else if (key == "sport") shortcutGrouping_ = 2;
    else if (key == "sgraph") shortcutGrouping_ = 3;
    else return;
    SyncShortcutButtons();
    shortcuts_.TreeSort(shortcutGrouping_, shortcutOrder_, "");
    RebuildShortcutWidget();
}

void MainWindow::ActivateSideEntry(QTreeWidget* tree) {
    QTreeWidgetItem* item = tree ? tree->currentItem() : nullptr;
    if (!item) return;
    if (tree == portTree_)
        ClickPortListEntry(portTree_->indexOfTopLevelItem(item));
    else if (tree == shortcutTree_)
        ClickShortcut(S(item->data(0, Qt::UserRole).toString()));
}

void MainWindow::ClickShortcut(const std::string& key) {
    const auto r = ParseRecord(key);
    if (!r) return;  // a group
    shortcuts_.selected = key;
    SetFields({r->year, r->month, r->day});
    st_.Year = static_cast<int16_t>(std::stoi(r->year));
    st_.Month = static_cast<int16_t>(std::stoi(r->month));
    st_.Day = static_cast<int16_t>(std::stoi(r->day));
    st_.PortFile = r->portFile;
    ShowPortLabel();
    st_.PeriodKind = r->period == '1' ? 1 : r->period == '2' ? 2 : 3;
    SyncViewControls();
    Refresh();
}

// ---------------------------------------------------------------- pointer and copy

void MainWindow::GraphPointerMoved(float x, float y) {
    if (!drawn_) return;
    const PointerShape shape = PointerMoved(st_, screen_.graph, x, y);
    if (shape == PointerShape::Hand) graph_->setCursor(Qt::PointingHandCursor);
    else if (shape == PointerShape::Arrow) graph_->setCursor(Qt::ArrowCursor);
    if (shape != PointerShape::Unchanged) Recompose();
}

void MainWindow::GraphPointerReleased(float x, float y) {
    if (!drawn_) return;
    const ReleaseResult r = PointerReleased(st_, x, y, Fields());
    if (r.shape == PointerShape::Arrow) graph_->setCursor(Qt::ArrowCursor);
    if (!r.open) return;
    SetFields(*r.open);
    SetPeriod(1);
}

QImage MainWindow::GraphPicture() const { return graph_->Picture(); }

QImage MainWindow::GraphAreaPicture() const {
    const QSize inner = graphArea_->contentsRect().size();
    if (inner.width() <= 0 || inner.height() <= 0) return {};
    // In device pixels, as the screen shows it.
    const double ratio = screen_.pixelRatio;
    auto device = [ratio](int logical) { return std::max(1, static_cast<int>(std::floor(logical * ratio + 0.5))); };
    QImage out(device(inner.width()), device(inner.height()), QImage::Format_RGB32);
    out.fill(palette().color(QPalette::Window));
    QPainter p(&out);
    const QImage& pic = graph_->Picture();
    if (pic.isNull())
        p.fillRect(QRect(0, 0, device(graph_->width()), device(graph_->height())), QColor(0xF0, 0xF0, 0xF0));
    else
        p.drawImage(QRect(QPoint(0, 0), pic.size()), pic, pic.rect());
    p.end();
    out.setDevicePixelRatio(ratio);
    return out;
}

void MainWindow::CopyGraph() {
    const QImage picture = GraphAreaPicture();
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
    const bool ok = LoadedStation(station, why) && CheckTableRange(choice.first, choice.last, why) &&
                    varnokel::SaveTideTable(station, choice.first, choice.last, choice.format, choice.path, why);
    if (!ok && error) *error = "潮汐表を保存できませんでした。\n" + Q(choice.path) + "\n理由: " + Q(why);
    return ok;
}

bool MainWindow::SaveTideTable() {
    if (!CommandDate()) return false;  // the fields show why; no message
    TableChoice choice;
    const bool chosen = services_.chooseTable ? services_.chooseTable(*this, choice)
                                              : AskForTable(this, Fields(), PortNameOf(st_.PortFile), choice);
    if (!chosen) return false;
    QString error;
    if (SaveTideTableTo(choice, &error)) return true;
    Message(error);
    return false;
}

}  // namespace varnokel
