// Twips of the window's design to pixels of its widgets (15 twips a pixel).
#pragma once

#include <QRect>
#include <cmath>

#include "layout.h"
#include "qt_surfaces.h"

namespace varnokel {

inline int Px(double twips) { return static_cast<int>(std::lround(twips / TwipsPerPixel)); }
inline QRect PxRect(const Rect& r) { return QRect(Px(r.left), Px(r.top), Px(r.width), Px(r.height)); }

}  // namespace varnokel
