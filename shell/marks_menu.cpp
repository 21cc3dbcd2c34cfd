/*
 * Keeps two view options, the anglers' marks switch and an optional level of one's own, in the
 * TideState shared with the window. ReadLevelField turns the field's text into a level or none,
 * and LevelDialog runs it on OK, staying open on bad text. MarksMenu writes each change into the
 * state first, then calls Sync so the two menu checks match the state, then calls refresh to
 * redraw. Take loads both values from the settings read at start, and Put copies them back for the
 * settings written at the close.
 */
#include "marks_menu.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

#include "day_marks.h"
#include "settings.h"
#include "window_settings.h"

namespace varnokel {

namespace {
// Strips only spaces and tabs from both ends; other whitespace stays. The result points into the
// caller's text, so it is valid only while that text lives.
std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}
}  // namespace

bool ReadLevelField(std::string_view text, std::optional<double>& level, std::string& error) {
    text = Trimmed(text);
    if (text.empty()) {
        // Blank input succeeds and clears the level.
        level.reset();
        return true;
    }
    // A character must come before the unit, so "cm" alone is left whole and goes to ParseLevel as
    // it is. For example, " 12.5 cm " trims to "12.5 cm", its last two characters are "cm", and
    // the second trim leaves "12.5".
    if (text.size() > 2) {
        const std::string_view unit = text.substr(text.size() - 2);
        if ((unit[0] == 'c' || unit[0] == 'C') && (unit[1] == 'm' || unit[1] == 'M'))
            text = Trimmed(text.substr(0, text.size() - 2));
    }
    double v = 0;
    // On failure only error is set; level keeps whatever the caller passed in.
    if (!ParseLevel(text, v)) {
        error = BadLevelText;
        return false;
    }
    level = v;
    return true;
}

std::string LevelFieldText(const std::optional<double>& level) { return level ? LevelText(*level) : std::string(); }

// The field starts with the current level's text, all selected so that typing replaces it; the red
// message stays hidden until an OK fails.
LevelDialog::LevelDialog(const std::optional<double>& level, QWidget* parent) : QDialog(parent), level_(level) {
    setObjectName("frmLEVEL");
    setWindowTitle("基準潮位");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("基準潮位（cm、空欄でなし）：", this));
    field_ = new QLineEdit(QString::fromStdString(LevelFieldText(level)), this);
    field_->setObjectName("txtLEVEL");
    field_->selectAll();
    layout->addWidget(field_);
    message_ = new QLabel(this);
    message_->setObjectName("lblLEVELERROR");
    message_->setStyleSheet("color: #C00000");
    message_->setWordWrap(true);
    message_->hide();
    layout->addWidget(message_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &LevelDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &LevelDialog::reject);
    layout->addWidget(buttons);
}

// Overrides OK. On bad text it returns without QDialog::accept, so the dialog stays open and
// level_ keeps the level it was opened with.
void LevelDialog::accept() {
    // Full-width digits, signs and points typed through an input method
    // read as their plain forms.
    const std::string text = field_->text().normalized(QString::NormalizationForm_KC).toStdString();
    std::string error;
    std::optional<double> level;
    if (!ReadLevelField(text, level, error)) {
        message_->setText(QString::fromStdString(error));
        message_->show();
        field_->setFocus();
        field_->selectAll();
        return;
    }
    // level_ changes only here, so after Cancel Level() still returns the level the dialog was
    // given.
    level_ = level;
    QDialog::accept();
}

// The window owns this object as its QObject parent; Sync at the end sets both checks from the
// state before the menu is first shown.
MarksMenu::MarksMenu(QMenu* view, TideState& st, std::function<void()> refresh, QWidget* window)
    : QObject(window), st_(st), refresh_(std::move(refresh)), window_(window) {
    marks_ = view->addAction("釣りの目安(&M)");
    marks_->setObjectName("mnuMARKS");
    marks_->setCheckable(true);
    connect(marks_, &QAction::triggered, this, [this](bool on) { SetMarks(on); });
    level_ = view->addAction("基準潮位(&L)...");
    level_->setObjectName("mnuLEVEL");
    connect(level_, &QAction::triggered, this, [this] { AskLevel(); });
    Sync();
}

// The level item is checkable only while a level is set, so its check mark shows whether one
// exists.
void MarksMenu::Sync() {
    marks_->setChecked(st_.AnglersMarks);
    level_->setCheckable(st_.OwnLevel.has_value());
    level_->setChecked(st_.OwnLevel.has_value());
}

// The state changes before refresh runs, so the redraw reads the new value; an empty refresh is
// skipped.
void MarksMenu::SetMarks(bool on) {
    st_.AnglersMarks = on;
    Sync();
    if (refresh_) refresh_();
}

void MarksMenu::SetLevel(const std::optional<double>& level) {
    st_.OwnLevel = level;
    Sync();
    if (refresh_) refresh_();
}

void MarksMenu::AskLevel() {
    // The dialog is modal and starts from the current level.
    LevelDialog dialog(st_.OwnLevel, window_);
    if (dialog.exec() == QDialog::Accepted) SetLevel(dialog.Level());
    else Sync();  // a trigger of a checked item unchecks it: it shows the level again
}

// Only the state and the checks change here; refresh is not called.
void MarksMenu::Take(const WindowSettingsPlan& plan) {
    st_.AnglersMarks = plan.anglersMarks;
    st_.OwnLevel = plan.ownLevel;
    Sync();
}

void MarksMenu::Put(SettingsToSave& s) const {
    s.anglersMarks = st_.AnglersMarks;
    s.ownLevel = st_.OwnLevel;
}

}  // namespace varnokel
