/*
 * Reads the places file from the settings folder and lists its usable places in a submenu. Read
 * fills places_ and referenceFiles_ together, so index i of each describes the same place, and
 * Marks and MarkKey keep that order for the map. Read must come before Fill, which builds the
 * submenu from those vectors; Reload repeats both without telling the user anything.
 */
#include "my_places.h"

#include "place.h"
#include "platform.h"
#include "portfile.h"
#include "text_files.h"
#include "user_files.h"

namespace varnokel {

std::string PlacesFileNotice(const std::string& path, const PlacesFile& file) {
    const std::vector<std::string> problems = PlaceProblems(file, path, true);
    // An empty result lets the caller skip telling anything.
    if (problems.empty()) return {};
    std::string text = "自分の場所のファイルに読み込めない行がありました。その行の場所は使えません"
                       "（行はファイルにそのまま残ります）。\n";
    for (const std::string& p : problems) text += "\n" + p;
    return text;
}

MyPlacesMenu::MyPlacesMenu(QMenu* placeMenu, const std::string& settingsDir, const std::string& dataDir,
                           const std::function<void(const QString&)>& tell)
    : QObject(placeMenu),
      path_(Utf8FromPath(JoinPath(PathFromUtf8(settingsDir), PlacesFileName))),
      dataDir_(dataDir) {
    // Read comes before the submenu exists, while Fill needs menu_ and so runs last.
    Read(tell);
    placeMenu->addSeparator();
    menu_ = placeMenu->addMenu("自分の場所");
    menu_->setObjectName("mnuMYPLACES");
    QAction* edit = placeMenu->addAction("自分の場所の登録と編集(&E)...");
    edit->setObjectName("mnuMYPLACESEDIT");
    connect(edit, &QAction::triggered, this, [this] { emit editAsked(); });
    Fill();
}

void MyPlacesMenu::Read(const std::function<void(const QString&)>& tell) {
    // Clearing first means a failed read leaves an empty list, not the previous one.
    file_ = PlacesFile{};
    places_.clear();
    referenceFiles_.clear();
    std::string bytes, why;
    bool missing = false;
    // A missing file is silent; any other read failure is told with its reason in Japanese, when
    // tell is set.
    if (ReadSmallFile(path_, MaxPlacesFileBytes, bytes, why, &missing)) {
        file_ = ParsePlacesFile(bytes, PortResolverIn(dataDir_));
        if (const std::string notice = PlacesFileNotice(path_, file_); !notice.empty() && tell)
            tell(QString::fromStdString(notice));
    } else if (!missing && tell) {
        tell(QString::fromStdString("自分の場所のファイルを読み込めませんでした。\n\n" + path_ + "\n" +
                                    FileReasonInJapanese(why)));
    }
    for (const PlaceLine& l : file_.lines)
        if (l.ok) {
            places_.push_back(l.place);
            referenceFiles_.push_back(l.referenceFile);
        }
}

void MyPlacesMenu::Fill() {
    menu_->clear();
    if (places_.empty()) {
        // An empty list shows one disabled line instead of an empty submenu.
        QAction* none = menu_->addAction("（登録された場所はありません）");
        none->setEnabled(false);
    }
    for (size_t i = 0; i < places_.size(); ++i) {
        const std::string caption = places_[i].name + "（" + PortNameOf(referenceFiles_[i]) + "）";
        // Ampersands are doubled so a name such as "A&B" shows as written instead of underlining B
        // as a shortcut.
        QAction* a = menu_->addAction(QString::fromStdString(caption).replace("&", "&&"));
        // The key is built the same way as in MarkKey, so a menu choice and a map mark name the
        // same place.
        const std::string portFile = std::string(PlacePortPrefix) + places_[i].name;
        connect(a, &QAction::triggered, this, [this, portFile] { emit placeChosen(portFile); });
    }
}

void MyPlacesMenu::Reload() {
    Read({});
    Fill();
}

std::vector<MapMark> MyPlacesMenu::Marks() const {
    std::vector<MapMark> marks;
    for (const Place& p : places_) marks.push_back({p.name, p.lat, p.lon});
    return marks;
}

std::string MyPlacesMenu::MarkKey(size_t mark) const {
    // An index past the list gives an empty string.
    return mark < places_.size() ? std::string(PlacePortPrefix) + places_[mark].name : std::string();
}

void MyPlacesMenu::Sync(TideState& st) const { ShowPlaceNamed(st, places_, referenceFiles_); }

}  // namespace varnokel
