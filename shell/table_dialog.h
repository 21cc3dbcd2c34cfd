// Saving a tide table (CSV or iCalendar) for a range of days: the dialog
// that asks for the format, the days and the file, and the command that
// writes it.
#pragma once

#include <QCalendarWidget>
#include <QDialog>
#include <optional>
#include <string>

#include "tide_tables.h"
#include "views.h"

class QComboBox;
class QDateEdit;
class QLabel;

namespace varnokel {

struct TableChoice {
    TableFormat format = TableFormat::Csv;
    CalendarDate first, last;
    std::string path;
};

// The days the dialog offers: the shown date and the 41 days after it (the
// forty-two-day view), or nothing when the fields hold no date.
std::optional<std::pair<CalendarDate, CalendarDate>> DefaultTableRange(const DateFields& fields);
// A file name to offer: port name, first and last date, extension.
std::string DefaultTableFileName(const std::string& portName, CalendarDate first, CalendarDate last,
                                 TableFormat format);

// The heading of a calendar page: "2026年12月".
std::string CalendarMonthTitle(int year, int month);

// The date pop-up of the dialog: the month headed "2026年12月" between
// buttons to the months before and after, weeks from Sunday, Saturdays
// blue, Sundays and national holidays red.
class TableCalendar : public QCalendarWidget {
    Q_OBJECT
public:
    explicit TableCalendar(QWidget* parent = nullptr);
    QLabel* MonthTitle() const { return title_; }
    // Qt's sizes leave out the heading that takes the place of its own bar:
    // with it, the whole month (six weeks) is seen at every scale.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    void ShowPage(int year, int month);
    QSize WithHeading(QSize calendar) const;
    QLabel* title_ = nullptr;
    QWidget* heading_ = nullptr;
};

// Format and days; OK then asks for the file.
class TableDialog : public QDialog {
    Q_OBJECT
public:
    TableDialog(CalendarDate first, CalendarDate last, QWidget* parent);
    TableChoice Choice() const;

    QDateEdit* FirstDay() const { return first_; }
    QDateEdit* LastDay() const { return last_; }

private:
    QComboBox* format_;
    QDateEdit* first_;
    QDateEdit* last_;
};

// The file chooser of 潮汐表の保存 (Qt's own, in Japanese), opening in
// `folder` with `fileName` offered, wide enough for its columns; the path
// chosen, or an empty text when the user cancels. title: the chooser's
// title.
QString AskForTableFile(QWidget* parent, const QString& folder, const QString& fileName, TableFormat format,
                        const QString& title = "潮汐表の保存");

// The user's documents folder (empty when the system names none).
std::string DocumentsFolder();

// Asks with the dialog and a file chooser opening in `folder` (when empty,
// the documents folder, else home); false when the user cancels.
bool AskForTable(QWidget* parent, const DateFields& fields, const std::string& portName, TableChoice& choice,
                 const std::string& folder = {});

}  // namespace varnokel
