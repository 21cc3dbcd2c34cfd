// ﾂｰﾙ → 干潮の良い日を探す: the low waters of the current port over one to
// twelve months at or below a height, if wanted only in daylight and on
// days off (tables/low_tides.h finds them). The list shows each one with
// its day, time, height, 潮名 and the day's sunrise and sunset; Enter or a
// double click on a row opens that day in the one-day view, 保存 writes the
// list as CSV.
#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "level_windows.h"
#include "low_tides.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QSpinBox;
class QTreeWidget;

namespace varnokel {

class LowTideDialog : public QDialog {
    Q_OBJECT
public:
    // station: a copy of the state with the current port's file read (its
    // 潮名 rule names the days); from: the shown date. openDay is called
    // with the day of a row chosen, then the dialog closes. askFile asks
    // where to save (the path, or empty when the user cancels); message
    // shows why a save failed.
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
    // Writes the list found to path; false with the reason.
    bool SaveTo(const std::string& path, std::string& error) const;
    // 保存: asks for the file and writes the list (nothing without results).
    void Save();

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

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Search();
    void SearchWindows();
    void OpenRow(int row);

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
};

// The file name the save offers: "函館_干潮_20240621.csv".
std::string LowTidesFileName(const std::string& portName, CalendarDate from);

}  // namespace varnokel
