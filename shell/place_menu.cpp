#include "place_menu.h"

#include <QAction>
#include <QLineEdit>

#include "map_window.h"
#include "my_places.h"
#include "place_rules.h"
#include "port_search_dialog.h"

namespace varnokel {

PlaceMenu::PlaceMenu(QWidget* parent) : QMenu("場所(&S)", parent) {
    setObjectName("mnuSITE");
    for (const RegionEntry& region : PortRegions()) {
        QMenu* rm = addMenu(region.caption);
        rm->setObjectName("mnuCHIHO");
        for (const PrefectureEntry& pref : region.prefectures) {
            QMenu* list = rm;
            if (*pref.caption) list = rm->addMenu(pref.caption);
            list->setObjectName(QStringLiteral("mnuDATA%1").arg(pref.code));
            list->addSeparator();  // the placeholder until the first port
            codeMenus_[pref.code] = list;
        }
    }
    // After the regions, so that they keep their places and keys.
    addSeparator();
    QAction* search = addAction("港を検索(&F)...");
    search->setObjectName("mnuPORTSEARCH");
    search->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    search->setShortcutContext(Qt::WindowShortcut);
    connect(search, &QAction::triggered, this, [this] { emit searchAsked(); });
    mapAction_ = addAction(MapIcon(), "地図から選ぶ(&M)...");
    mapAction_->setObjectName("mnuPORTMAP");
    mapAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    mapAction_->setShortcutContext(Qt::WindowShortcut);
    mapAction_->setToolTip("地図から選ぶ");
    connect(mapAction_, &QAction::triggered, this, [this] { emit mapAsked(); });
}

void PlaceMenu::Fill(const std::vector<CatalogueEntry>& ports) {
    // Each prefecture's ports in 五十音 order, in the menu and the search.
    catalogue_ = PortsInReadingOrder(ports);
    std::map<int, int> counts;
    for (const CatalogueEntry& e : catalogue_) {
        // A port is listed under its prefecture (80南鳥島 under 東京都); its
        // file keeps its code.
        const int16_t listed = ListedUnder(e);
        QMenu* list = codeMenus_[listed];
        if (counts[listed]++ == 0) list->clear();  // the first port takes the placeholder's place
        QString caption = QString::fromStdString(e.name);
        caption.replace("&", "&&");
        QAction* a = list->addAction(caption);
        a->setObjectName(QStringLiteral("port_%1").arg(QString::fromStdString(e.fileName)));
        const int16_t code = e.code;
        const std::string name = e.name;
        connect(a, &QAction::triggered, this, [this, code, name] { emit portChosen(code, name); });
    }
}

PortSearchDialog* PlaceMenu::OpenSearch(QWidget* over) {
    // The places of one's own after the ports, chosen as their menu items.
    std::vector<PortSearchEntry> entries = PortSearchEntries(catalogue_);
    MyPlacesMenu* mine = findChild<MyPlacesMenu*>();
    if (mine)
        for (const Place& p : mine->Places()) entries.push_back(PlaceSearchEntry(p));
    auto* dialog = new PortSearchDialog(
        std::move(entries),
        [this, mine](const CatalogueEntry& port) {
            if (mine && port.fileName.rfind(PlacePortPrefix, 0) == 0) {
                emit mine->placeChosen(port.fileName);
                return;
            }
            // Exactly what the port's menu item does.
            const QString name = QStringLiteral("port_%1").arg(QString::fromStdString(port.fileName));
            if (QAction* item = findChild<QAction*>(name))
                item->trigger();
            else
                emit portChosen(port.code, port.name);
        },
        over);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    dialog->Field()->setFocus(Qt::OtherFocusReason);
    return dialog;
}

}  // namespace varnokel
