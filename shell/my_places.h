// The user's places of one's own in the window: read once from myplaces.csv
// in the settings folder, listed in 場所 → 自分の場所, and made the shown
// station when the port file name of the state names one ("place:NAME").
// A refused line of the file is told once; the file is not written here,
// so a line that could not be read stays in it as it was.
#pragma once

#include <QMenu>
#include <QObject>
#include <functional>
#include <string>
#include <vector>

#include "place_file.h"
#include "tide_state.h"

namespace varnokel {

// What the window says about the refused lines of a places file (empty
// when there are none): the file, and each line's number and reason.
std::string PlacesFileNotice(const std::string& path, const PlacesFile& file);

class MyPlacesMenu : public QObject {
    Q_OBJECT
public:
    // Reads settingsDir/myplaces.csv (its standard ports in dataDir) and
    // adds the submenu 自分の場所 to placeMenu; tell gets the notice about
    // refused lines, once.
    MyPlacesMenu(QMenu* placeMenu, const std::string& settingsDir, const std::string& dataDir,
                 const std::function<void(const QString&)>& tell);
    // Makes the state show the place its PortFile names, or no place.
    void Sync(TideState& st) const;
    const PlacesFile& File() const { return file_; }

signals:
    // The port file name of the place chosen ("place:NAME").
    void placeChosen(const std::string& portFile);

private:
    QMenu* menu_ = nullptr;
    PlacesFile file_;
    std::vector<Place> places_;
    std::vector<std::string> referenceFiles_;
};

}  // namespace varnokel
