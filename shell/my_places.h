// The user's places of one's own in the window: read once from myplaces.csv
// in the settings folder, listed in 場所 → 自分の場所, and made the shown
// station when the port file name of the state names one ("place:NAME").
// A refused line of the file is told once; the file is not written here
// (自分の場所の登録と編集, place_dialog, writes it), so a line that could
// not be read stays in it as it was.
#pragma once

#include <QMenu>
#include <QObject>
#include <functional>
#include <string>
#include <vector>

#include "place_file.h"
#include "port_map.h"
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
    // Reads the file again (after it was saved): the submenu and Sync then
    // know the new list; nothing is told.
    void Reload();
    // Where the file is.
    const std::string& Path() const { return path_; }
    // The places as marks of the map.
    std::vector<MapMark> Marks() const;
    const std::vector<Place>& Places() const { return places_; }
    // "place:NAME" of a mark of Marks().
    std::string MarkKey(size_t mark) const;

signals:
    // The port file name of the place chosen ("place:NAME").
    void placeChosen(const std::string& portFile);
    // 自分の場所の登録と編集...
    void editAsked();

private:
    void Read(const std::function<void(const QString&)>& tell);
    void Fill();

    std::string path_, dataDir_;
    QMenu* menu_ = nullptr;
    PlacesFile file_;
    std::vector<Place> places_;
    std::vector<std::string> referenceFiles_;
};

}  // namespace varnokel
