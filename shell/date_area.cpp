/*
 * Lays out the strip above the graph: a sunken frame with the port name, then a sunken box holding
 * the year, month and day fields, separated by two slash labels. LayOutDateBox sets the box's
 * width, and ShowPortName reads it to place the box to the right of the port frame and size the
 * whole strip. So the constructor's layout must run before the first ShowPortName. Any edit to any
 * field rechecks the whole date and marks all three fields alike.
 */
#include "date_area.h"

#include <QFrame>
#include <QLabel>
#include <algorithm>

#include "date_field.h"
#include "date_input.h"
#include "graph_surface.h"
#include "twips.h"

namespace varnokel {

DateArea::DateArea(QWidget* parent) : QWidget(parent) {
    setObjectName("dateArea");
    auto* portFrame = new QFrame(this);
    portFrame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    portFrame->setLineWidth(1);
    portFrame_ = portFrame;
    portLabel_ = new QLabel(portFrame_);
    portLabel_->setObjectName("lblPORT");
    portLabel_->setFont(ScreenFont(GothicFace, 9, false));
    auto* box = new QFrame(this);
    box->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    box->setLineWidth(1);
    box->setAutoFillBackground(true);
    dateBox_ = box;
    year_ = new DateField(4, Qt::AlignRight, dateBox_);
    month_ = new DateField(2, Qt::AlignLeft, dateBox_);
    day_ = new DateField(2, Qt::AlignLeft, dateBox_);
    year_->setObjectName("txtYEAR");
    month_->setObjectName("txtMONTH");
    day_->setObjectName("txtDAY");
    // The fields are linked in year, month, day order, matching the Tab order set below.
    year_->next = month_;
    month_->previous = year_;
    month_->next = day_;
    day_->previous = month_;
    for (int i = 0; i < 2; ++i) {
        slashes_[i] = new QLabel("/", dateBox_);
        slashes_[i]->setFont(ScreenFont(GothicFace, 9, false));
        slashes_[i]->adjustSize();
    }
    LayOutDateBox();
    for (DateField* f : {year_, month_, day_})
        connect(f, &QLineEdit::textChanged, this, [this] { ShowValidity(); });
    setTabOrder(year_, month_);
    setTabOrder(month_, day_);
}

// Each position is the larger of its design place and the end of the element before it. A year
// field wider than Px(420) therefore pushes both slashes and the later fields to the right.
void DateArea::LayOutDateBox() {
    // The design's places, moved right where a field needs more room to
    // show all its digits (a larger font or scale).
    const int y = Px(45), h = Px(180) + 2;
    int x = Px(48);
    year_->setGeometry(x, y, std::max(Px(420), year_->NeededWidth()), h);
    x = std::max(Px(450), year_->geometry().right() + 1);
    slashes_[0]->move(x, Px(60));
    x = std::max(Px(564), x + slashes_[0]->width());
    month_->setGeometry(x, y, std::max(Px(204), month_->NeededWidth()), h);
    x = std::max(Px(765), month_->geometry().right() + 1);
    slashes_[1]->move(x, Px(60));
    x = std::max(Px(900), x + slashes_[1]->width());
    day_->setGeometry(x, y, std::max(Px(195), day_->NeededWidth()), h);
    // The width is never below the design's Px(1185), and it widens to three pixels past the day
    // field.
    dateBoxWidth_ = std::max(Px(1185), day_->geometry().right() + 3);
}

void DateArea::ShowPortName(const std::string& name) {
    portLabel_->setText(QString::fromStdString(name));
    portLabel_->adjustSize();
    // The frame is at least Px(900) wide and grows so a long port name, placed at Px(150), fits
    // with four pixels to spare.
    const int frameWidth = std::max(Px(900), Px(150) + portLabel_->width() + 4);
    portFrame_->setGeometry(1, Px(45), frameWidth, Px(285));
    portLabel_->move(Px(150), Px(105) - 2);
    // The date box starts Px(195) to the right of the frame. The strip ends Px(90) past the box.
    dateBox_->setGeometry(portFrame_->geometry().right() + Px(195), Px(45), dateBoxWidth_, Px(285));
    setFixedSize(dateBox_->geometry().right() + Px(90), Px(330));
}

void DateArea::FocusYear() { year_->setFocus(Qt::OtherFocusReason); }

void DateArea::ShowValidity() {
    const bool invalid = !FieldDate(Fields());
    // Validity belongs to the whole date, so one bad field marks all three.
    for (DateField* f : {year_, month_, day_}) f->ShowInvalid(invalid);
}

// The year's flag is enough here because ShowValidity sets all three fields alike.
bool DateArea::ShownInvalid() const { return year_->ShownInvalid(); }

DateFields DateArea::Fields() const {
    return {year_->text().toStdString(), month_->text().toStdString(), day_->text().toStdString()};
}

void DateArea::SetFields(const DateFields& f) {
    for (auto [field, text] : {std::pair{year_, &f.year}, std::pair{month_, &f.month}, std::pair{day_, &f.day}}) {
        field->setText(QString::fromStdString(*text));
        // Moving the cursor to the start keeps the first digits in view after the text is
        // replaced.
        field->setCursorPosition(0);
    }
}

void DateArea::ClearSelection() {
    for (DateField* f : {year_, month_, day_}) f->deselect();
}

}  // namespace varnokel
