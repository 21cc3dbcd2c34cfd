// 場所 → 港を検索: a small dialog with a field and the ports that match
// what is typed (port_search.h), each with its prefecture. Enter or a
// double click chooses the highlighted port; Esc closes.
#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "port_search.h"

class QLineEdit;
class QTreeWidget;

namespace varnokel {

class PortSearchDialog : public QDialog {
    Q_OBJECT
public:
    // choose is called with the chosen port, then the dialog closes.
    PortSearchDialog(std::vector<PortSearchEntry> entries, std::function<void(const CatalogueEntry&)> choose,
                     QWidget* parent);
    QLineEdit* Field() const { return field_; }
    QTreeWidget* List() const { return list_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Narrow();
    void ChooseCurrent();

    std::vector<PortSearchEntry> entries_;
    std::function<void(const CatalogueEntry&)> choose_;
    QLineEdit* field_ = nullptr;
    QTreeWidget* list_ = nullptr;
};

}  // namespace varnokel
