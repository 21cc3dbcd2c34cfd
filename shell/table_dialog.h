// Saving a tide table (CSV or iCalendar) for a range of days: the dialog
// that asks for the format, the days and the file, and the command that
// writes it.
#pragma once

#include <QDialog>
#include <optional>
#include <string>

#include "tide_tables.h"
#include "views.h"

class QComboBox;
class QDateEdit;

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

// Format and days; OK then asks for the file.
class TableDialog : public QDialog {
    Q_OBJECT
public:
    TableDialog(CalendarDate first, CalendarDate last, QWidget* parent);
    TableChoice Choice() const;

private:
    QComboBox* format_;
    QDateEdit* first_;
    QDateEdit* last_;
};

// Asks with the dialog and a file chooser; false when the user cancels.
bool AskForTable(QWidget* parent, const DateFields& fields, const std::string& portName, TableChoice& choice);

}  // namespace varnokel
