/*
 * Supplies the parts of the tide-table save: a month calendar with its own heading and holiday
 * colouring, the default day range and file name, the dialog for format and days, and a file
 * chooser sized for its columns. AskForTable runs the whole sequence. It turns the shown date
 * fields into a default range and shows TableDialog with it. On OK it reads the choice, then asks
 * for a path through AskForTableFile, starting in the given folder or a fallback. The date helpers
 * convert between CalendarDate and QDate and give the "yyyymmdd" text used in file names.
 */
#include "table_dialog.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QStandardPaths>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QTextCharFormat>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

#include "format.h"
#include "platform.h"
#include "holidays.h"
#include "refresh_core.h"
#include "settings.h"
#include "user_files.h"

namespace varnokel {

namespace {
QDate ToQDate(CalendarDate d) { return QDate(d.year, d.month, d.day); }
// Narrows to int16_t; the dialog's date edits only allow years 1 to 9999, so every value fits.
CalendarDate FromQDate(const QDate& d) {
    return {static_cast<int16_t>(d.year()), static_cast<int16_t>(d.month()), static_cast<int16_t>(d.day())};
}
// Eight digits with no separators, e.g. 2026-12-13 gives "20261213".
std::string DateText(CalendarDate d) {
    return FormatNumber(d.year, "0000") + FormatNumber(d.month, "00") + FormatNumber(d.day, "00");
}
}  // namespace

std::string CalendarMonthTitle(int year, int month) { return std::to_string(year) + "年" + std::to_string(month) + "月"; }

// Only the constructor's first ShowPage call sets the heading and holidays for the opening page;
// later pages are handled by the currentPageChanged connection.
TableCalendar::TableCalendar(QWidget* parent) : QCalendarWidget(parent) {
    setObjectName("calTABLE");
    setFirstDayOfWeek(Qt::Sunday);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The month headed as a Japanese calendar heads it ("2026年12月"), between
    // the buttons to the months before and after.
    setNavigationBarVisible(false);
    auto* bar = new QWidget(this);
    heading_ = bar;
    bar->setObjectName("calTABLEHEAD");
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    auto* previous = new QToolButton(bar);
    previous->setObjectName("cmdPREVMONTH");
    previous->setArrowType(Qt::LeftArrow);
    previous->setAutoRaise(true);
    previous->setToolTip("前の月");
    auto* next = new QToolButton(bar);
    next->setObjectName("cmdNEXTMONTH");
    next->setArrowType(Qt::RightArrow);
    next->setAutoRaise(true);
    next->setToolTip("次の月");
    title_ = new QLabel(bar);
    title_->setObjectName("lblMONTH");
    title_->setAlignment(Qt::AlignCenter);
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    row->addWidget(previous);
    row->addWidget(title_, 1);
    row->addWidget(next);
    // The heading is placed only when Qt's internal layout is a QVBoxLayout; otherwise the bar
    // stays unplaced.
    if (auto* column = qobject_cast<QVBoxLayout*>(layout())) column->insertWidget(0, bar);
    connect(previous, &QToolButton::clicked, this, &QCalendarWidget::showPreviousMonth);
    connect(next, &QToolButton::clicked, this, &QCalendarWidget::showNextMonth);
    // Saturdays blue; Sundays and national holidays red.
    QTextCharFormat saturday, sunday;
    saturday.setForeground(QColor(0x00, 0x00, 0xFF));
    sunday.setForeground(QColor(0xFF, 0x00, 0x00));
    setWeekdayTextFormat(Qt::Saturday, saturday);
    setWeekdayTextFormat(Qt::Sunday, sunday);
    // Every page change, by these buttons or by a date change, reruns the holiday colouring and
    // retitles the heading.
    connect(this, &QCalendarWidget::currentPageChanged, this, [this](int y, int m) { ShowPage(y, m); });
    ShowPage(yearShown(), monthShown());
}

// The heading sits above the grid, so the heights add and the wider of the two widths is kept.
QSize TableCalendar::WithHeading(QSize calendar) const {
    const QSize heading = heading_->sizeHint();
    return {std::max(calendar.width(), heading.width()), calendar.height() + heading.height()};
}

QSize TableCalendar::sizeHint() const { return WithHeading(QCalendarWidget::sizeHint()); }
QSize TableCalendar::minimumSizeHint() const { return WithHeading(QCalendarWidget::minimumSizeHint()); }

// Holiday colours are per date, so those of the last page must be cleared before the new page is
// marked.
void TableCalendar::ShowPage(int year, int month) {
    title_->setText(QString::fromStdString(CalendarMonthTitle(year, month)));
    // The page shows some days of the months before and after too.
    setDateTextFormat(QDate(), QTextCharFormat());
    QTextCharFormat holiday;
    holiday.setForeground(QColor(0xFF, 0x00, 0x00));
    // Covers the whole previous month through the end of the next one, e.g. page 2026-12 checks
    // 2026-11-01 up to but not including 2027-02-01. The isValid test ends the loop if a day turns
    // invalid at the ends of the calendar.
    const QDate first = QDate(year, month, 1).addMonths(-1), last = QDate(year, month, 1).addMonths(2);
    for (QDate d = first; d.isValid() && d < last; d = d.addDays(1))
        if (!JapaneseHoliday(d.year(), d.month(), d.day()).empty()) setDateTextFormat(d, holiday);
}

// The date fields are parsed first; text that is not a date gives nullopt, and AskForTable then
// shows no dialog.
std::optional<std::pair<CalendarDate, CalendarDate>> DefaultTableRange(const DateFields& fields) {
    int16_t y, m, d;
    if (!ParseDateFields(fields.year, fields.month, fields.day, y, m, d)) return std::nullopt;
    const CalendarDate first{y, m, d};
    // 41 days after the first makes 42 days in all, e.g. 2026-12-13 gives 2027-01-23.
    CalendarDate last = AddDaysTo(first, 41);
    // When the addition goes backwards or passes year 9999, the last day is clipped to 9999-12-31.
    if (last < first || last.year > 9999) last = {9999, 12, 31};
    return std::make_pair(first, last);
}

// The name is FileNamePiece(portName), "_", the two dates joined by "-", and the extension. For a
// piece P and 2026-12-13 to 2027-01-23 as CSV this gives "P_20261213-20270123.csv".
std::string DefaultTableFileName(const std::string& portName, CalendarDate first, CalendarDate last,
                                 TableFormat format) {
    return FileNamePiece(portName) + "_" + DateText(first) + "-" + DateText(last) + (format == TableFormat::Csv ? ".csv" : ".ics");
}

TableDialog::TableDialog(CalendarDate first, CalendarDate last, QWidget* parent) : QDialog(parent) {
    setObjectName("frmTABLE");
    setWindowTitle("潮汐表の保存");
    auto* form = new QFormLayout(this);
    // Item 0 is CSV and item 1 is iCalendar; Choice relies on this order.
    format_ = new QComboBox(this);
    format_->setObjectName("cboFORMAT");
    format_->addItem("表計算用 CSV (*.csv)");
    format_->addItem("カレンダー用 iCalendar (*.ics)");
    first_ = new QDateEdit(ToQDate(first), this);
    last_ = new QDateEdit(ToQDate(last), this);
    for (QDateEdit* e : {first_, last_}) {
        e->setDisplayFormat("yyyy/MM/dd");
        e->setCalendarPopup(true);
        e->setCalendarWidget(new TableCalendar(e));
        // Matches the range CalendarDate can hold after FromQDate's narrowing. Nothing here keeps
        // the first day before the last.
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
    // Any index other than 1 counts as CSV.
    c.format = format_->currentIndex() == 1 ? TableFormat::ICalendar : TableFormat::Csv;
    c.first = FromQDate(first_->date());
    c.last = FromQDate(last_->date());
    return c;
}

QString AskForTableFile(QWidget* parent, const QString& folder, const QString& fileName, TableFormat format,
                        const QString& title) {
    const bool csv = format == TableFormat::Csv;
    QFileDialog dialog(parent, title, folder, csv ? "CSV (*.csv)" : "iCalendar (*.ics)");
    dialog.setObjectName("dlgTABLEFILE");
    // Windows: Explorer's own dialog, in the system's language; elsewhere Qt's.
    dialog.setOption(QFileDialog::DontUseNativeDialog, !SystemFileDialogPreferred());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setViewMode(QFileDialog::Detail);
    // A name typed without an extension gets the format's one added.
    dialog.setDefaultSuffix(csv ? "csv" : "ics");
    dialog.setDirectory(folder);
    dialog.selectFile(fileName);
    // Wide enough for the name, size, type and date columns whole.
    const QFontMetrics fm(dialog.font());
    // The offered name plus four "M" widths of slack.
    const int name = fm.horizontalAdvance(fileName) + fm.horizontalAdvance("MMMM");
    const int size = fm.horizontalAdvance("1023.9 KiB  ");
    // The type column as wide as the longest type the system's names give
    // (「CSV ドキュメント」, 「iCalendar ファイル」), and as wide as the types
    // of the folder shown once it is read.
    int type = 0;
    for (const char* t : {"csv ファイル", "CSV ドキュメント", "iCalendar ファイル", "テキストドキュメント"})
        type = std::max(type, fm.horizontalAdvance(QString::fromUtf8(t) + "    "));
    const int date = fm.horizontalAdvance("2026/12/13 12:00  ");
    const int side = fm.horizontalAdvance("MMMMMMMMMMMM");
    // The side pane, the four columns and 80 pixels of margin, but never below 760 by 440 pixels.
    // The height is 24 text lines when that is larger.
    dialog.resize(std::max(760, side + name + size + type + date + 80), std::max(440, fm.height() * 24));
    // Found only in Qt's own dialog; with the system dialog the column sizing is skipped.
    if (auto* tree = dialog.findChild<QTreeView*>("treeView")) {
        // The name column only grows, never shrinks below Qt's own width.
        tree->header()->resizeSection(0, std::max(name, tree->header()->sectionSize(0)));
        tree->header()->resizeSection(1, size);
        tree->header()->resizeSection(2, type);
        tree->header()->resizeSection(3, date);
        if (auto* model = dialog.findChild<QFileSystemModel*>()) {
            // Once the folder is read, the type column fits its real entries plus 8 pixels, but
            // stays at least as wide as the preset type width.
            QObject::connect(model, &QFileSystemModel::directoryLoaded, tree, [tree, type] {
                tree->resizeColumnToContents(2);
                tree->header()->resizeSection(2, std::max(type, tree->header()->sectionSize(2) + 8));
            });
        }
    }
    // An empty string means cancel, which covers both a rejected dialog and a dialog that returned
    // no file.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

bool AskForTable(QWidget* parent, const DateFields& fields, const std::string& portName, TableChoice& choice,
                 const std::string& folder) {
    const auto range = DefaultTableRange(fields);
    if (!range) return false;
    TableDialog dialog(range->first, range->second, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    // The choice is filled once the dialog is accepted, so it holds the format and days even when
    // the file chooser is then cancelled and false is returned.
    choice = dialog.Choice();
    // With no folder given, TableSaveFolder picks the start folder from the documents folder and
    // the home folder.
    const std::string start = folder.empty() ? TableSaveFolder("", DocumentsFolder(), QDir::homePath().toStdString())
                                             : folder;
    const QString path = AskForTableFile(
        parent, QString::fromStdString(start),
        QString::fromStdString(DefaultTableFileName(portName, choice.first, choice.last, choice.format)),
        choice.format);
    if (path.isEmpty()) return false;
    choice.path = path.toStdString();
    return true;
}

// Qt gives an empty string when the system names no documents folder.
std::string DocumentsFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
}

}  // namespace varnokel
