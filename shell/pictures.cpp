#include "pictures.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <map>

// The pictures are compiled into the library; a static library must load them itself.
static void LoadPictureResources() { Q_INIT_RESOURCE(icons); }

namespace varnokel {

QIcon Picture(const QString& name) {
    static std::map<QString, QIcon> cache;
    static const bool loaded = (LoadPictureResources(), true);
    (void)loaded;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    QIcon icon;
    QSvgRenderer svg(":/icons/" + name + ".svg");
    for (int size : {16, 24, 32, 48}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        svg.render(&p);
        p.end();
        icon.addPixmap(pm);
    }
    cache.emplace(name, icon);
    return icon;
}

QIcon ProgramIcon() { return Picture("varnokel"); }

}  // namespace varnokel
