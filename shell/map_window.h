// 地図から選ぶ: the map of the ports in a window of its own. The map (its
// drawing, views, names and hit testing) is views/port_map; this window
// only wires the pointer and the keys to it: hover shows a port's name,
// prefecture and position, a click opens a port as its menu item does, a
// click where there is no port marks the spot and lists its five nearest
// ports; arrows pan, + and − zoom, Home shows all of Japan, Tab moves
// between the ports in view and Enter opens one, the wheel zooms and a
// drag pans.
#pragma once

#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "map_settings.h"
#include "port_map.h"

namespace varnokel {

// The map itself: draws at the screen's device pixel ratio and takes the
// pointer and the keys.
class MapCanvas : public QWidget {
    Q_OBJECT
public:
    MapCanvas(PortMap& map, QWidget* parent);
    const MapView& View() const { return view_; }
    void SetView(const MapView& view);
    void ShowHome();
    // The picture as the canvas paints it at a device pixel ratio.
    QImage Picture(double ratio);
    // Opens the focused port (Enter) or moves the focus (Tab).
    void MoveFocus(bool forward);

signals:
    void portClicked(size_t port);
    void markClicked(size_t mark);
    void spotClicked(double lat, double lon);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    bool focusNextPrevChild(bool) override { return false; }  // Tab moves between the ports

private:
    double W() const { return width() * 15.0; }
    double H() const { return height() * 15.0; }
    void Redraw();

    PortMap& map_;
    MapView view_;
    bool viewSet_ = false;
    QPoint pressAt_, lastAt_;
    bool pressed_ = false, dragged_ = false;
};

class MapWindow : public QWidget {
    Q_OBJECT
public:
    // The ports and the coast of the data folder; the current port
    // highlighted; where the window and the view were last time.
    MapWindow(const std::string& dataDir, const std::string& currentPortFile, const MapWindowSettings& settings,
              QWidget* parent = nullptr);

    // Marks of the user's own (places), drawn and clickable.
    void SetMarks(std::vector<MapMark> marks);
    void SetCurrentPort(const std::string& fileName);
    // What to keep in the settings file.
    MapWindowSettings Settings() const;

    MapCanvas* Canvas() const { return canvas_; }
    QListWidget* NearestList() const { return nearest_; }
    QPushButton* PlaceButton() const { return placeButton_; }
    const PortMap& Map() const { return map_; }

signals:
    // A port to open, as its menu item opens it.
    void portChosen(int16_t code, const std::string& name);
    // A mark of the user's own was clicked (its index in SetMarks' list).
    void markChosen(size_t mark);
    // 「ここを自分の場所にする...」 at a spot.
    void placeAsked(double lat, double lon);

private:
    void ShowSpot(double lat, double lon);
    void OpenPort(size_t port);

    PortMap map_;
    MapCanvas* canvas_;
    QWidget* panel_;
    QLabel* spotLabel_;
    QListWidget* nearest_;
    QPushButton* placeButton_;
    std::vector<size_t> listed_;
    double spotLat_ = 0, spotLon_ = 0;
};

// The toolbar's and the menu's picture of the map: a dot on a coast.
QIcon MapIcon();

// What the map asks of the window that opened it.
struct MapHooks {
    std::function<void(int16_t, const std::string&)> choose;  // a port, as its menu item
    std::function<void(size_t)> chooseMark;                   // a mark of the user's own
    std::function<void(double, double)> askPlace;             // ここを自分の場所にする
};

// 場所 → 地図から選ぶ: opens the map over owner (the one already open is
// shown again, with the current port and marks), what is chosen there
// going to hooks. A closed map is hidden, not deleted, so that its place
// and view are kept in the settings at the close of the program
// (KeptMapSettings).
MapWindow* ShowPortMap(QPointer<MapWindow>& open, QWidget* owner, const std::string& dataDir,
                       const std::string& portFile, const MapWindowSettings& settings, std::vector<MapMark> marks,
                       const MapHooks& hooks);
// What the settings file keeps: the open map's, else what was read.
MapWindowSettings KeptMapSettings(const QPointer<MapWindow>& open, const MapWindowSettings& read);

}  // namespace varnokel
