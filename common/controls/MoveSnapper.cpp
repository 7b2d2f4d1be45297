/*
 * Turns a run of move notifications into one snap at the end of a drag. The first OnMoved records
 * the frame, the pointer and the desktop, and each further one restarts the timer; Settle then
 * works out the snapped place and moves the window there.
 */
#include "common/controls/MoveSnapper.h"

#include <QCursor>
#include <QWidget>

#include "platform/ui/ScreenRect.h"
#include "platform/ui/PointerButtons.h"

CMoveSnapper::CMoveSnapper(QWidget& window, std::function<Switches()> switches)
    : QObject(&window), leftButtonHeld(&qvl::ui::LeftButtonHeld), window_(window), switches_(std::move(switches)) {
  timer_.setSingleShot(true);
  timer_.setInterval(kSettleMs);
  connect(&timer_, &QTimer::timeout, this, [this] { Settle(); });
}

void CMoveSnapper::OnMoved() {
  if (ownMove_) {
    // The notification caused by Settle's own move must not begin a new one. The remembered place
    // is used up by one notification, matching or not, so a stale one cannot hide a later drag.
    const bool ours = window_.frameGeometry().topLeft() == *ownMove_;
    ownMove_.reset();
    if (ours) return;
  }
  if (!window_.isVisible() || window_.isMinimized() || window_.isMaximized() || window_.isFullScreen()) return;
  const Switches s = switches_ ? switches_() : Switches{};
  if (!s.screen && !s.window) return;
  if (!moving_) {
    moving_ = true;
    dragged_ = false;
    const QRect frame = window_.frameGeometry();
    startSize_ = frame.size();
    const qvl::RECT r = qvl::ui::ToRect(frame);
    const QPoint cursor = QCursor::pos();
    snap_.BeginMove(r, r, {cursor.x(), cursor.y()});
    desktop.BeginMove(window_);
  }
  if (leftButtonHeld && leftButtonHeld()) dragged_ = true;
  timer_.start();
}

void CMoveSnapper::Settle() {
  if (!moving_) return;
  if (leftButtonHeld && leftButtonHeld()) {
    timer_.start();  // held still, not let go yet
    return;
  }
  moving_ = false;
  const QRect frame = window_.frameGeometry();
  // A changed size means that an edge was dragged, not the title bar.
  if (!dragged_ || frame.size() != startSize_) return;
  const Switches s = switches_ ? switches_() : Switches{};
  const qvl::RECT r = qvl::ui::ToRect(frame);
  // The manager has put the window under the pointer already: snap it where it was left.
  const qvl::POINT holder{r.left + snap_.cursorX, r.top + snap_.cursorY};
  const qvl::RECT snapped =
      snap_.SnapRect(r, holder, s.screen, s.window, s.screenDistance, s.windowDistance, desktop.Environment());
  if (snapped == r) return;
  // Set before the move, because its notification may arrive inside move().
  ownMove_ = QPoint(snapped.left, snapped.top);
  window_.move(*ownMove_);
}
