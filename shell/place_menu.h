// The 場所 menu: a submenu for each region and, inside it, for each
// prefecture, filled with the ports of the data folder; then 港を検索
// (Ctrl+F), which finds a port by its name or reading.
#pragma once

#include <QMenu>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "commands.h"

namespace varnokel {

class PortSearchDialog;

class PlaceMenu : public QMenu {
    Q_OBJECT
public:
    explicit PlaceMenu(QWidget* parent);
    // The ports of the data folder, each in its prefecture's list.
    void Fill(const std::vector<CatalogueEntry>& ports);
    // Opens the search dialog over `over` without waiting for it; a port
    // chosen there is chosen as its menu item chooses it.
    PortSearchDialog* OpenSearch(QWidget* over);
    // 地図から選ぶ, for the toolbar too.
    QAction* MapAction() const { return mapAction_; }

signals:
    void portChosen(int16_t code, const std::string& name);
    // 港を検索: the window opens the search over itself.
    void searchAsked();
    // 地図から選ぶ (Ctrl+M): the window opens the map of the ports.
    void mapAsked();

private:
    std::map<int, QMenu*> codeMenus_;  // the port list of each prefecture code
    std::vector<CatalogueEntry> catalogue_;
    QAction* mapAction_ = nullptr;
};

}  // namespace varnokel
