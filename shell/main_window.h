// The main window: menus, toolbar with the date fields, the side tab strip
// with the port list and the shortcut tree, the splitter and the graph
// area. The rules it follows live in plain modules (layout, commands,
// settings, shortcuts, pointer); its parts are widgets of their own
// (DateArea, GraphArea with its GraphWidget, SidePanes) and the settings
// glue (WindowSettings); this class builds them, places them and wires
// them and the commands to the rules.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "commands.h"
#include "date_field.h"
#include "layout.h"
#include "now_mark.h"
#include "pictures.h"
#include "profile.h"
#include "qt_surfaces.h"
#include "shortcuts.h"
#include "tide_tables.h"
#include "views.h"
#include "window_settings.h"

class QAction;
class QActionGroup;
class QMenu;
class QToolBar;
class QTimer;

namespace varnokel {

class DateArea;
class GraphArea;
class MainWindow;
class PlaceMenu;
class PlaceDialog;
class MyPlacesMenu;
class PortSearchDialog;
class LowTideDialog;
class MarksMenu;
class MapWindow;
class TideGlance;
class SidePanes;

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
    // Asks where to save the list of good low tides (the path, or empty
    // when the user cancels). The window's own file chooser when empty.
    std::function<QString(QWidget* parent, const QString& suggested)> lowTidesFile;
    // A message box with the warning icon and an OK button, for a failure
    // (QMessageBox's warning box when empty).
    std::function<void(QWidget* parent, const QString& text)> error;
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
    bool SettingsKept() const;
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
    // 表示 → 潮名: the rule that names the days' tides in every view and
    // in what is saved or printed from the window; redraws the view.
    void SetTideNames(TideNameRule rule);
    // "ｸﾞﾗﾌをｳｨﾝﾄﾞｳに合わせる": the graph scaled to fit the graph area.
    void SetFitToWindow(bool fit);
    bool FitToWindow() const;
    // "用紙に合わせる" of the print dialog, kept in the settings.
    bool PrintFitToPage() const { return printFitToPage_; }
    void SetPrintFitToPage(bool fit) { printFitToPage_ = fit; }
    // The folder 潮汐表の保存 last saved in (empty: none yet).
    const std::string& TableFolder() const { return tableFolder_; }
    // The device pixel ratio the graph is drawn for: the screen's, made safe.
    double PixelRatio() const;
    void ChoosePort(int16_t code, const std::string& name);
    // 場所 → 港を検索 (Ctrl+F): opens the search dialog over the window
    // without waiting for it; a port chosen there is drawn as its menu
    // item draws it.
    PortSearchDialog* OpenPortSearch();
    // 場所 → 地図から選ぶ (Ctrl+M): the map of the ports in its own window.
    MapWindow* OpenPortMap();
    // 場所 → 自分の場所の登録と編集: the dialog over the window, without
    // waiting for it (the one open, when there is one); a save is seen at
    // once by the menu, the map and the view.
    PlaceDialog* OpenPlaceEditor();
    // ﾂｰﾙ → 干潮の良い日を探す: opens the finder over the window for the
    // current port from the shown date, without waiting for it; nothing
    // while the fields hold no date (a port that cannot be read: a message).
    LowTideDialog* OpenLowTideFinder();
    // After a dialog of the window closes: the focus to the graph area, no
    // text of the date fields selected.
    void FocusGraphAfterDialog();
    // "印刷": the print dialog (the window's service), then the keys to the
    // graph area.
    void PrintCommand();
    void SelectSideTab(int tab);  // 1 port list, anything else shortcuts
    void CopyGraph();
    // "潮汐表の保存": asks for the table and writes it; false (with a
    // message) when it could not be written.
    bool SaveTideTable();
    bool SaveTideTableTo(const struct TableChoice& choice, QString* error);
    // A copy of the state with the current port's file read, for drawing or
    // writing many days apart from the screen. False with the reason.
    bool LoadedStation(TideState& station, std::string& why) const;
    // The side panes' commands.
    void AddPortToList();
    void MovePortInList(const std::string& key);
    void ClickPortListEntry(int index);
    void AddShortcut();
    void ShortcutToolbar(const std::string& key);
    // The splitter drag (x in twips inside the splitter).
    void DragSplitterTo(double x);

    // The clock the present is read from (seconds since 1970-01-01 UTC); the
    // system's unless a test sets another. The line of the present on
    // today's graph moves with it every minute (NowTimer).
    void SetClock(std::function<int64_t()> clock);
    QTimer* NowTimer() const { return nowTimer_; }
    // The present as the graph shows it now, or nothing.
    const std::optional<NowMark>& ShownNow() const { return shownNow_; }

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
    const ShortcutTree& Shortcuts() const;
    const PortList& Ports() const;
    int16_t ShortcutGrouping() const;
    int16_t ShortcutOrder() const;
    int SideTab() const;
    bool ToolbarVisible() const { return layout_.toolbarVisible; }
    // The picture the graph area shows (the graph surface with its visible
    // one-day panels), at the graph surface's size.
    QImage GraphPicture() const;
    // What the graph area shows inside its border, at its inner size, in
    // device pixels with the screen's ratio set.
    QImage GraphAreaPicture() const;
    ScreenViews& Screen() { return screen_; }
    QAction* Action(const QString& objectName) const;
    QMenu* PortMenu() const;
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
    // The side strip's width on a first start (twips): a typical shortcut
    // shown whole.
    double FirstStripWidth() const;
    bool placeWhenFramed_ = false;
    QPoint placeAsked_;  // the window's place as the settings ask for it
    bool printFitToPage_ = false;
    std::string tableFolder_;
    QPointer<MapWindow> map_;
    QPointer<PlaceDialog> placeDialog_;  // one at a time over the file
    QPointer<LowTideDialog> finder_;
    std::optional<FinderSettings> finderSettings_;  // as read, then as chosen in the finder
    MapWindowSettings mapSettings_;  // as read; the open map's are saved
    void BuildMenus();
    void BuildToolbar();
    void BuildSidePanes();
    void ApplyLayout();
    void SyncViewControls();
    void ShowPortLabel();
    // Draws the present on its layer over the graph (or takes it away) and
    // shows it; with drawn false the view has nothing to mark.
    void ShowNow(bool drawn);
    void NowTick();
    void ShowPortProblem(const PortLoadResult& load);
    void OpenDay(const DateFields& day);
    void ChooseShortcut(const RecordParts& shortcut);
    void Message(const QString& text);
    void Warning(const QString& text);  // a failure, with the warning icon
    QAction* MenuAction(QMenu* menu, const QString& text, const char* name, const QKeySequence& key = {});
    QAction* ToolAction(const QString& key, const QString& tip, const QString& icon);

    TideState& st_;
    ShellPaths paths_;
    ShellServices services_;
    WindowSettings settings_;
    ScreenViews screen_;
    WindowLayout layout_;
    QString portProblem_;

    QWidget* client_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    std::map<QString, QAction*> tools_;
    DateArea* dateArea_ = nullptr;
    SidePanes* panes_ = nullptr;
    QWidget* splitter_ = nullptr;
    GraphArea* graphArea_ = nullptr;
    PlaceMenu* portMenu_ = nullptr;
    MyPlacesMenu* myPlaces_ = nullptr;
    bool followsScreen_ = false;      // screenChanged connected
    QActionGroup* periodMenuGroup_ = nullptr;
    QActionGroup* periodToolGroup_ = nullptr;
    QActionGroup* tideNamesGroup_ = nullptr;
    MarksMenu* marksMenu_ = nullptr;  // 表示 → 釣りの目安, 基準潮位
    TideGlance* glance_ = nullptr;    // ﾂｰﾙ → 潮時計, 表示 → タスクトレイに表示
    std::function<int64_t()> clock_;
    QTimer* nowTimer_ = nullptr;
    std::optional<NowMark> shownNow_;
    bool viewDrawn_ = false;
};

// "Version " + major + "." + minor + revision.
QString VersionText();

}  // namespace varnokel
