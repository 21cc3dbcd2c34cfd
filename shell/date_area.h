// The toolbar's right part: the port's name in a sunken frame and the three
// date fields (year / month / day) in another, placed as designed and moved
// right where a field needs more room to show all its digits. The fields
// show by themselves whether they hold a date.
#pragma once

#include <QWidget>
#include <string>

#include "views.h"

class QLabel;

namespace varnokel {

class DateField;

class DateArea : public QWidget {
    Q_OBJECT
public:
    explicit DateArea(QWidget* parent);

    DateFields Fields() const;
    void SetFields(const DateFields& f);
    // Whether the fields show that they hold no date.
    bool ShownInvalid() const;
    // The port's name; the frame grows with a long name instead of cutting it.
    void ShowPortName(const std::string& name);
    void FocusYear();
    // No text of the three fields selected.
    void ClearSelection();

private:
    void LayOutDateBox();
    void ShowValidity();

    QLabel* portLabel_ = nullptr;
    QWidget* portFrame_ = nullptr;
    QWidget* dateBox_ = nullptr;
    DateField* year_ = nullptr;
    DateField* month_ = nullptr;
    DateField* day_ = nullptr;
    QLabel* slashes_[2] = {nullptr, nullptr};
    int dateBoxWidth_ = 0;
};

}  // namespace varnokel
