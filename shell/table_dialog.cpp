#include "table_dialog.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

#include "format.h"
#include "refresh_core.h"

namespace varnokel {

namespace {
QDate ToQDate(CalendarDate d) { return QDate(d.year, d.month, d.day); }
CalendarDate FromQDate(const QDate& d) {
    return {static_cast<int16_t>(d.year()), static_cast<int16_t>(d.month()), static_cast<int16_t>(d.day())};
}
std::string DateText(CalendarDate d) {
    return FormatNumber(d.year, "0000") + FormatNumber(d.month, "00") + FormatNumber(d.day, "00");
}
}  // namespace

std::optional<std::pair<CalendarDate, CalendarDate>> DefaultTableRange(const DateFields& fields) {
    int16_t y, m, d;
    if (!ParseDateFields(fields.year, fields.month, fields.day, y, m, d)) return std::nullopt;
    const CalendarDate first{y, m, d};
    CalendarDate last = AddDaysTo(first, 41);
    if (last < first || last.year > 9999) last = {9999, 12, 31};
    return std::make_pair(first, last);
}

std::string DefaultTableFileName(const std::string& portName, CalendarDate first, CalendarDate last,
                                 TableFormat format) {
    return portName + "_" + DateText(first) + "-" + DateText(last) + (format == TableFormat::Csv ? ".csv" : ".ics");
}

TableDialog::TableDialog(CalendarDate first, CalendarDate last, QWidget* parent) : QDialog(parent) {
    setObjectName("frmTABLE");
    setWindowTitle("潮汐表の保存");
    auto* form = new QFormLayout(this);
    format_ = new QComboBox(this);
    format_->setObjectName("cboFORMAT");
    format_->addItem("表計算用 CSV (*.csv)");
    format_->addItem("カレンダー用 iCalendar (*.ics)");
    first_ = new QDateEdit(ToQDate(first), this);
    last_ = new QDateEdit(ToQDate(last), this);
    for (QDateEdit* e : {first_, last_}) {
        e->setDisplayFormat("yyyy/MM/dd");
        e->setCalendarPopup(true);
        e->setDateRange(QDate(1, 1, 1), QDate(9999, 12, 31));
    }
    first_->setObjectName("dtpFROM");
    last_->setObjectName("dtpTO");
    form->addRow("形式", format_);
    form->addRow("開始日", first_);
    form->addRow("終了日", last_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText("保存...");
    buttons->button(QDialogButtonBox::Cancel)->setText("ｷｬﾝｾﾙ");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

TableChoice TableDialog::Choice() const {
    TableChoice c;
    c.format = format_->currentIndex() == 1 ? TableFormat::ICalendar : TableFormat::Csv;
    c.first = FromQDate(first_->date());
    c.last = FromQDate(last_->date());
    return c;
}

bool AskForTable(QWidget* parent, const DateFields& fields, const std::string& portName, TableChoice& choice) {
    const auto range = DefaultTableRange(fields);
    if (!range) return false;
    TableDialog dialog(range->first, range->second, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    choice = dialog.Choice();
    const bool csv = choice.format == TableFormat::Csv;
    const QString path = QFileDialog::getSaveFileName(
        parent, "潮汐表の保存", QString::fromStdString(DefaultTableFileName(portName, choice.first, choice.last, choice.format)),
        csv ? "CSV (*.csv)" : "iCalendar (*.ics)");
    if (path.isEmpty()) return false;
    choice.path = path.toStdString();
    return true;
}

}  // namespace varnokel
