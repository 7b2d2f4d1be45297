/*
 * Waits until a resize by the mouse has ended, then corrects the rectangle. OnResized restarts a
 * single-shot timer, and Settle waits again or applies the fit. start_ keeps the rectangle from
 * before the first resize, because the moved edge is found by comparing the two.
 */
#include "player/window/FrameSizer.h"

#include "platform/ui/PointerButtons.h"
#include "player/window/WindowGeometry.h"

CFrameSizer::CFrameSizer(QObject* parent, std::function<qvl::RECT()> windowRect,
                         std::function<void(const qvl::RECT&)> setWindowRect,
                         std::function<bool(qvl::RECT& rect, int side)> fit)
    : QObject(parent),
      leftButtonHeld(&qvl::ui::LeftButtonHeld),
      windowRect_(std::move(windowRect)),
      setWindowRect_(std::move(setWindowRect)),
      fit_(std::move(fit)) {
  timer_.setSingleShot(true);
  timer_.setInterval(kSettleMs);
  connect(&timer_, &QTimer::timeout, this, [this] { Settle(); });
}

void CFrameSizer::OnResized(const qvl::RECT& before) {
  if (!sizing_) {
    if (!leftButtonHeld || !leftButtonHeld()) return;
    sizing_ = true;
    start_ = before;
  }
  retries_ = 0;
  timer_.start();
}

void CFrameSizer::Settle() {
  if (!sizing_) return;
  if (leftButtonHeld && leftButtonHeld()) {
    timer_.start();  // held still, not let go yet
    return;
  }
  const qvl::RECT now = windowRect_();
  const int side = window_geometry::SideOfResize(start_, now);
  qvl::RECT fitted = now;
  // The count rises only when a fit fails. Twenty retries of 150 ms make about three seconds.
  if (side != 0 && !fit_(fitted, side) && ++retries_ <= kRetries) {
    timer_.start();
    return;
  }
  // Cleared first, so that a resize caused by setWindowRect_ is not taken as part of this sizing.
  sizing_ = false;
  if (fitted != now) setWindowRect_(fitted);
}
