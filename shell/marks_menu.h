// 表示 → 「釣りの目安」 (the anglers' marks on the graphs, off by default)
// and 「基準潮位...」 (a level of one's own: a small dialog with a field in
// cm, blank for none), kept in the settings file. The rules are plain
// functions; the menu items and the dialog only wire them to the window.
#pragma once

#include <QDialog>
#include <QObject>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "tide_state.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;

namespace varnokel {

struct WindowSettingsPlan;
struct SettingsToSave;

// The level field's text: blank (or blanks) is none; else a level from
// -1000 to 10000, blanks around it and a trailing "cm" allowed. False with
// BadLevelText for anything else.
inline constexpr const char* BadLevelText = "基準潮位は -1000 から 10000 までの数（cm）で入れてください";
bool ReadLevelField(std::string_view text, std::optional<double>& level, std::string& error);
// The field's text for a level: "" for none.
std::string LevelFieldText(const std::optional<double>& level);

// The dialog of 基準潮位: OK takes a good field (full-width digits too) and
// refuses a bad one, saying why under the field.
class LevelDialog : public QDialog {
    Q_OBJECT
public:
    LevelDialog(const std::optional<double>& level, QWidget* parent);
    std::optional<double> Level() const { return level_; }
    QLineEdit* Field() const { return field_; }
    QLabel* Message() const { return message_; }
    void accept() override;

private:
    QLineEdit* field_ = nullptr;
    QLabel* message_ = nullptr;
    std::optional<double> level_;
};

// The two items at the end of the 表示 menu given; refresh redraws the view.
class MarksMenu : public QObject {
    Q_OBJECT
public:
    MarksMenu(QMenu* view, TideState& st, std::function<void()> refresh, QWidget* window);
    void SetMarks(bool on);
    void SetLevel(const std::optional<double>& level);
    // Opens the dialog; a level taken there is shown at once.
    void AskLevel();
    // The settings read at start, and those written at the close.
    void Take(const WindowSettingsPlan& plan);
    void Put(SettingsToSave& s) const;

private:
    void Sync();
    TideState& st_;
    std::function<void()> refresh_;
    QWidget* window_;
    QAction* marks_ = nullptr;
    QAction* level_ = nullptr;
};

}  // namespace varnokel
