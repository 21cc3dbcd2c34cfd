/*
 * Wires the place editor's widgets to the place rules: PlaceDialog keeps a PlacesEditing copy of
 * the file, and each field edit writes into the selected entry's form and then calls Check. Check
 * re-validates that entry to show the problems and the preview, and validates every entry to
 * decide whether Save is enabled. Select and ShowEntry copy the chosen entry into the fields, with
 * filling_ raised while they do. ObservationDialog is a child that runs FitObservations on pasted
 * text, and its result goes into the form through ApplyFit. OpenPlaceDialog builds the editor with
 * today's date and opens it without blocking, and it deletes itself when it closes.
 */
#include "place_dialog.h"

#include <QCompleter>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "commands.h"
#include "date_input.h"
#include "portfile.h"

namespace varnokel {

namespace {

// The text crosses between std::string and QString as UTF-8, so the Japanese names and messages in
// the rules come through unchanged.
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// A problem under its field: red, and hidden while there is none.
QLabel* ProblemLabel(QWidget* parent) {
    // The label starts hidden; Check shows it only while its column has a problem, so an empty
    // label takes no room under the field.
    auto* label = new QLabel(parent);
    label->setStyleSheet("color: #C00000;");
    label->setWordWrap(true);
    label->hide();
    return label;
}

}  // namespace

// ---------------------------------------------------------------- 実測から求める

ObservationDialog::ObservationDialog(const TideState& base, const std::string& referenceFile, QWidget* parent)
    : QDialog(parent), base_(base), referenceFile_(referenceFile) {
    // The object names here and below give fixed names to each widget, and the header's accessors
    // expose the same widgets.
    setObjectName("frmOBSERVATIONS");
    setWindowTitle("実測から求める");
    auto* box = new QVBoxLayout(this);
    auto* intro = new QLabel("その場所で測った満潮と干潮を 1 行に 1 つずつ入れてください（基準港 " +
                                 Q(PortNameOf(referenceFile)) + "）。\n日付,時刻,種類,潮位　例：2026-05-03,6:12,満潮,182"
                                                                 "（潮位は空でもかまいません）",
                             this);
    intro->setWordWrap(true);
    text_ = new QPlainTextEdit(this);
    text_->setObjectName("txtOBSERVATIONS");
    text_->setPlaceholderText(Q(std::string(ObservationHeader)) + "\n2026-05-03,6:12,満潮,182\n2026-05-03,12:30,干潮,20");
    fit_ = new QPushButton("求める(&C)", this);
    fit_->setObjectName("cmdFIT");
    pairs_ = new QListWidget(this);
    pairs_->setObjectName("lstPAIRS");
    result_ = new QLabel(this);
    result_->setObjectName("lblFIT");
    result_->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton("値を入れる", QDialogButtonBox::AcceptRole);
    ok_->setObjectName("cmdFITOK");
    // OK starts disabled and becomes enabled only after a successful Fit, so the dialog cannot be
    // accepted with an empty ObservationFit.
    ok_->setEnabled(false);
    buttons->addButton("キャンセル", QDialogButtonBox::RejectRole);
    box->addWidget(intro);
    box->addWidget(text_, 2);
    box->addWidget(fit_, 0, Qt::AlignLeft);
    box->addWidget(new QLabel("組にした基準港の潮と残差", this));
    box->addWidget(pairs_, 2);
    box->addWidget(result_);
    box->addWidget(buttons);
    connect(fit_, &QPushButton::clicked, this, [this] { Fit(); });
    // Any change to the text disables OK again, so what is taken into the place is always the fit
    // of the text as it now reads and never of an earlier version.
    connect(text_, &QPlainTextEdit::textChanged, this, [this] { ok_->setEnabled(false); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(620, 480);
}

// FitObservations resets found_ before it starts, so a failed fit leaves found_ empty, the pair
// list cleared, the reason in result_ and OK disabled.
bool ObservationDialog::Fit() {
    pairs_->clear();
    std::string why;
    const bool ok = FitObservations(base_, referenceFile_, S(text_->toPlainText()), found_, why);
    if (ok) {
        for (const std::string& row : found_.rows) pairs_->addItem(Q(row));
        const std::string text = FitSummary(found_);
        result_->setText(Q(text));
    } else {
        result_->setText(Q(why));
    }
    ok_->setEnabled(ok);
    return ok;
}

// ---------------------------------------------------------------- the places

PlaceDialog::PlaceDialog(const TideState& base, CalendarDate today, const std::string& placesPath,
                         const std::string& dataDir, std::function<void(const QString&)> warn,
                         std::function<bool(const QString&)> confirm, QWidget* parent)
    : QDialog(parent),
      base_(base),
      today_(today),
      dataDir_(dataDir),
      resolve_(PortResolverIn(dataDir)),
      ports_(ReadPortPositions(dataDir)),
      warn_(std::move(warn)),
      confirm_(std::move(confirm)) {
    // The file is read once, here; later edits work on editing_ alone until Save writes it and
    // reads it back.
    setObjectName("frmMYPLACES");
    setWindowTitle("自分の場所の登録と編集");
    editing_ = ReadPlacesForEditing(placesPath, resolve_);

    list_ = new QListWidget(this);
    list_->setObjectName("lstMYPLACES");
    add_ = new QPushButton("追加(&A)", this);
    add_->setObjectName("cmdPLACEADD");
    delete_ = new QPushButton("削除(&D)", this);
    delete_->setObjectName("cmdPLACEDELETE");
    auto* left = new QVBoxLayout;
    left->addWidget(list_, 1);
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(add_);
    listButtons->addWidget(delete_);
    left->addLayout(listButtons);

    auto* form = new QFormLayout;
    // Both arrays are indexed by PlaceColumn order; the Reference slot has no line edit, but its
    // name still gives its problem label the name cboREFERENCE_PROBLEM.
    static const char* const Names[] = {"txtNAME", "txtLAT", "txtLON", "cboREFERENCE",
                                        "txtHW",   "txtLW",  "txtRATIO", "txtMEAN"};
    static const char* const Hints[] = {"（40 文字まで）", "（度、北が正　例 35.1357）", "（度、東が正　例 139.6134）", "",
                                        "（分、-720～720）", "（分、-720～720）", "（0.1～5.0）",
                                        "（cm、空欄は潮高比 × 基準港の平均水面）"};
    reference_ = new QComboBox(this);
    reference_->setObjectName("cboREFERENCE");
    // Each item shows the port's name and file, and keeps the file name as its data, which
    // ShowReference and ReferencePicked look up by.
    for (const PortPosition& p : ports_) reference_->addItem(Q(p.name + "（" + p.fileName + "）"), Q(p.fileName));
    // A part of a port's name typed (or written by the input method) lists
    // the ports that have it; a text that names no port is not taken.
    reference_->setEditable(true);
    // NoInsert together with the editingFinished check below means typed text can only filter the
    // list; it never adds a new item.
    reference_->setInsertPolicy(QComboBox::NoInsert);
    reference_->completer()->setFilterMode(Qt::MatchContains);
    reference_->completer()->setCompletionMode(QCompleter::PopupCompletion);
    connect(reference_->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        // findText needs an exact match, so a partial text such as one the completer left behind
        // is replaced by the text of the item still current.
        if (reference_->findText(reference_->currentText()) < 0)
            reference_->setEditText(reference_->itemText(reference_->currentIndex()));
    });
    // fields_[Reference] stays null because of the {} initializer; ShowEntry skips null slots for
    // this reason.
    for (size_t i = 0; i < fields_.size(); ++i) {
        const auto c = static_cast<PlaceColumn>(i);
        QWidget* input = reference_;
        if (c != PlaceColumn::Reference) {
            fields_[i] = new QLineEdit(this);
            fields_[i]->setObjectName(Names[i]);
            fields_[i]->setPlaceholderText(Hints[i]);
            input = fields_[i];
            // The handler is tied to textEdited, which fires only on user typing, so setText from
            // ShowEntry never calls FieldEdited.
            connect(fields_[i], &QLineEdit::textEdited, this, [this, c] { FieldEdited(c); });
        }
        problems_[i] = ProblemLabel(this);
        problems_[i]->setObjectName(QString(Names[i]) + "_PROBLEM");
        auto* cell = new QVBoxLayout;
        cell->setSpacing(1);
        cell->addWidget(input);
        cell->addWidget(problems_[i]);
        form->addRow(PlaceColumnCaption(c), cell);
    }
    connect(reference_, &QComboBox::activated, this, [this](int index) { ReferencePicked(index); });
    observations_ = new QPushButton("実測から求める(&O)...", this);
    observations_->setObjectName("cmdOBSERVATIONS");
    form->addRow("", observations_);
    portPreview_ = new QLabel(this);
    portPreview_->setObjectName("lblPREVIEWPORT");
    portPreview_->setWordWrap(true);
    placePreview_ = new QLabel(this);
    placePreview_->setObjectName("lblPREVIEWPLACE");
    placePreview_->setWordWrap(true);
    char day[48];
    std::snprintf(day, sizeof day, "今日（%d/%d/%d）の潮", today.year, today.month, today.day);
    form->addRow(Q(day), portPreview_);
    form->addRow("", placePreview_);

    auto* right = new QVBoxLayout;
    right->addLayout(form);
    right->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 2);
    top->addLayout(right, 5);

    status_ = new QLabel(this);
    status_->setObjectName("lblPLACESTATUS");
    status_->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(this);
    save_ = buttons->addButton("保存(&S)", QDialogButtonBox::ActionRole);
    save_->setObjectName("cmdPLACESAVE");
    QPushButton* close = buttons->addButton("閉じる", QDialogButtonBox::RejectRole);
    close->setObjectName("cmdPLACECLOSE");
    auto* box = new QVBoxLayout(this);
    box->addLayout(top, 1);
    box->addWidget(status_);
    box->addWidget(buttons);

    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { Select(row); });
    connect(add_, &QPushButton::clicked, this, [this] { AddPlace(); });
    connect(delete_, &QPushButton::clicked, this, [this] { DeleteSelected(); });
    connect(save_, &QPushButton::clicked, this, [this] { Save(); });
    connect(observations_, &QPushButton::clicked, this, [this] { ObservationsDialog(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    for (size_t i = 0; i < editing_.entries.size(); ++i) {
        list_->addItem(QString());
        ListText(i);
    }
    // When the list has rows, setCurrentRow fires currentRowChanged and so runs Select; with no
    // rows, ShowEntry is called directly so that the fields are blanked and disabled.
    if (!editing_.entries.empty()) list_->setCurrentRow(0);
    else ShowEntry();
    Check();
    resize(820, 560);
}

// When the list has no item at that index, nothing is changed; an empty name is shown as a
// placeholder so the row is never blank.
void PlaceDialog::ListText(size_t entry) {
    const PlaceEntry& e = editing_.entries[entry];
    const std::string& name = e.form[PlaceColumn::Name];
    if (QListWidgetItem* item = list_->item(static_cast<int>(entry)))
        item->setText(name.empty() ? QString("（名前なし）") : Q(name));
}

void PlaceDialog::Select(int row) {
    // A row of -1 (nothing selected) or one past the entries both become -1, which ShowEntry
    // treats as no selection.
    current_ = row >= 0 && static_cast<size_t>(row) < editing_.entries.size() ? row : -1;
    ShowEntry();
    Check();
}

// filling_ marks the copy of the entry into the fields, so FieldEdited ignores any edit that
// arrives during it.
void PlaceDialog::ShowEntry() {
    filling_ = true;
    const bool any = current_ >= 0;
    for (size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i]) {
            fields_[i]->setText(any ? Q(editing_.entries[static_cast<size_t>(current_)].form.text[i]) : QString());
            fields_[i]->setEnabled(any);
        }
    }
    reference_->setEnabled(any);
    delete_->setEnabled(any);
    observations_->setEnabled(any);
    ShowReference();
    filling_ = false;
}

void PlaceDialog::ShowReference() {
    int at = -1;
    if (current_ >= 0) {
        // The stored reference text is resolved to a file name first; when it names no known port,
        // index -1 leaves the combo box empty.
        const std::string file = resolve_(editing_.entries[static_cast<size_t>(current_)].form[PlaceColumn::Reference]);
        if (!file.empty()) at = reference_->findData(Q(file));
    }
    reference_->setCurrentIndex(at);
}

void PlaceDialog::FieldEdited(PlaceColumn c) {
    // Edits made while filling, or with no entry selected, are not written to any entry.
    if (filling_ || current_ < 0) return;
    PlaceEntry& e = editing_.entries[static_cast<size_t>(current_)];
    e.form[c] = S(Field(c)->text());
    changed_ = true;
    // Until the user picks one, the standard port is the nearest port.
    if ((c == PlaceColumn::Lat || c == PlaceColumn::Lon) && !e.referencePicked) {
        // NearestReference returns empty until both latitude and longitude read as numbers; until
        // then the earlier reference is kept, for example while only the latitude has been typed.
        if (std::string nearest = NearestReference(ports_, e.form); !nearest.empty()) {
            e.form[PlaceColumn::Reference] = nearest;
            ShowReference();
        }
    }
    if (c == PlaceColumn::Name) ListText(static_cast<size_t>(current_));
    Check();
}

// A negative index or no selection is ignored; once a port is picked, referencePicked stops later
// latitude or longitude edits from replacing it with the nearest port.
void PlaceDialog::ReferencePicked(int index) {
    if (current_ < 0 || index < 0) return;
    PlaceEntry& e = editing_.entries[static_cast<size_t>(current_)];
    e.form[PlaceColumn::Reference] = S(reference_->itemData(index).toString());
    e.referencePicked = true;
    changed_ = true;
    Check();
}

void PlaceDialog::Check() {
    // With nothing selected, check keeps its default value: every problem is empty, so all labels
    // are hidden and no preview is drawn.
    PlaceFormCheck check;
    if (current_ >= 0)
        check = CheckPlaceForm(editing_.entries[static_cast<size_t>(current_)].form, resolve_,
                               OtherNames(editing_, static_cast<size_t>(current_)));
    for (size_t i = 0; i < problems_.size(); ++i) {
        problems_[i]->setText(Q(check.problems[i]));
        problems_[i]->setVisible(current_ >= 0 && !check.problems[i].empty());
    }
    // The preview of a place that can be kept.
    portPreview_->clear();
    placePreview_->clear();
    if (current_ >= 0 && check.Ok()) {
        PlacePreview preview;
        std::string why;
        // The preview is computed only when every column of the selected entry is valid; when the
        // computation fails, its reason takes the port preview's place.
        if (PreviewPlace(base_, check.place, check.referenceFile, today_, preview, why)) {
            portPreview_->setText("基準港 " + Q(PortNameOf(check.referenceFile)) + "：" + Q(preview.port));
            placePreview_->setText("この場所：" + Q(preview.place));
        } else {
            portPreview_->setText(Q(why));
        }
    }
    observations_->setEnabled(current_ >= 0 && !check.referenceFile.empty());
    // Save, or why not.
    PlacesFile file;
    std::string problem;
    // Save needs both a file that could be read and a valid form for every entry, not only the
    // selected one, so an invalid unselected place also disables it.
    if (!editing_.read) {
        save_->setEnabled(false);
        status_->setText(Q("「" + editing_.path + "」を読み込めなかったので、保存できません（" + editing_.unreadReason +
                           "）。"));
    } else if (!EditedPlacesFile(editing_, resolve_, file, problem)) {
        save_->setEnabled(false);
        status_->setText(Q("保存できません：" + problem));
    } else {
        save_->setEnabled(true);
        status_->clear();
    }
}

void PlaceDialog::AddAt(double lat, double lon) {
    PlaceEntry e;
    // NewPlaceForm writes the position to 5 decimals without trailing zeros; the reference is the
    // nearest port, or empty when there are no ports.
    e.form = NewPlaceForm(lat, lon);
    e.form[PlaceColumn::Reference] = NearestReference(ports_, e.form);
    Append(e);
}

void PlaceDialog::AddPlace() {
    PlaceEntry e;
    // The default coordinates are cleared so the new place starts with empty latitude and
    // longitude and no reference until the user types them.
    e.form = NewPlaceForm(0, 0);
    e.form[PlaceColumn::Lat].clear();
    e.form[PlaceColumn::Lon].clear();
    Append(e);
}

void PlaceDialog::Append(const PlaceEntry& e) {
    editing_.entries.push_back(e);
    changed_ = true;
    list_->addItem(QString());
    ListText(editing_.entries.size() - 1);
    // Selecting the new row runs Select through currentRowChanged, and the name field then gets
    // the focus.
    list_->setCurrentRow(static_cast<int>(editing_.entries.size() - 1));
    Field(PlaceColumn::Name)->setFocus(Qt::OtherFocusReason);
}

void PlaceDialog::DeleteSelected() {
    if (current_ < 0) return;
    const int row = current_;
    editing_.entries.erase(editing_.entries.begin() + row);
    changed_ = true;
    // current_ is cleared before the item is taken, so nothing run by the list's signals indexes
    // the erased entry; the last Select then follows whatever row the list now shows.
    current_ = -1;
    delete list_->takeItem(row);
    Select(list_->currentRow());
}

bool PlaceDialog::Save() {
    std::string error;
    const int row = current_;
    // The key changes are computed before saving, because SavePlaces replaces editing_ with the
    // file as read back, which loses each entry's earlier line.
    const PlaceKeyChanges keys = PlaceKeyChangesOf(editing_);
    // On failure the fields and changes stay as they were; Check refreshes the status, for example
    // after the file was found changed by another program.
    if (!SavePlaces(editing_, resolve_, error)) {
        if (warn_) warn_(Q(error));
        Check();
        return false;
    }
    // The list as the file now reads, the same place selected.
    filling_ = true;
    list_->clear();
    for (size_t i = 0; i < editing_.entries.size(); ++i) {
        list_->addItem(QString());
        ListText(i);
    }
    filling_ = false;
    // The same row is kept where it still exists, clamped to the last one: row 3 of 3 entries
    // becomes 2; with no entries it becomes -1, and Select(-1) blanks the fields.
    list_->setCurrentRow(std::min(row, static_cast<int>(editing_.entries.size()) - 1));
    if (list_->currentRow() < 0) Select(-1);
    changed_ = false;
    status_->setText("保存しました。");
    emit saved(keys);
    return true;
}

void PlaceDialog::reject() {
    // The dialog stays open only when there are unsaved changes and confirm_ answers No; with no
    // confirm_ set, it closes without asking.
    if (changed_ && confirm_ && !confirm_(UnsavedPlacesQuestion)) return;
    QDialog::reject();
}

bool PlaceDialog::ObservationsDialog() {
    if (current_ < 0) return false;
    // Other names are not passed, so a duplicate name does not block the observations; only the
    // resolved reference file is needed.
    const PlaceFormCheck check = CheckPlaceForm(editing_.entries[static_cast<size_t>(current_)].form, resolve_, {});
    if (check.referenceFile.empty()) return false;
    ObservationDialog dialog(base_, check.referenceFile, this);
    emit observationsOpened(&dialog);
    // A slot connected to observationsOpened may already have accepted the dialog; in that case
    // exec is skipped, otherwise the dialog runs modally here.
    if (dialog.result() != QDialog::Accepted && dialog.exec() != QDialog::Accepted) return false;
    PlaceEntry& e = editing_.entries[static_cast<size_t>(current_)];
    ApplyFit(dialog.Found(), e.form);
    changed_ = true;
    ShowEntry();
    Check();
    return true;
}

}  // namespace varnokel

namespace varnokel {

PlaceDialog* OpenPlaceDialog(QWidget* owner, const TideState& st, const std::string& placesPath,
                             const std::string& dataDir, std::function<void(const QString&)> warn,
                             std::function<bool(const QString&)> confirm,
                             std::function<void(const PlaceKeyChanges&)> saved) {
    // When the system date cannot be made into a CalendarDate, 2000-01-01 is used as today.
    const CalendarDate today = FieldDate(TodayFields()).value_or(CalendarDate{2000, 1, 1});
    auto* dialog = new PlaceDialog(st, today, placesPath, dataDir, std::move(warn), std::move(confirm), owner);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // With owner as the context object, the connection ends when owner is destroyed; an empty
    // saved callback is tolerated.
    QObject::connect(dialog, &PlaceDialog::saved, owner, [saved](const PlaceKeyChanges& keys) {
        if (saved) saved(keys);
    });
    // open shows the dialog window-modal and returns at once; WA_DeleteOnClose frees it when it
    // closes, so the returned pointer is valid only until then.
    dialog->open();
    return dialog;
}

}  // namespace varnokel
