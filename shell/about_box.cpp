#include "about_box.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "main_window.h"
#include "qt_surfaces.h"

namespace varnokel {

namespace {

int Px(double twips) { return static_cast<int>(std::lround(twips / TwipsPerPixel)); }

// The engraved rule: a grey line with a white one under it, running past
// the right edge and clipped there.
class EngravedRule : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
        // Past the right edge of a box grown wider than its design, too.
        const int grow = std::max(0, width() - Px(3585));
        p.drawLine(Px(75), 0, Px(4500) + grow, 0);
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(Px(90), 1, Px(4488) + grow, 1);
    }
};

// A label sized to its text at a design position; a text that would run
// past the box's right edge is moved left until it fits.
QLabel* PlaceLabel(QLabel* label, int leftTwips, int topTwips, int boxWidth) {
    label->adjustSize();
    const int margin = Px(120);
    int left = Px(leftTwips);
    if (left + label->width() > boxWidth - margin) left = std::max(margin, boxWidth - margin - label->width());
    label->move(left, Px(topTwips));
    return label;
}

QString Colour(const char* rgb) { return QStringLiteral("QLabel { color: %1; }").arg(rgb); }

}  // namespace

QString RightsLine1() { return QStringLiteral("© 2026 Varnokel の開発者"); }
QString RightsLine2() { return QStringLiteral("MIT ライセンスで配布"); }

LinkLabel::LinkLabel(const QString& text, std::function<void(const QUrl&)> open, QWidget* parent)
    : QLabel(text, parent), open_(std::move(open)) {
    setCursor(Qt::PointingHandCursor);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* e) {
    QLabel::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && open_)
        open_(QUrl(text()));  // exactly the address shown
}

AboutBox::AboutBox(std::function<void(const QUrl&)> open, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("frmAbout");
    setWindowTitle("ﾊﾞｰｼﾞｮﾝ情報");
    const int designWidth = Px(3585);
    setFont(ScreenFont(PGothicFace, 9, false));

    auto* icon = new QLabel(this);
    icon->setObjectName("Image1");
    icon->setPixmap(ProgramIcon().pixmap(Px(480), Px(480)));
    icon->setGeometry(Px(165), Px(135), Px(480), Px(480));

    auto* name = new QLabel("Varnokel", this);
    name->setObjectName("Label1");
    QFont nf = ScreenFont(PGothicFace, 12, true);
    nf.setUnderline(true);
    name->setFont(nf);
    PlaceLabel(name, 825, 195, designWidth);

    auto* version = new QLabel(VersionText(), this);
    version->setObjectName("lblVER");
    version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    version->setStyleSheet(Colour("#404040"));
    PlaceLabel(version, 1620, 465, designWidth);

    PlaceLabel(new QLabel(RightsLine1(), this), 1515, 960, designWidth)->setObjectName("Label4_0");
    PlaceLabel(new QLabel(RightsLine2(), this), 2025, 1155, designWidth)->setObjectName("Label4_1");

    // The data's sources: each credit, and under it its address as a link.
    // The box grows to hold them (the design had one address here).
    const auto opener = open ? std::move(open) : [](const QUrl& url) { QDesktopServices::openUrl(url); };
    QFont lf = ScreenFont(PGothicFace, 9, false);
    lf.setUnderline(true);
    const int margin = Px(165);
    int top = Px(1545), widest = 0, i = 0;
    for (const DataSourceCredit& c : DataSourceCredits) {
        auto* text = new QLabel(QString::fromUtf8(c.text), this);
        text->setObjectName(QStringLiteral("Label3_%1").arg(i));
        text->setStyleSheet(Colour("#004000"));
        text->adjustSize();
        text->move(margin, top);
        top += text->height();
        auto* link = new LinkLabel(QString::fromUtf8(c.address), opener, this);
        link->setObjectName(QStringLiteral("Label2_%1").arg(i));
        link->setFont(lf);
        link->setStyleSheet("QLabel { color: #0000FF; background: transparent; }");
        link->adjustSize();
        link->move(margin + Px(120), top);
        top += link->height() + Px(45);
        widest = std::max({widest, text->width(), Px(120) + link->width()});
        ++i;
    }
    const int w = std::max(Px(3585), widest + 2 * margin);
    const int ruleTop = top + Px(60);
    const int h = ruleTop + (Px(2535) - Px(2010));
    setFixedSize(w, h);

    auto* rule = new EngravedRule(this);
    rule->setObjectName("Line1");
    rule->setGeometry(0, ruleTop, w, 3);

    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("cmdOK");
    ok->setGeometry(w - Px(3585 - 2205), ruleTop + Px(2130 - 2010), Px(1310), Px(345));
    ok->setDefault(true);  // Enter; Esc closes the dialog as well
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    ok->setFocus();

    if (parent) {
        const QRect g = parent->window()->frameGeometry();
        move(g.x() + (g.width() - w) / 2, g.y() + (g.height() - h) / 2);
    }
}

void RunAboutCommand(QWidget* window, std::function<void(const QUrl&)> open) {
    AboutBox box(std::move(open), window);
    box.exec();
}

}  // namespace varnokel
