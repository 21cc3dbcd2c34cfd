// 自分の場所の登録と編集: the list of the user's places, and the fields of
// the one selected (名前, 緯度, 経度, 基準港, 満潮時差, 干潮時差, 潮高比,
// 平均水面), each saying under it what is wrong; a preview of today's waters
// at the standard port and at the place; 実測から求める; 保存 writes
// myplaces.csv whole. The rules are place_rules; this only wires widgets to
// them.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "place_rules.h"

namespace varnokel {

inline constexpr const char* UnsavedPlacesQuestion = "保存していない変更があります。変更を捨てて閉じますか？";

// 実測から求める: observations typed or pasted, each pair's residuals, and
// the corrections found (taken into the place's fields by OK).
class ObservationDialog : public QDialog {
    Q_OBJECT
public:
    ObservationDialog(const TideState& base, const std::string& referenceFile, QWidget* parent);
    QPlainTextEdit* Text() const { return text_; }
    QPushButton* FitButton() const { return fit_; }
    QListWidget* Pairs() const { return pairs_; }
    QLabel* Result() const { return result_; }
    QPushButton* OkButton() const { return ok_; }
    // Finds the corrections from the text; false (the reason shown) when
    // it cannot.
    bool Fit();
    const ObservationFit& Found() const { return found_; }

private:
    TideState base_;
    std::string referenceFile_;
    QPlainTextEdit* text_;
    QPushButton* fit_;
    QListWidget* pairs_;
    QLabel* result_;
    QPushButton* ok_;
    ObservationFit found_;
};

class PlaceDialog : public QDialog {
    Q_OBJECT
public:
    // The places of placesPath, their standard ports among the ports of
    // dataDir; base gives the settings the preview is computed with and
    // today's date. warn shows a failure (the warning box).
    // confirm asks a question (Yes or No) before unsaved changes are dropped.
    PlaceDialog(const TideState& base, CalendarDate today, const std::string& placesPath, const std::string& dataDir,
                std::function<void(const QString&)> warn, std::function<bool(const QString&)> confirm,
                QWidget* parent);
    // Closing with changes not saved asks first (UnsavedPlacesQuestion).
    void reject() override;

    // A new place at a position, its standard port the nearest port.
    void AddAt(double lat, double lon);
    void AddPlace();
    void Append(const PlaceEntry& e);  // a new place, chosen, its name to be typed
    void DeleteSelected();
    // Writes the file; false (the warning shown, the fields kept) when it
    // cannot be written.
    bool Save();
    // 実測から求める for the selected place: the dialog, waiting for it;
    // true when its values were taken into the fields.
    bool ObservationsDialog();

    QListWidget* List() const { return list_; }
    QLineEdit* Field(PlaceColumn c) const { return fields_[static_cast<size_t>(c)]; }
    QComboBox* ReferenceBox() const { return reference_; }
    QLabel* Problem(PlaceColumn c) const { return problems_[static_cast<size_t>(c)]; }
    QPushButton* SaveButton() const { return save_; }
    QPushButton* ObservationsButton() const { return observations_; }
    QLabel* Status() const { return status_; }
    QLabel* PortPreview() const { return portPreview_; }
    QLabel* PlacePreviewLabel() const { return placePreview_; }
    const PlacesEditing& Editing() const { return editing_; }

signals:
    // The file holds a new list of places; keys: the places renamed and
    // deleted, by their keys.
    void saved(const varnokel::PlaceKeyChanges& keys);
    // The observations dialog is open (tests answer it).
    void observationsOpened(ObservationDialog* dialog);

private:
    void Select(int row);
    void ShowEntry();
    void FieldEdited(PlaceColumn c);
    void ReferencePicked(int index);
    void Check();
    void ShowReference();
    void ListText(size_t entry);

    TideState base_;
    CalendarDate today_;
    std::string dataDir_;
    PortResolver resolve_;
    std::vector<PortPosition> ports_;
    std::function<void(const QString&)> warn_;
    std::function<bool(const QString&)> confirm_;
    bool changed_ = false;  // since the last save
    PlacesEditing editing_;
    int current_ = -1;
    bool filling_ = false;

    QListWidget* list_;
    std::array<QLineEdit*, 8> fields_{};
    QComboBox* reference_;
    std::array<QLabel*, 8> problems_{};
    QPushButton* add_;
    QPushButton* delete_;
    QPushButton* observations_;
    QPushButton* save_;
    QLabel* status_;
    QLabel* portPreview_;
    QLabel* placePreview_;
};

}  // namespace varnokel

namespace varnokel {

// 場所 → 自分の場所の登録と編集: opens the dialog over owner without
// waiting for it, today being the system's; saved runs after each save.
PlaceDialog* OpenPlaceDialog(QWidget* owner, const TideState& st, const std::string& placesPath,
                             const std::string& dataDir, std::function<void(const QString&)> warn,
                             std::function<bool(const QString&)> confirm,
                             std::function<void(const PlaceKeyChanges&)> saved);

}  // namespace varnokel
