#include "low_tide_dialog.h"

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
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "format.h"
#include "messages.h"
#include "portfile.h"
#include "table_dialog.h"

namespace varnokel {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
QColor Colour(uint32_t rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }
constexpr int DateRole = Qt::UserRole;
}  // namespace

std::string LowTidesFileName(const std::string& portName, CalendarDate from) {
    return portName + "_干潮_" + FormatNumber(from.year, "0000") + FormatNumber(from.month, "00") +
           FormatNumber(from.day, "00") + ".csv";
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
    setWindowTitle("干潮の良い日を探す");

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
    hours_->setSpecialValueText("長さを問わない");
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

    list_ = new QTreeWidget(this);
    list_->setObjectName("lstLOWTIDES");
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setAllColumnsShowFocus(true);
    list_->setHeaderLabels({"日付", "時刻", "潮位(cm)", "潮名", "日の出", "日の入"});
    list_->header()->setStretchLastSection(false);
    for (int c = 1; c <= 5; ++c) list_->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    list_->installEventFilter(this);
    connect(list_, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { OpenRow(list_->indexOfTopLevelItem(item)); });
    connect(list_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { OpenRow(list_->indexOfTopLevelItem(item)); });

    count_ = new QLabel(this);
    count_->setObjectName("lblCOUNT");
    save_ = new QPushButton("保存(&S)...", this);
    save_->setObjectName("cmdSAVE");
    save_->setAutoDefault(false);
    connect(save_, &QPushButton::clicked, this, [this] { Save(); });
    auto* close = new QPushButton("閉じる", this);
    close->setObjectName("cmdCLOSE");
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(count_);
    bottom->addStretch();
    bottom->addWidget(save_);
    bottom->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(list_, 1);
    layout->addLayout(bottom);

    connect(from_, &QDateEdit::dateChanged, this, [this] { Search(); });
    connect(months_, &QSpinBox::valueChanged, this, [this] { Search(); });
    connect(below_, &QSpinBox::valueChanged, this, [this] { Search(); });
    connect(daylight_, &QCheckBox::toggled, this, [this] { Search(); });
    connect(daysOff_, &QCheckBox::toggled, this, [this] { Search(); });
    connect(hours_, &QSpinBox::valueChanged, this, [this] { Search(); });
    connect(mode_, &QComboBox::currentIndexChanged, this, [this](int mode) {
        below_->setSuffix(mode == 2 ? " cm 以上" : " cm 以下");
        hours_->setEnabled(mode != 0);
        Search();
    });
    Search();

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

LowTideQuery LowTideDialog::Query() const {
    LowTideQuery q;
    const QDate d = from_->date();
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
    q.below = mode_->currentIndex() != 2;
    q.minHours = hours_->value();
    q.daylight = low.daylight;
    q.daysOff = low.daysOff;
    return q;
}

void LowTideDialog::SearchWindows() {
    std::string error;
    const LevelWindowQuery q = WindowQuery();
    list_->setHeaderLabels({"日付", "開始", "終了", "長さ", q.below ? "最低(cm)" : "最高(cm)", "潮名"});
    if (!FindLevelWindows(station_, q, port_, windows_, error)) {
        windows_.clear();
        auto* item = new QTreeWidgetItem(list_, {Q(error)});
        item->setFlags(Qt::NoItemFlags);
        item->setFirstColumnSpanned(true);
        count_->setText("");
        save_->setEnabled(false);
        return;
    }
    for (const LevelWindow& w : windows_) {
        const QString date = QStringLiteral("%1/%2/%3(%4)")
                                 .arg(w.date.year, 4, 10, QLatin1Char('0'))
                                 .arg(w.date.month, 2, 10, QLatin1Char('0'))
                                 .arg(w.date.day, 2, 10, QLatin1Char('0'))
                                 .arg(Q(w.weekdayName));
        auto* item = new QTreeWidgetItem(
            list_, {date, Q(w.fromText), Q(w.toText), Q(w.durationText), Q(w.extremeText), Q(w.tideKind)});
        item->setForeground(0, Colour(LowTideDateColour(w.weekday, w.holiday)));
        if (!w.holiday.empty()) item->setToolTip(0, Q(w.holiday));
        for (int c = 1; c <= 4; ++c) item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        item->setData(0, DateRole, QDate(w.date.year, w.date.month, w.date.day));
    }
    if (windows_.empty()) {
        auto* item = new QTreeWidgetItem(list_, {NoLevelWindowsText});
        item->setFlags(Qt::NoItemFlags);
        item->setFirstColumnSpanned(true);
    } else {
        list_->setCurrentItem(list_->topLevelItem(0));
    }
    count_->setText(QStringLiteral("%1 件").arg(windows_.size()));
    save_->setEnabled(!windows_.empty());
}

void LowTideDialog::Search() {
    std::string error;
    list_->clear();
    found_.clear();
    windows_.clear();
    if (FindsWindows()) {
        SearchWindows();
        return;
    }
    list_->setHeaderLabels({"日付", "時刻", "潮位(cm)", "潮名", "日の出", "日の入"});
    if (!FindLowTides(station_, Query(), port_, found_, error)) {
        found_.clear();
        auto* item = new QTreeWidgetItem(list_, {Q(error)});
        item->setFlags(Qt::NoItemFlags);
        item->setFirstColumnSpanned(true);
        count_->setText("");
        save_->setEnabled(false);
        return;
    }
    for (const LowTideFound& f : found_) {
        const QString date = QStringLiteral("%1/%2/%3(%4)")
                                 .arg(f.date.year, 4, 10, QLatin1Char('0'))
                                 .arg(f.date.month, 2, 10, QLatin1Char('0'))
                                 .arg(f.date.day, 2, 10, QLatin1Char('0'))
                                 .arg(Q(f.weekdayName));
        auto* item = new QTreeWidgetItem(
            list_, {date, Q(f.timeText), Q(f.heightText), Q(f.tideKind), Q(f.sunriseText), Q(f.sunsetText)});
        item->setForeground(0, Colour(LowTideDateColour(f.weekday, f.holiday)));
        if (!f.holiday.empty()) item->setToolTip(0, Q(f.holiday));
        for (int c = 1; c <= 5; ++c) item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        item->setData(0, DateRole, QDate(f.date.year, f.date.month, f.date.day));
    }
    if (found_.empty()) {
        auto* item = new QTreeWidgetItem(list_, {NoLowTidesText});
        item->setFlags(Qt::NoItemFlags);
        item->setFirstColumnSpanned(true);
    } else {
        list_->setCurrentItem(list_->topLevelItem(0));
    }
    count_->setText(QStringLiteral("%1 件").arg(found_.size()));
    save_->setEnabled(!found_.empty());
}

void LowTideDialog::OpenRow(int row) {
    const size_t rows = FindsWindows() ? windows_.size() : found_.size();
    if (row < 0 || static_cast<size_t>(row) >= rows || result() == QDialog::Accepted) return;
    const CalendarDate day =
        FindsWindows() ? windows_[static_cast<size_t>(row)].date : found_[static_cast<size_t>(row)].date;
    accept();
    if (openDay_) openDay_(day);
}

bool LowTideDialog::eventFilter(QObject* watched, QEvent* e) {
    // Enter on the list opens the highlighted day (the dialog's default
    // button would otherwise take it).
    if (watched == list_ && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OpenRow(list_->indexOfTopLevelItem(list_->currentItem()));
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

bool LowTideDialog::SaveTo(const std::string& path, std::string& error) const {
    if (FindsWindows()) {
        if (windows_.empty()) {
            error = NoLevelWindowsText;
            return false;
        }
        return WriteFileAtomically(path, LevelWindowsCsv(port_, windows_), error);
    }
    if (found_.empty()) {
        error = NoLowTidesText;
        return false;
    }
    WriteFailure failure;
    if (WriteFileAtomically(path, LowTidesCsv(port_, found_), error, &failure)) return true;
    error = WriteFailureMessage(path, failure);
    return false;
}

void LowTideDialog::Save() {
    if ((FindsWindows() ? windows_.empty() : found_.empty()) || !askFile_) return;
    const QString path = askFile_(this, Q(LowTidesFileName(PortNameOf(station_.PortFile), Query().from)));
    if (path.isEmpty()) return;
    std::string error;
    if (!SaveTo(path.toStdString(), error) && message_)
        message_("干潮の一覧を保存できませんでした。\n" + Q(error));
}

}  // namespace varnokel
