/*
 * Shows a filter field over a two-column list of the entries it was given, and rebuilds the list
 * from MatchPorts on every change to the field's text. Each row stores its index into entries_ as
 * item data, and ChooseCurrent reads that index back to find the port it passes to the callback
 * before accepting. Arrow and page keys pressed in the field are sent on to the list, so the
 * highlight moves while typing continues. The constructor fills the list once, before anything is
 * typed.
 */
#include "port_search_dialog.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace varnokel {

namespace {
// Converts a UTF-8 std::string for the Qt widgets.
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

PortSearchDialog::PortSearchDialog(std::vector<PortSearchEntry> entries,
                                   std::function<void(const CatalogueEntry&)> choose, QWidget* parent)
    : QDialog(parent), entries_(std::move(entries)), choose_(std::move(choose)) {
    setObjectName("frmPORTSEARCH");
    setWindowTitle("港を検索");
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel("港の名前・よみ(&N):", this);
    field_ = new QLineEdit(this);
    field_->setObjectName("txtPORTSEARCH");
    field_->setPlaceholderText("例：東京、とうきょう、tokyo");
    label->setBuddy(field_);
    list_ = new QTreeWidget(this);
    list_->setObjectName("lstPORTSEARCH");
    list_->setColumnCount(2);
    list_->setHeaderLabels({"港", "都道府県"});
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->header()->setStretchLastSection(true);
    list_->setColumnWidth(0, 170);
    layout->addWidget(label);
    layout->addWidget(field_);
    layout->addWidget(list_);
    resize(330, 360);

    // Lets eventFilter see the field's key presses before the field handles them.
    field_->installEventFilter(this);
    connect(field_, &QLineEdit::textChanged, this, [this] { Narrow(); });
    connect(field_, &QLineEdit::returnPressed, this, [this] { ChooseCurrent(); });
    connect(list_, &QTreeWidget::itemActivated, this, [this] { ChooseCurrent(); });
    // Fills the list for the field's text as it starts, before any textChanged signal.
    Narrow();
}

void PortSearchDialog::Narrow() {
    // Removes and deletes the rows of the previous narrowing, including a "none" line.
    list_->clear();
    for (size_t i : MatchPorts(entries_, field_->text().toStdString())) {
        const PortSearchEntry& e = entries_[i];
        auto* item = new QTreeWidgetItem(list_, QStringList{Q(e.port.name), Q(e.prefecture)});
        // This index is the only link from a row back to its entry; ChooseCurrent relies on it
        // being present and within entries_.
        item->setData(0, Qt::UserRole, static_cast<qulonglong>(i));
        item->setToolTip(0, Q(e.port.name) + (e.reading.empty() ? QString() : "（" + Q(e.reading) + "）"));
    }
    if (list_->topLevelItemCount() > 0) {
        // The first match is highlighted, so Enter right after typing chooses it.
        list_->setCurrentItem(list_->topLevelItem(0));
        return;
    }
    // Nothing matches: the list says so in a line that cannot be chosen.
    auto* none = new QTreeWidgetItem(list_, QStringList{"該当する港がありません", QString()});
    // The line cannot be selected and carries no index, so ChooseCurrent ignores it even if it is
    // current.
    none->setFlags(Qt::NoItemFlags);
    none->setFirstColumnSpanned(true);
}

void PortSearchDialog::ChooseCurrent() {
    QTreeWidgetItem* item = list_->currentItem();
    if (!item || !item->data(0, Qt::UserRole).isValid()) return;  // nothing matches: the dialog stays
    const size_t i = static_cast<size_t>(item->data(0, Qt::UserRole).toULongLong());
    // A stored index outside entries_ chooses nothing and leaves the dialog open.
    if (i >= entries_.size()) return;
    const CatalogueEntry port = entries_[i].port;
    if (choose_) choose_(port);
    accept();
}

bool PortSearchDialog::eventFilter(QObject* watched, QEvent* e) {
    // Up, Down, Page Up and Page Down in the field move the list's highlight.
    if (watched == field_ && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        switch (k->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown: {
                // A fresh event with the same key and modifiers goes to the list, and true is
                // returned so the field does not act on the key as well.
                QKeyEvent copy(QEvent::KeyPress, k->key(), k->modifiers());
                QCoreApplication::sendEvent(list_, &copy);
                return true;
            }
            default:
                break;
        }
    }
    return QDialog::eventFilter(watched, e);
}

}  // namespace varnokel
