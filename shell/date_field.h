// A date field of the toolbar: free text with a maximum length, the whole
// text selected when it gets the focus, Enter swallowed, and the caret
// rules that move the focus between the three fields.
#pragma once

#include <QLineEdit>

namespace varnokel {

class DateField : public QLineEdit {
    Q_OBJECT
public:
    DateField(int maxLength, Qt::Alignment align, QWidget* parent);
    DateField* previous = nullptr;
    DateField* next = nullptr;  // a full field moves on to it (year, month)
    // Caret position: the start of the selection, else the cursor.
    int Caret() const;
    // The width that shows all its digits in its font.
    int NeededWidth() const;
    // Red text and the tooltip 「日付が正しくありません」 while the fields hold no date.
    void ShowInvalid(bool invalid);
    bool ShownInvalid() const { return invalid_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void Edited();
    // A digit typed into a full field (WhereDigitGoes): false when the event
    // was dealt with here (sent on to the next field, or refused).
    bool RoomForDigit(const QString& typed, QEvent* e);
    bool selectOnRelease_ = false;
    bool invalid_ = false;
};

}  // namespace varnokel
