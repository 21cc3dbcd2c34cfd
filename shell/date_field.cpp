#include "date_field.h"

#include <QApplication>
#include <QKeyEvent>

#include "date_input.h"
#include "format.h"
#include "messages.h"
#include "qt_surfaces.h"

namespace varnokel {

namespace {
const QString DateFieldStyle = "QLineEdit { border: 0; padding: 0; margin: 0; }";
const QString InvalidDateFieldStyle = "QLineEdit { border: 0; padding: 0; margin: 0; color: #FF0000; }";
}  // namespace

DateField::DateField(int maxLength, Qt::Alignment align, QWidget* parent) : QLineEdit(parent) {
    setMaxLength(maxLength);
    setAlignment(align | Qt::AlignVCenter);
    setFont(ScreenFont(GothicFace, 9, false));
    setFrame(false);
    setTextMargins(0, 0, 0, 0);
    setContentsMargins(0, 0, 0, 0);
    setStyleSheet(DateFieldStyle);
    // Plain digits: an input method is asked not to compose kana here.
    setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhPreferNumbers);
    connect(this, &QLineEdit::textEdited, this, [this] { Edited(); });
}

int DateField::NeededWidth() const {
    // QLineEdit keeps 2 pixels on each side of its text.
    return DateFieldWidth(0, fontMetrics().horizontalAdvance(QLatin1Char('0')), maxLength(), 4);
}

void DateField::ShowInvalid(bool invalid) {
    if (invalid_ == invalid) return;
    invalid_ = invalid;
    setStyleSheet(invalid ? InvalidDateFieldStyle : DateFieldStyle);
    setToolTip(invalid ? QString::fromUtf8(InvalidDateText) : QString());
}

int DateField::Caret() const { return hasSelectedText() ? selectionStart() : cursorPosition(); }

void DateField::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            e->accept();  // swallowed: no text, no sound
            return;
        case Qt::Key_Right:
            if (next && Caret() >= maxLength()) {
                next->setFocus(Qt::TabFocusReason);
                return;
            }
            break;
        case Qt::Key_Left:
        case Qt::Key_Backspace:
            if (previous && Caret() == 0) {
                previous->setFocus(Qt::BacktabFocusReason);
                return;
            }
            break;
        default:
            if (!(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
                !RoomForDigit(e->text(), e))
                return;
            break;
    }
    QLineEdit::keyPressEvent(e);
}

void DateField::inputMethodEvent(QInputMethodEvent* e) {
    // A digit from an input method (full-width) follows the same rule.
    if (e->preeditString().isEmpty() && !RoomForDigit(e->commitString(), e)) return;
    QLineEdit::inputMethodEvent(e);
}

bool DateField::RoomForDigit(const QString& typed, QEvent* e) {
    if (typed.size() != 1 || !typed[0].isDigit()) return true;
    switch (WhereDigitGoes(static_cast<int>(text().size()), maxLength(), cursorPosition(), hasSelectedText(),
                           next != nullptr)) {
        case DigitInField::Type: return true;
        case DigitInField::ReplaceNext:
            setSelection(cursorPosition(), 1);  // the digit typed takes its place
            return true;
        case DigitInField::GoOn:
            next->setFocus(Qt::TabFocusReason);
            QCoreApplication::sendEvent(next, e);
            return false;
        case DigitInField::Refuse: break;
    }
    QApplication::beep();
    e->accept();
    return false;
}

void DateField::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    selectAll();
    // A click that gives the focus would place the caret and drop the
    // selection: that click only gives the focus, the whole text stays
    // selected and typing replaces it.
    selectOnRelease_ = e->reason() == Qt::MouseFocusReason || QApplication::mouseButtons() != Qt::NoButton;
}

void DateField::mousePressEvent(QMouseEvent* e) {
    if (selectOnRelease_) {
        selectAll();
        e->accept();
        return;
    }
    QLineEdit::mousePressEvent(e);
}

void DateField::mouseMoveEvent(QMouseEvent* e) {
    if (selectOnRelease_) {
        e->accept();
        return;
    }
    QLineEdit::mouseMoveEvent(e);
}

void DateField::mouseReleaseEvent(QMouseEvent* e) {
    if (selectOnRelease_) {
        selectOnRelease_ = false;
        selectAll();
        e->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
}

void DateField::Edited() {
    // Full-width digits from a Japanese input method are the digits they are.
    const QString typed = text();
    const QString plain = QString::fromStdString(HalfWidthDigits(typed.toStdString()));
    if (plain != typed) {
        const int caret = cursorPosition();  // one character for one: the caret stays
        setText(plain);
        setCursorPosition(caret);
    }
    if (next && text().size() == maxLength() && cursorPosition() >= maxLength())
        next->setFocus(Qt::TabFocusReason);
}

}  // namespace varnokel
