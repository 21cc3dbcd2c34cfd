#include "pictures.h"

#include <QSize>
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
    // Drawn from the SVG pictures beforehand (tools/icons), at each size.
    QIcon icon;
    for (int size : {16, 24, 32, 48})
        icon.addFile(QStringLiteral(":/icons/%1-%2.png").arg(name).arg(size), QSize(size, size));
    cache.emplace(name, icon);
    return icon;
}

QIcon ProgramIcon() { return Picture("varnokel"); }

}  // namespace varnokel
