/*
 * Searches one station's tides over a span of months, either for low tides under a level or, in
 * the other two modes, for stretches the level stays below or above one, and lists them in a
 * sortable tree. Every change of a choice reruns Search, which clears both result vectors and the
 * list, fills found_ or windows_ through the find functions, and hands rows to Fill; each row
 * keeps its position in those vectors under IndexRole. OpenRow, ShownOrder and SaveTo map shown
 * rows back through that index, so opening a day and saving follow the list's current order.
 * ShowLowTideFinder keeps one dialog per station and carries the choices between dialogs.
 */
#include "low_tide_dialog.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "format.h"
#include "messages.h"
#include "user_files.h"
#include "portfile.h"
#include "table_dialog.h"

namespace varnokel {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
// Takes 0xRRGGBB: 0xFF0000 gives pure red; higher bits are ignored.
QColor Colour(uint32_t rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }
constexpr int IndexRole = Qt::UserRole;      // the row's place among those found
constexpr int SortRole = Qt::UserRole + 1;   // the column's key (finder_rules.h)

// A row that sorts by the keys of its columns, rows of equal keys in the
// order found.
class SortedItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // A missing key reads as 0; equal keys fall back to the found position, so sorting keeps the
    // found order among equals.
    bool operator<(const QTreeWidgetItem& other) const override {
        const int c = treeWidget() ? treeWidget()->sortColumn() : 0;
        const double a = data(c, SortRole).toDouble(), b = other.data(c, SortRole).toDouble();
        if (a != b) return a < b;
        return data(0, IndexRole).toInt() < other.data(0, IndexRole).toInt();
    }
};
}  // namespace

// One row of the list, whichever is searched.
struct LowTideDialog::Row {
    CalendarDate date;
    int weekday = 0;
    std::string weekdayName, holiday;
    // Five cells follow the date, so each row shows six columns; keys holds one per column, the
    // date's included.
    std::vector<std::string> cells;  // the columns after the date
    std::vector<double> keys;        // every column's sort key
};

// The start date goes in through FormatNumber with the patterns 0000 and 00, and the ending is
// .ics for iCalendar, .csv otherwise.
std::string LowTidesFileName(const std::string& portName, CalendarDate from, TableFormat format) {
    return FileNamePiece(portName) + "_干潮_" + FormatNumber(from.year, "0000") + FormatNumber(from.month, "00") +
           FormatNumber(from.day, "00") + (format == TableFormat::ICalendar ? ".ics" : ".csv");
}

LowTideDialog::LowTideDialog(const TideState& station, CalendarDate from, std::function<void(CalendarDate)> openDay,
                             std::function<QString(QWidget*, const QString&)> askFile,
                             std::function<void(const QString&)> message, QWidget* parent)
    : QDialog(parent),
      station_(station),
      openDay_(std::move(openDay)),
      askFile_(std::move(askFile)),
      message_(std::move(message)) {
    setObjectName("frmLOWTIDES");

    from_ = new QDateEdit(QDate(from.year, from.month, from.day), this);
    from_->setObjectName("dtpFROM");
    from_->setDisplayFormat("yyyy/MM/dd");
    // Twelve months from the last day offered still end within 9999.
    from_->setDateRange(QDate(1, 1, 1), QDate(9998, 12, 31));
    from_->setCalendarPopup(true);
    from_->setCalendarWidget(new TableCalendar(from_));
    months_ = new QSpinBox(this);
    months_->setObjectName("spnMONTHS");
    months_->setRange(LowTideMinMonths, LowTideMaxMonths);
    months_->setValue(3);
    months_->setSuffix(" か月");
    below_ = new QSpinBox(this);
    below_->setObjectName("spnBELOW");
    below_->setRange(static_cast<int>(LowTideMinBelow), static_cast<int>(LowTideMaxBelow));
    below_->setValue(30);
    below_->setSuffix(" cm 以下");
    daylight_ = new QCheckBox("日の出から日の入りまで", this);
    daylight_->setObjectName("chkDAYLIGHT");
    daylight_->setChecked(true);
    daysOff_ = new QCheckBox("土日・祝日だけ", this);
    daysOff_->setObjectName("chkDAYSOFF");

    mode_ = new QComboBox(this);
    mode_->setObjectName("cmbMODE");
    mode_->addItems({"干潮", "X cm 以下", "X cm 以上"});
    hours_ = new QSpinBox(this);
    hours_->setObjectName("spnHOURS");
    hours_->setRange(0, static_cast<int>(LevelWindowMaxHours));
    hours_->setSuffix(" 時間以上");
    // At 0 the spin box shows this text, and WindowQuery passes 0 as minHours.
    hours_->setSpecialValueText("長さを問わない");
    // Disabled to match mode 0, the combo's first entry; the mode handler below and SetChoices
    // keep it in step.
    hours_->setEnabled(false);

    auto* form = new QFormLayout;
    form->addRow("探すもの", mode_);
    form->addRow("開始日", from_);
    form->addRow("期間", months_);
    form->addRow("潮位", below_);
    form->addRow("長さ", hours_);
    auto* checks = new QHBoxLayout;
    checks->addWidget(daylight_);
    checks->addWidget(daysOff_);
    checks->addStretch();
    form->addRow("", checks);

    heading_ = new QLabel(this);
    heading_->setObjectName("lblPORT");
    list_ = new QTreeWidget(this);
    list_->setObjectName("lstLOWTIDES");
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setAllColumnsShowFocus(true);
    list_->setHeaderLabels({"日付", "時刻", "潮位(cm)", "潮名", "日の出", "日の入"});
    list_->header()->setStretchLastSection(false);
    for (int c = 1; c <= 5; ++c) list_->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    // Sorting starts on the date column, ascending.
    list_->setSortingEnabled(true);
    list_->sortByColumn(0, Qt::AscendingOrder);
    list_->installEventFilter(this);
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { OpenRow(item); });

    count_ = new QLabel(this);
    count_->setObjectName("lblCOUNT");
    save_ = new QPushButton("CSV で保存(&S)...", this);
    save_->setObjectName("cmdSAVE");
    // Not auto-default, so a focused button does not take Enter.
    save_->setAutoDefault(false);
    connect(save_, &QPushButton::clicked, this, [this] { Save(TableFormat::Csv); });
    saveIcs_ = new QPushButton("iCalendar で保存(&I)...", this);
    saveIcs_->setObjectName("cmdSAVEICS");
    saveIcs_->setAutoDefault(false);
    connect(saveIcs_, &QPushButton::clicked, this, [this] { Save(TableFormat::ICalendar); });
    auto* close = new QPushButton("閉じる", this);
    close->setObjectName("cmdCLOSE");
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(count_);
    bottom->addStretch();
    bottom->addWidget(save_);
    bottom->addWidget(saveIcs_);
    bottom->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(heading_);
    layout->addWidget(list_, 1);
    layout->addLayout(bottom);

    // Changes of the kept choices also emit choicesChanged; a new start date only searches again,
    // as Choices does not hold the date.
    auto changed = [this] {
        Search();
        emit choicesChanged();
    };
    connect(from_, &QDateEdit::dateChanged, this, [this] { Search(); });
    connect(months_, &QSpinBox::valueChanged, this, changed);
    connect(below_, &QSpinBox::valueChanged, this, changed);
    connect(daylight_, &QCheckBox::toggled, this, changed);
    connect(daysOff_, &QCheckBox::toggled, this, changed);
    connect(hours_, &QSpinBox::valueChanged, this, changed);
    // Mode 2 searches above the level, so the suffix turns to 以上; every mode but 0 uses the
    // length.
    connect(mode_, &QComboBox::currentIndexChanged, this, [this, changed](int mode) {
        below_->setSuffix(mode == 2 ? " cm 以上" : " cm 以下");
        hours_->setEnabled(mode != 0);
        changed();
    });
    // The first search runs before the title, which reads port_ after Search has handed it to the
    // find functions; an empty name falls back to the port file's name.
    Search();
    // Named as the tables name it (a place of one's own by its own name).
    const std::string name = port_.name.empty() ? PortNameOf(station_.PortFile) : port_.name;
    setWindowTitle(Q(FinderTitle(name)));
    heading_->setText(Q(FinderHeading(name, station_.Place.active)));

    // Each column is as wide as a sample of its widest text plus two Ms; the dialog is those
    // widths plus 60 pixels, never below its size hint, and 28 lines high, at least 420 pixels.
    const QFontMetrics fm(list_->font());
    int width = 0;
    const char* samples[] = {"2024/06/21(金)  ", "23:59  ", "潮位(cm)  ", "中潮  ", "日の出  ", "日の入  "};
    for (int c = 0; c < 6; ++c) {
        const int w = fm.horizontalAdvance(samples[c]) + fm.horizontalAdvance("MM");
        list_->header()->resizeSection(c, w);
        width += w;
    }
    resize(std::max(width + 60, sizeHint().width()), std::max(fm.height() * 28, 420));
}

FinderSettings LowTideDialog::Choices() const {
    FinderSettings s;
    // The combo's index is the mode: 0 low tides, 1 below the level, 2 above it.
    s.mode = static_cast<FinderMode>(mode_->currentIndex());
    s.months = months_->value();
    s.levelCm = below_->value();
    s.hours = hours_->value();
    s.daylight = daylight_->isChecked();
    s.daysOff = daysOff_->isChecked();
    return s;
}

void LowTideDialog::SetChoices(const FinderSettings& s) {
    {
        // Blocked so the six setters do not each search and emit choicesChanged; one Search
        // follows once the blockers leave scope. Only the mode is clamped here; the spin boxes
        // bound the rest by their ranges.
        const QSignalBlocker b1(mode_), b2(months_), b3(below_), b4(hours_), b5(daylight_), b6(daysOff_);
        const int mode = std::clamp(static_cast<int>(s.mode), 0, 2);
        mode_->setCurrentIndex(mode);
        below_->setSuffix(mode == 2 ? " cm 以上" : " cm 以下");
        hours_->setEnabled(mode != 0);
        months_->setValue(s.months);
        below_->setValue(s.levelCm);
        hours_->setValue(s.hours);
        daylight_->setChecked(s.daylight);
        daysOff_->setChecked(s.daysOff);
    }
    Search();
}

LowTideQuery LowTideDialog::Query() const {
    LowTideQuery q;
    const QDate d = from_->date();
    // The editor's range keeps the year within 1..9998, so the int16 fields hold it.
    q.from = {static_cast<int16_t>(d.year()), static_cast<int16_t>(d.month()), static_cast<int16_t>(d.day())};
    q.months = months_->value();
    q.belowCm = below_->value();
    q.daylight = daylight_->isChecked();
    q.daysOff = daysOff_->isChecked();
    return q;
}

bool LowTideDialog::FindsWindows() const { return mode_->currentIndex() != 0; }

LevelWindowQuery LowTideDialog::WindowQuery() const {
    const LowTideQuery low = Query();
    LevelWindowQuery q;
    q.from = low.from;
    q.months = low.months;
    q.levelCm = low.belowCm;
    // Modes 0 and 1 search below the level, only mode 2 above.
    q.below = mode_->currentIndex() != 2;
    q.minHours = hours_->value();
    q.daylight = low.daylight;
    q.daysOff = low.daysOff;
    return q;
}

void LowTideDialog::SearchWindows() {
    std::string error;
    const LevelWindowQuery q = WindowQuery();
    // The extreme column is the lowest level when searching below and the highest when above.
    list_->setHeaderLabels({"日付", "開始", "終了", "長さ", q.below ? "最低(cm)" : "最高(cm)", "潮名"});
    std::vector<Row> rows;
    // On success windows_ and rows line up index for index, which Fill turns into IndexRole.
    if (FindLevelWindows(station_, q, port_, windows_, error)) {
        for (const LevelWindow& w : windows_) {
            Row r{w.date, w.weekday, w.weekdayName, w.holiday, {w.fromText, w.toText, w.durationText, w.extremeText, w.tideKind}, {}};
            for (int c = 0; c < 6; ++c) r.keys.push_back(LevelWindowSortKey(w, c));
            rows.push_back(std::move(r));
        }
    } else {
        windows_.clear();
    }
    // The none text is shown only when there was no error; an error then replaces the list through
    // ShowError.
    Fill(rows, error.empty() ? NoLevelWindowsText : nullptr);
    if (!error.empty()) ShowError(error);
}

void LowTideDialog::Search() {
    std::string error;
    // Both result vectors are cleared first, so OpenRow and SaveTo never reach results of the
    // other mode.
    list_->clear();
    found_.clear();
    windows_.clear();
    if (FindsWindows()) {
        SearchWindows();
        return;
    }
    list_->setHeaderLabels({"日付", "時刻", "潮位(cm)", "潮名", "日の出", "日の入"});
    std::vector<Row> rows;
    if (FindLowTides(station_, Query(), port_, found_, error)) {
        for (const LowTideFound& f : found_) {
            Row r{f.date, f.weekday, f.weekdayName, f.holiday, {f.timeText, f.heightText, f.tideKind, f.sunriseText, f.sunsetText}, {}};
            for (int c = 0; c < 6; ++c) r.keys.push_back(LowTideSortKey(f, c));
            rows.push_back(std::move(r));
        }
    } else {
        found_.clear();
    }
    Fill(rows, error.empty() ? NoLowTidesText : nullptr);
    if (!error.empty()) ShowError(error);
}

void LowTideDialog::ShowError(const std::string& error) {
    list_->clear();
    // The error row has no flags and no IndexRole, so it cannot be selected, opened or saved.
    auto* item = new QTreeWidgetItem(list_, {Q(error)});
    item->setFlags(Qt::NoItemFlags);
    item->setFirstColumnSpanned(true);
    count_->setText("");
    save_->setEnabled(false);
    saveIcs_->setEnabled(false);
}

void LowTideDialog::Fill(const std::vector<Row>& rows, const char* noneText) {
    // Sorted once, after all the rows are in, by the column the user chose.
    list_->setSortingEnabled(false);
    // index is the row's position in rows, the same as in found_ or windows_.
    int index = 0;
    for (const Row& r : rows) {
        // Example: 2024-06-01 with weekday name 土 gives 2024/06/01(土).
        const QString date = QStringLiteral("%1/%2/%3(%4)")
                                 .arg(r.date.year, 4, 10, QLatin1Char('0'))
                                 .arg(r.date.month, 2, 10, QLatin1Char('0'))
                                 .arg(r.date.day, 2, 10, QLatin1Char('0'))
                                 .arg(Q(r.weekdayName));
        QStringList texts{date};
        for (const std::string& cell : r.cells) texts << Q(cell);
        auto* item = new SortedItem(list_, texts);
        item->setForeground(0, Colour(LowTideDateColour(r.weekday, r.holiday)));
        if (!r.holiday.empty()) item->setToolTip(0, Q(r.holiday));
        for (int c = 1; c < texts.size(); ++c) item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        for (size_t c = 0; c < r.keys.size(); ++c) item->setData(static_cast<int>(c), SortRole, r.keys[c]);
        item->setData(0, IndexRole, index++);
    }
    list_->setSortingEnabled(true);
    // The none row, like the error row, has no IndexRole; with rows, the first row after sorting
    // becomes current.
    if (rows.empty() && noneText) {
        auto* item = new QTreeWidgetItem(list_, {Q(noneText)});
        item->setFlags(Qt::NoItemFlags);
        item->setFirstColumnSpanned(true);
    } else if (!rows.empty()) {
        list_->setCurrentItem(list_->topLevelItem(0));
    }
    count_->setText(QStringLiteral("%1 件").arg(rows.size()));
    save_->setEnabled(!rows.empty());
    saveIcs_->setEnabled(!rows.empty());
}

void LowTideDialog::OpenRow(QTreeWidgetItem* item) {
    // Rows without IndexRole are ignored, and an index past the current results is refused.
    if (!item || !item->data(0, IndexRole).isValid()) return;
    const size_t row = item->data(0, IndexRole).toUInt();
    const size_t rows = FindsWindows() ? windows_.size() : found_.size();
    if (row >= rows) return;
    const CalendarDate day = FindsWindows() ? windows_[row].date : found_[row].date;
    if (openDay_) openDay_(day);
    // The finder stays in front, as it was, for the next row.
    raise();
    activateWindow();
}

std::vector<size_t> LowTideDialog::ShownOrder() const {
    std::vector<size_t> order;
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        const QVariant v = list_->topLevelItem(i)->data(0, IndexRole);
        // Only rows with an IndexRole count, so the none and error rows never reach a saved file.
        if (v.isValid()) order.push_back(v.toUInt());
    }
    return order;
}

bool LowTideDialog::eventFilter(QObject* watched, QEvent* e) {
    // Enter on the list opens the highlighted day (the dialog's default
    // button would otherwise take it).
    if (watched == list_ && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OpenRow(list_->currentItem());
            // Consumed, so the key reaches neither the list nor the dialog; other keys pass on.
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

bool LowTideDialog::SaveTo(const std::string& path, std::string& error, TableFormat format) const {
    const bool windows = FindsWindows();
    // With no results the error carries the same text the list shows for none.
    if (windows ? windows_.empty() : found_.empty()) {
        error = windows ? NoLevelWindowsText : NoLowTidesText;
        return false;
    }
    // In the order the list shows.
    std::string text;
    if (windows) {
        std::vector<LevelWindow> shown;
        for (size_t i : ShownOrder()) shown.push_back(windows_[i]);
        // The iCalendar form of the windows also takes the window query.
        text = format == TableFormat::ICalendar ? LevelWindowsICalendar(port_, WindowQuery(), shown)
                                                : LevelWindowsCsv(port_, shown);
    } else {
        std::vector<LowTideFound> shown;
        for (size_t i : ShownOrder()) shown.push_back(found_[i]);
        text = format == TableFormat::ICalendar ? LowTidesICalendar(port_, shown) : LowTidesCsv(port_, shown);
    }
    WriteFailure failure;
    // On failure the error text is replaced by one built from the path and the kind of failure.
    if (WriteFileAtomically(path, text, error, &failure)) return true;
    error = WriteFailureMessage(path, failure);
    return false;
}

void LowTideDialog::Save(TableFormat format) {
    // Nothing happens without results or a file chooser; an empty path means the choice was
    // cancelled.
    if ((FindsWindows() ? windows_.empty() : found_.empty()) || !askFile_) return;
    // The suggested name uses the port file's name and the start date, not port_.
    const QString path = askFile_(this, Q(LowTidesFileName(PortNameOf(station_.PortFile), Query().from, format)));
    if (path.isEmpty()) return;
    std::string error;
    if (!SaveTo(path.toStdString(), error, format) && message_)
        message_("干潮の一覧を保存できませんでした。\n" + Q(error));
}

LowTideDialog* ShowLowTideFinder(QPointer<LowTideDialog>& open, const TideState& station, CalendarDate from,
                                 std::optional<FinderSettings>& kept, std::function<void(CalendarDate)> openDay,
                                 std::function<QString(QWidget*, const QString&)> askFile,
                                 std::function<void(const QString&)> message, QWidget* owner) {
    // One searching another port, place or 潮名 rule gives way to a new one.
    auto same = [&](const TideState& s) {
        // Same station means the same port file, place (active flag and name) and tide-name rules;
        // for any other the old dialog closes, deleted on close, and a new one is made.
        return s.PortFile == station.PortFile &&
               s.Place.active == station.Place.active && s.Place.name == station.Place.name &&
               s.TideNames == station.TideNames;
    };
    if (open && !same(open->Station())) {
        open->close();
        open = nullptr;
    }
    // An existing dialog for the same station is only brought forward: the date and the three
    // callbacks passed now go unused.
    if (!open) {
        open = new LowTideDialog(station, from, std::move(openDay), std::move(askFile), std::move(message), owner);
        open->setAttribute(Qt::WA_DeleteOnClose);
        // The kept choices are applied before the connection below; kept is captured by reference,
        // so it must outlive the dialog.
        if (kept) open->SetChoices(*kept);
        LowTideDialog* d = open;
        QObject::connect(d, &LowTideDialog::choicesChanged, owner, [d, &kept] { kept = d->Choices(); });
    }
    open->show();
    open->raise();
    open->activateWindow();
    // Focus goes to the list so Enter opens the highlighted day at once.
    open->List()->setFocus(Qt::OtherFocusReason);
    return open;
}

}  // namespace varnokel
