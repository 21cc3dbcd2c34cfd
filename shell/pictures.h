// The program's icon and the tree and toolbar pictures (16 to 48 pixels),
// drawn from the SVG files compiled into the program.
#pragma once

#include <QIcon>
#include <QString>

namespace varnokel {

QIcon ProgramIcon();
QIcon Picture(const QString& name);

}  // namespace varnokel
