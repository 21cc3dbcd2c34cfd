// ﾂｰﾙ → 干潮の良い日を探す: the low waters of the current port over one to
// twelve months at or below a height, if wanted only in daylight and on
// days off (tables/low_tides.h finds them), or the spans at or below or
// above a level (tables/level_windows.h). It names the port it searches in
// its title and above the list; the list sorts by any column by a click on
// its header; Enter or a double click on a row opens that day in the
// one-day view and the finder stays open as it was; the two save buttons
// write the list as CSV or iCalendar. Its choices are kept in the settings
// file (finder_rules.h).
#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>
#include <optional>
#include <vector>

#include "finder_rules.h"
#include "level_windows.h"
#include "low_tides.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace varnokel {

class LowTideDialog : public QDialog {
    Q_OBJECT
public:
    // station: a copy of the state with the current port's file read (its
    // 潮名 rule names the days); from: the shown date. openDay is called
    // with the day of a row chosen; the dialog stays as it is. askFile asks
    // where to save (the path, or empty when the user cancels; the name
    // offered ends in .csv or .ics); message shows why a save failed.
    LowTideDialog(const TideState& station, CalendarDate from, std::function<void(CalendarDate)> openDay,
                  std::function<QString(QWidget*, const QString& suggested)> askFile,
                  std::function<void(const QString&)> message, QWidget* parent);

    // The search as the controls stand, and what it found: low waters, or
    // with 「X cm 以下」 or 「X cm 以上」 chosen, the windows at or below or
    // above the height lasting at least the hours given.
    LowTideQuery Query() const;
    LevelWindowQuery WindowQuery() const;
    bool FindsWindows() const;
    const std::vector<LowTideFound>& Found() const { return found_; }
    const std::vector<LevelWindow>& Windows() const { return windows_; }
    // The choices as the controls stand, and set at once (one search).
    FinderSettings Choices() const;
    void SetChoices(const FinderSettings& s);
    // The state searched (its port, place and 潮名 rule).
    const TideState& Station() const { return station_; }
    // Writes the list found, in the order shown, to path; false with the
    // reason (in Japanese, as the window says it).
    bool SaveTo(const std::string& path, std::string& error, TableFormat format = TableFormat::Csv) const;
    // 保存: asks for the file and writes the list (nothing without results).
    void Save(TableFormat format = TableFormat::Csv);

    QDateEdit* FromDate() const { return from_; }
    QSpinBox* Months() const { return months_; }
    QSpinBox* Below() const { return below_; }
    QComboBox* Mode() const { return mode_; }
    QSpinBox* Hours() const { return hours_; }
    QCheckBox* Daylight() const { return daylight_; }
    QCheckBox* DaysOff() const { return daysOff_; }
    QTreeWidget* List() const { return list_; }
    QLabel* Count() const { return count_; }
    QPushButton* SaveButton() const { return save_; }
    QPushButton* ICalendarButton() const { return saveIcs_; }
    QLabel* Heading() const { return heading_; }

signals:
    void choicesChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct Row;
    void Search();
    void SearchWindows();
    void Fill(const std::vector<Row>& rows, const char* noneText);
    void ShowError(const std::string& error);
    void OpenRow(QTreeWidgetItem* item);
    std::vector<size_t> ShownOrder() const;

    TideState station_;
    TablePort port_;
    std::vector<LowTideFound> found_;
    std::vector<LevelWindow> windows_;
    std::function<void(CalendarDate)> openDay_;
    std::function<QString(QWidget*, const QString&)> askFile_;
    std::function<void(const QString&)> message_;
    QDateEdit* from_ = nullptr;
    QSpinBox* months_ = nullptr;
    QSpinBox* below_ = nullptr;
    QComboBox* mode_ = nullptr;
    QSpinBox* hours_ = nullptr;
    QCheckBox* daylight_ = nullptr;
    QCheckBox* daysOff_ = nullptr;
    QTreeWidget* list_ = nullptr;
    QLabel* count_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* saveIcs_ = nullptr;
    QLabel* heading_ = nullptr;
};

// Shows the finder: the one open if it searches the same port (as it was
// left), else a new one for station with the choices kept, which it keeps
// up to date from then on.
LowTideDialog* ShowLowTideFinder(QPointer<LowTideDialog>& open, const TideState& station, CalendarDate from,
                                 std::optional<FinderSettings>& kept, std::function<void(CalendarDate)> openDay,
                                 std::function<QString(QWidget*, const QString&)> askFile,
                                 std::function<void(const QString&)> message, QWidget* owner);

// The file name the save offers: "函館_干潮_20240621.csv" (".ics").
std::string LowTidesFileName(const std::string& portName, CalendarDate from, TableFormat format = TableFormat::Csv);

}  // namespace varnokel
