#include "my_places.h"

#include "place.h"
#include "platform.h"
#include "portfile.h"
#include "text_files.h"
#include "user_files.h"

namespace varnokel {

std::string PlacesFileNotice(const std::string& path, const PlacesFile& file) {
    const std::vector<std::string> problems = PlaceProblems(file, path, true);
    if (problems.empty()) return {};
    std::string text = "自分の場所のファイルに読み込めない行がありました。その行の場所は使えません"
                       "（行はファイルにそのまま残ります）。\n";
    for (const std::string& p : problems) text += "\n" + p;
    return text;
}

MyPlacesMenu::MyPlacesMenu(QMenu* placeMenu, const std::string& settingsDir, const std::string& dataDir,
                           const std::function<void(const QString&)>& tell)
    : QObject(placeMenu) {
    const std::string path = Utf8FromPath(JoinPath(PathFromUtf8(settingsDir), PlacesFileName));
    std::string bytes, why;
    bool missing = false;
    if (ReadSmallFile(path, MaxPlacesFileBytes, bytes, why, &missing)) {
        file_ = ParsePlacesFile(bytes, PortResolverIn(dataDir));
        if (const std::string notice = PlacesFileNotice(path, file_); !notice.empty() && tell)
            tell(QString::fromStdString(notice));
    } else if (!missing && tell) {
        tell(QString::fromStdString("自分の場所のファイルを読み込めませんでした。\n\n" + path + "\n" +
                                    FileReasonInJapanese(why)));
    }
    for (const PlaceLine& l : file_.lines)
        if (l.ok) {
            places_.push_back(l.place);
            referenceFiles_.push_back(l.referenceFile);
        }
    placeMenu->addSeparator();
    menu_ = placeMenu->addMenu("自分の場所");
    menu_->setObjectName("mnuMYPLACES");
    if (places_.empty()) {
        QAction* none = menu_->addAction("（登録された場所はありません）");
        none->setEnabled(false);
    }
    for (size_t i = 0; i < places_.size(); ++i) {
        const std::string caption = places_[i].name + "（" + PortNameOf(referenceFiles_[i]) + "）";
        QAction* a = menu_->addAction(QString::fromStdString(caption));
        const std::string portFile = std::string(PlacePortPrefix) + places_[i].name;
        connect(a, &QAction::triggered, this, [this, portFile] { emit placeChosen(portFile); });
    }
}

void MyPlacesMenu::Sync(TideState& st) const { ShowPlaceNamed(st, places_, referenceFiles_); }

}  // namespace varnokel
