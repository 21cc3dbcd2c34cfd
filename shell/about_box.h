// The About box (frmAbout): the program's icon, name and version, our
// notice of rights and licence, and the address of the data's source,
// which a click hands to the desktop's handler.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QUrl>
#include <functional>

namespace varnokel {

// The address shown as the About box's link: the DOI of the harmonic
// constants' source.
inline constexpr const char* DataSourceAddress = "https://doi.org/10.17882/109129";
// The notice of rights, two lines.
QString RightsLine1();
QString RightsLine2();

// A label that hands its own text, as an address, to an opener when clicked.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    LinkLabel(const QString& text, std::function<void(const QUrl&)> open, QWidget* parent);

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    std::function<void(const QUrl&)> open_;
};

class AboutBox : public QDialog {
    Q_OBJECT
public:
    // `open` opens an address (the program's: QDesktopServices::openUrl).
    explicit AboutBox(std::function<void(const QUrl&)> open, QWidget* parent = nullptr);
};

// The About command: the box, modal, made anew at each opening and centred
// on the window.
void RunAboutCommand(QWidget* window, std::function<void(const QUrl&)> open = {});

}  // namespace varnokel
