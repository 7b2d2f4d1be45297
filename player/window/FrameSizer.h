#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

#include "platform/types/WinTypes.h"

// The aspect of a framed window that the window manager sizes by its frame. The manager owns
// that sizing loop on X11, so the rule of the window's own sizing is applied once the sizing
// settles: when the window has stopped changing size and the left button is up, the rectangle it
// was left at is fitted from the edge that moved. Resizes without the button held (the program's
// own, a tiling manager's) are left as they are.
class CFrameSizer : public QObject {
public:
  static constexpr int kSettleMs = 150;
  // How often a fit the window cannot make yet (the engine busy with the picture's size) is tried again.
  static constexpr int kRetries = 20;

  // fit: the window rectangle sized from that edge, fitted, and true; false when it cannot be
  // fitted now. The window takes the fitted rectangle when it differs.
  CFrameSizer(QObject* parent, std::function<qvl::RECT()> windowRect, std::function<void(const qvl::RECT&)> setWindowRect,
              std::function<bool(qvl::RECT& rect, int side)> fit);

  // From the window's resize, with the rectangle it had before.
  void OnResized(const qvl::RECT& before);
  // The sizing has settled (the timer's end); public for tests.
  void Settle();
  bool Sizing() const { return sizing_; }
  QTimer& Timer() { return timer_; }

  // The left button now; tests answer here.
  std::function<bool()> leftButtonHeld;

private:
  std::function<qvl::RECT()> windowRect_;
  std::function<void(const qvl::RECT&)> setWindowRect_;
  std::function<bool(qvl::RECT&, int)> fit_;
  QTimer timer_;
  bool sizing_ = false;
  int retries_ = 0;
  qvl::RECT start_;
};
