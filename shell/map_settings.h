// What the map of the ports keeps in the settings file: its window's place
// and size and the view it showed, in the section "PortMap" (after the
// window's own sections). Plain C++.
#pragma once

#include <optional>

#include "port_map.h"
#include "profile.h"

namespace varnokel {

struct MapWindowSettings {
    // Twips, as the main window's; nothing when not stored (or unusable).
    std::optional<double> left, top, width, height;
    // The view; nothing when not stored (the map then shows all of Japan).
    std::optional<MapView> view;
};

// Reads the section; a value that is not a number, or a place or size
// the main window's rules refuse, is left out.
MapWindowSettings ReadMapSettings(const Profile& p);
// Writes what is known (the keys "Left", "Top", "Width", "Height" in
// "0000000" twips, "Lat" and "Lon" in degrees to a millionth, "Km" to a
// tenth); nothing is written for a map never opened.
void StoreMapSettings(Profile& p, const MapWindowSettings& s);

}  // namespace varnokel
