// The About box (frmAbout): the program's icon, name and version, our
// notice of rights and licence, and the sources of the port data with their
// addresses, which a click hands to the desktop's handler.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QUrl>
#include <functional>

namespace varnokel {

// The sources of the harmonic constants as DT/SOURCE.txt names them, the
// agency's (most ports) first: the credit as the source asks for it, and
// the address shown under it as a link.
struct DataSourceCredit {
    const char* text;  // one or two lines
    const char* address;
};
inline constexpr DataSourceCredit DataSourceCredits[] = {
    {"出典：気象庁ホームページ（潮位表）\n気象庁「潮位表」（2024年）を加工して作成",
     "https://www.data.jma.go.jp/kaiyou/db/tide/suisan/"},
    {"一部の港：TICON-4（Hart-Davis他 2025）CC BY 4.0", "https://doi.org/10.17882/109129"},
    {"ホノルル：NOAA 検潮所 1612340（パブリックドメイン）",
     "https://tidesandcurrents.noaa.gov/stationhome.html?id=1612340"},
    {"地図の海岸線：Natural Earth（パブリックドメイン）", "https://www.naturalearthdata.com/"},
};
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
