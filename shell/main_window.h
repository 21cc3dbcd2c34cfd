// The main window: menus, toolbar with the date fields, the side tab strip
// with the port list and the shortcut tree, the splitter and the graph
// area. The rules it follows live in plain modules (layout, commands,
// settings, shortcuts, pointer); this class wires the widgets to them.
#pragma once

#include <QFrame>
#include <QLineEdit>
#include <QMainWindow>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "commands.h"
#include "layout.h"
#include "profile.h"
#include "qt_surfaces.h"
#include "shortcuts.h"
#include "tide_tables.h"
#include "views.h"

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QTabBar;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;

namespace varnokel {

class MainWindow;
class PortSearchDialog;

// Where the program's files are.
struct ShellPaths {
    std::string programDir;   // the folder of the program
    std::string dataDir;      // programDir/DT
    std::string settingsDir;  // where VARNOK.INI and shortcut.dat live
};

// Services the window asks of its surroundings (tests replace them).
struct ShellServices {
    // A message box with an OK button.
    std::function<void(QWidget* parent, const QString& text)> message;
    // The device pixel ratio of the screen the window is on (the window's
    // own when empty); the window takes a ratio that is not a positive
    // number up to 8 as 1.
    std::function<double(const QWidget&)> pixelRatio;
    // A question with the buttons Yes and No, No the default; true for Yes.
    // The window's own question box when empty.
    std::function<bool(QWidget* parent, const QString& text)> confirm;
    // The commands of the print, help and About items, and of printing the
    // monthly tide table.
    std::function<void(MainWindow&)> print, help, about, printMonth;
    // Asks which tide table to save and where (format, days, file); false
    // when the user cancels. The window's own dialog when empty.
    std::function<bool(MainWindow&, struct TableChoice&)> chooseTable;
};

// A date field: free text with a maximum length, the whole text selected
// when it gets the focus, Enter swallowed, and the caret rules that move
// the focus between the three fields.
class DateField : public QLineEdit {
    Q_OBJECT
public:
    DateField(int maxLength, Qt::Alignment align, QWidget* parent);
    DateField* previous = nullptr;
    DateField* next = nullptr;  // a full field moves on to it (year, month)
    // Caret position: the start of the selection, else the cursor.
    int Caret() const;
    // The width that shows all its digits in its font.
    int NeededWidth() const;
    // Red text and the tooltip 「日付が正しくありません」 while the fields hold no date.
    void ShowInvalid(bool invalid);
    bool ShownInvalid() const { return invalid_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void Edited();
    bool selectOnRelease_ = false;
    bool invalid_ = false;
};

// The graph surface picture (picGRAPH): shows the composed screen picture
// and passes pointer movements and releases to the window.
class GraphWidget : public QWidget {
    Q_OBJECT
public:
    explicit GraphWidget(MainWindow* window, QWidget* parent);
    // The picture in device pixels, shown at its device pixel ratio.
    void SetPicture(const QImage& image);
    const QImage& Picture() const { return picture_; }
    // Shown pixels per pixel of the graph surface (1 unless fitted to the
    // window): the pointer's place is turned back into the surface's twips.
    void SetZoom(double zoom) { zoom_ = zoom; }
    double Zoom() const { return zoom_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    MainWindow* window_;
    QImage picture_;
    double zoom_ = 1;
};

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(TideState& st, ShellPaths paths, ShellServices services = {});
    ~MainWindow() override;

    // ------------------------------------------------ start-up steps
    // Fills the 場所 menu from the data directory; shows the message once
    // when it holds no port file.
    void BuildPortMenus();
    // Applies the settings and shows the window (stops applying at a value
    // that cannot be applied).
    void LoadSettings(const Profile& profile);
    void InitialLayout();
    // Reads the shortcut file into the port list and the shortcut tree.
    void LoadShortcuts();
    // The settings file was there but could not be read (too large, not a
    // file, not readable): it is not overwritten; the close moves it aside.
    void MarkSettingsUnread(const std::string& reason);
    // The settings folder cannot be written: nothing is saved at the close.
    void KeepNoSettings(const QString& why);
    bool SettingsKept() const { return settingsNotKept_.isEmpty(); }
    // What the start has to say about the user's files (one message), or
    // nothing.
    QString StartNotice() const;
    // Shows it, when there is one.
    void ShowStartNotice();
    // Writes the settings file, then the shortcut file (each to a temporary
    // file renamed over the old one). A file that was there but could not
    // be read at start is first moved aside (NAME.unread-YYYYMMDD), never
    // overwritten. False with the reasons when one could not be written;
    // the old file then stays as it was.
    bool SaveSettings(QString* error);

    // ------------------------------------------------ commands
    void Refresh();  // TideRefresh(0) on the screen
    void StepDays(int n);
    void Today();
    void SetPeriod(int16_t period);
    void ChooseBarGraph(bool bar);  // the two menu items
    void FlipBoxButton();           // the toolbar "box" button
    void SwitchToolbar();
    // "ｸﾞﾗﾌをｳｨﾝﾄﾞｳに合わせる": the graph scaled to fit the graph area.
    void SetFitToWindow(bool fit);
    bool FitToWindow() const { return fitToWindow_; }
    // The device pixel ratio the graph is drawn for: the screen's, made safe.
    double PixelRatio() const;
    // Draws the graph again when the screen's ratio or the fitted size
    // changed (a move to another screen, a resize with the fit on).
    void UpdateGraphScale();
    void ChoosePort(int16_t code, const std::string& name);
    // 場所 → 港を検索 (Ctrl+F): opens the search dialog over the window
    // without waiting for it; a port chosen there is drawn as its menu
    // item draws it.
    PortSearchDialog* OpenPortSearch();
    void SelectSideTab(int tab);  // 1 port list, anything else shortcuts
    void CopyGraph();
    // "潮汐表の保存": asks for the table and writes it; false (with a
    // message) when it could not be written.
    bool SaveTideTable();
    bool SaveTideTableTo(const struct TableChoice& choice, QString* error);
    // A copy of the state with the current port's file read, for drawing or
    // writing many days apart from the screen. False with the reason.
    bool LoadedStation(TideState& station, std::string& why) const;
    // The side panes' buttons and toolbars.
    void AddPortToList();
    void DeletePortFromList();
    void MovePortInList(const std::string& key);
    void ClickPortListEntry(int index);
    void AddShortcut();
    void DeleteShortcut();
    void ShortcutToolbar(const std::string& key);
    void ClickShortcut(const std::string& key);
    // Enter or Space in the port list or the shortcut tree: the highlighted
    // entry, as a click on it.
    void ActivateSideEntry(QTreeWidget* tree);
    // Pointer on the graph picture (twips).
    void GraphPointerMoved(float x, float y);
    void GraphPointerReleased(float x, float y);
    // The splitter drag (x in twips inside the splitter).
    void DragSplitterTo(double x);

    // ------------------------------------------------ state for the shell and tests
    TideState& State() { return st_; }
    DateFields Fields() const;
    void SetFields(const DateFields& f);
    // The date of the fields for a command that needs it; nothing while the
    // fields hold no date (the command then does nothing).
    std::optional<CalendarDate> CommandDate() const;
    // Whether the fields show that they hold no date.
    bool DateShownInvalid() const;
    const WindowLayout& Layout() const { return layout_; }
    const ShortcutTree& Shortcuts() const { return shortcuts_; }
    const PortList& Ports() const { return ports_; }
    int16_t ShortcutGrouping() const { return shortcutGrouping_; }
    int16_t ShortcutOrder() const { return shortcutOrder_; }
    int SideTab() const { return sideTab_; }
    bool ToolbarVisible() const { return layout_.toolbarVisible; }
    // The picture the graph area shows (the graph surface with its visible
    // one-day panels), at the graph surface's size.
    QImage GraphPicture() const;
    // What the graph area shows inside its border, at its inner size, in
    // device pixels with the screen's ratio set.
    QImage GraphAreaPicture() const;
    ScreenViews& Screen() { return screen_; }
    QAction* Action(const QString& objectName) const;
    QMenu* PortMenu() const { return portMenu_; }
    // What the graph area says instead of a graph: no port chosen yet, or
    // why the chosen port cannot be loaded (empty while a view is drawn).
    const QString& PortProblem() const { return portProblem_; }
    QString SettingsPath() const;
    QString ShortcutPath() const;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // A restored window shown before the window manager framed it is
    // placed again once the frame is known.
    void PlaceWhenFramed();
    bool placeWhenFramed_ = false;
    void BuildMenus();
    void BuildToolbar();
    void BuildSidePanes();
    void ApplyLayout();
    void ApplyPaneLayout();
    // Moves and sizes the window so that all of it is on a screen.
    void PlaceWithin(QPoint at, QSize size);
    void SyncViewControls();
    void SyncShortcutButtons();
    void ShowPortLabel();
    void RebuildPortListWidget();
    void RebuildShortcutWidget();
    void ShowPortProblem(const PortLoadResult& load);
    // The port was drawn from its port file alone: why its companion file
    // could not be used, in a box over the graph.
    void ShowCompanionProblem(const std::string& reason);
    void LayOutDateBox();
    void ShowDateValidity();
    void Recompose();
    void Message(const QString& text);
    QAction* MenuAction(QMenu* menu, const QString& text, const char* name, const QKeySequence& key = {});
    QAction* ToolAction(const QString& key, const QString& tip, const QString& icon);

    TideState& st_;
    ShellPaths paths_;
    ShellServices services_;
    Profile profile_;  // the settings file as read (other lines are kept)
    ScreenViews screen_;
    WindowLayout layout_;
    PaneLayout paneLayout_;
    ShortcutTree shortcuts_;
    PortList ports_;
    int16_t shortcutGrouping_ = 1, shortcutOrder_ = 1;
    int sideTab_ = 1;
    QString portProblem_;
    bool rebuilding_ = false;
    std::optional<std::string> settingsUnread_, shortcutsUnread_;  // why they were not read
    QString settingsNotKept_;

    QWidget* client_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    std::map<QString, QAction*> tools_;
    DateField* year_ = nullptr;
    DateField* month_ = nullptr;
    DateField* day_ = nullptr;
    QLabel* slashes_[2] = {nullptr, nullptr};
    int dateBoxWidth_ = 0;
    QLabel* portLabel_ = nullptr;
    QWidget* portFrame_ = nullptr;
    QWidget* dateBox_ = nullptr;
    QWidget* dateArea_ = nullptr;
    QWidget* strip_ = nullptr;
    QTabBar* tabs_ = nullptr;
    QWidget* splitter_ = nullptr;
    QFrame* graphArea_ = nullptr;
    GraphWidget* graph_ = nullptr;
    QWidget* portPane_ = nullptr;
    QWidget* shortcutPane_ = nullptr;
    QTreeWidget* portTree_ = nullptr;
    QTreeWidget* shortcutTree_ = nullptr;
    QToolBar* portTools_ = nullptr;
    QToolBar* shortcutTools_ = nullptr;
    std::map<QString, QAction*> shortcutButtons_;
    QMenu* portMenu_ = nullptr;
    std::map<int, QMenu*> codeMenus_;  // the port list of each prefecture code
    std::vector<CatalogueEntry> catalogue_;  // the ports of the 場所 menu
    bool drawn_ = false;              // the graph shows a drawn view
    bool fitToWindow_ = false;
    bool followsScreen_ = false;      // screenChanged connected
    QActionGroup* periodMenuGroup_ = nullptr;
    QActionGroup* periodToolGroup_ = nullptr;
};

// "Version " + major + "." + minor + revision.
QString VersionText();
// The program's icon and the tree and toolbar pictures (16 and 32 pixels).
QIcon ProgramIcon();
QIcon Picture(const QString& name);

}  // namespace varnokel
