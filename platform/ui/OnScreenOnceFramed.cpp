#include "platform/ui/OnScreenOnceFramed.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "platform/ui/ScreenRect.h"

namespace qvl::ui {

OnScreenOnceFramed::OnScreenOnceFramed(QWidget& window, Place place)
    : QObject(&window), window_(&window), place_(std::move(place)) {
  if (!place_) place_ = [w = window_](const QRect& client) {
    if (w) w->setGeometry(client);
  };
}

void OnScreenOnceFramed::Watch(QWidget& window, Place place) {
  // By its type, not findChildren: without a meta-object of its own every child would match.
  for (QObject* child : window.children())
    if (auto* old = dynamic_cast<OnScreenOnceFramed*>(child)) {
      old->window_ = nullptr;
      old->deleteLater();
    }
  auto* watch = new OnScreenOnceFramed(window, std::move(place));
  window.installEventFilter(watch);
  if (window.windowHandle()) {
    window.windowHandle()->installEventFilter(watch);
    watch->watchingHandle_ = true;
  }
}

bool OnScreenOnceFramed::eventFilter(QObject* watched, QEvent* event) {
  if (!window_) return false;
  switch (event->type()) {
    case QEvent::Show:
      // The native window is made as the window shows: its events tell of the frame.
      if (watched == window_ && !watchingHandle_ && window_->windowHandle()) {
        window_->windowHandle()->installEventFilter(this);
        watchingHandle_ = true;
      }
      break;
    case QEvent::Expose:
    case QEvent::Move:
    case QEvent::Resize:
      if (watched == window_->windowHandle()) JudgeOrLookAgain();
      break;
    default:
      break;
  }
  return false;
}

void OnScreenOnceFramed::JudgeOrLookAgain() {
  if (!window_) return;
  if (JudgeIfFramed()) {
    if (window_->windowHandle()) window_->windowHandle()->removeEventFilter(this);
    window_->removeEventFilter(this);
    window_ = nullptr;
    deleteLater();
    return;
  }
  // The frame's extents may reach Qt after the last event of the window's mapping: look again a
  // little later, for a while, rather than wait for an event that need not come.
  if (lookingAgain_ || !window_->windowHandle() || !window_->windowHandle()->isExposed() ||
      looksLeft_ <= 0)
    return;
  lookingAgain_ = true;
  --looksLeft_;
  QTimer::singleShot(kLookAgainMs, this, [this] {
    lookingAgain_ = false;
    JudgeOrLookAgain();
  });
}

bool OnScreenOnceFramed::JudgeIfFramed() {
  QWindow* handle = window_->windowHandle();
  if (!handle || !handle->isExposed()) return false;
  const QMargins frame = handle->frameMargins();
  if (frame.isNull()) return false;  // not framed yet (or never: then it stays as placed)
  if (window_->isMaximized() || window_->isFullScreen() || window_->isMinimized()) return true;
  const QRect client = window_->geometry();
  const QRect kept = KeptOnScreen(client, frame);
  if (kept != client) place_(kept);
  return true;
}

}  // namespace qvl::ui
