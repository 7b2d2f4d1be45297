#pragma once

#include <QObject>
#include <QPoint>
#include <QSize>
#include <QTimer>

#include <functional>
#include <optional>

#include "common/controls/DesktopSnap.h"
#include "utl/WindowSnap.h"

class QWidget;

// Window snapping for a window that the window manager moves by its title bar. The manager owns
// that move loop and places the window as the pointer goes, so the snap is applied once the move
// settles: when the window has stopped moving and the left button is up, the position it was left
// at is snapped by the WindowSnap rules. Moves without the button held (the program's own, the
// keyboard's) and resizing never snap.
class CMoveSnapper : public QObject {
public:
  struct Switches {
    bool screen = false;
    bool window = false;
    int screenDistance = 10;
    int windowDistance = 10;
  };
  static constexpr int kSettleMs = 150;

  CMoveSnapper(QWidget& window, std::function<Switches()> switches);

  // From the window's moveEvent.
  void OnMoved();
  // The move has settled (the timer's end); public for tests.
  void Settle();
  bool Moving() const { return moving_; }
  QTimer& Timer() { return timer_; }

  CDesktopSnap desktop;
  // The left button now; tests answer here.
  std::function<bool()> leftButtonHeld;

private:
  QWidget& window_;
  std::function<Switches()> switches_;
  utl::WindowSnap snap_;
  QTimer timer_;
  bool moving_ = false;
  bool dragged_ = false;
  QSize startSize_;
  std::optional<QPoint> ownMove_;  // where our own snap put the window
};
