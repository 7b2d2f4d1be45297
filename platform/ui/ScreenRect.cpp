#include "platform/ui/ScreenRect.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace qvl::ui {

qvl::RECT ToRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

QRect ToQRect(const qvl::RECT& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

bool ScreenOf(const qvl::RECT& rect, qvl::RECT& monitor, qvl::RECT& work) {
  const QRect target = ToQRect(rect);
  const QScreen* best = nullptr;
  long long bestArea = 0;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect common = screen->geometry().intersected(target);
    const long long area = common.isEmpty() ? 0 : static_cast<long long>(common.width()) * common.height();
    if (area > bestArea) {
      bestArea = area;
      best = screen;
    }
  }
  if (!best) best = QGuiApplication::primaryScreen();
  if (!best) return false;
  monitor = ToRect(best->geometry());
  work = ToRect(best->availableGeometry());
  return true;
}

QMargins LikelyFrameMargins() {
  for (const QWindow* window : QGuiApplication::topLevelWindows()) {
    if (!window->isVisible() || window->type() == Qt::Popup || window->type() == Qt::ToolTip) continue;
    const QMargins frame = window->frameMargins();
    if (frame.top() > 0) return frame;
  }
  return {10, 40, 10, 10};
}

QRect KeptWithin(const QRect& client, const QMargins& frame, const QRect& work) {
  if (work.isEmpty() || work.contains(client.marginsAdded(frame))) return client;
  const QRect inside = work.marginsRemoved(frame);
  const QRect room = inside.isEmpty() ? work : inside;
  QRect kept(client.topLeft(), client.size().boundedTo(room.size()));
  kept.moveLeft(std::clamp(kept.left(), room.left(), room.right() + 1 - kept.width()));
  kept.moveTop(std::clamp(kept.top(), room.top(), room.bottom() + 1 - kept.height()));
  return kept;
}

QRect Cascaded(const QRect& client, const std::vector<QPoint>& taken, int step, const QMargins& frame,
               const QRect& work) {
  const auto isTaken = [&](const QRect& r) { return std::find(taken.begin(), taken.end(), r.topLeft()) != taken.end(); };
  QRect place = KeptWithin(client, frame, work);
  // One more try than there are places taken finds a free one.
  for (std::size_t tries = 0; tries <= taken.size() && isTaken(place); ++tries) {
    QRect next = place.translated(step, step);
    if (KeptWithin(next, frame, work) != next) {
      next.moveTopLeft(work.topLeft() + QPoint(frame.left(), frame.top()));
      next = KeptWithin(next, frame, work);
    }
    place = next;
  }
  return place;
}

QRect WindowArea(const QScreen& screen) {
  const QRect work = screen.availableGeometry();
  const qreal ratio = screen.devicePixelRatio();
  if (ratio == std::floor(ratio)) return work;
  // Scaled by a fraction, a rectangle in Qt's units lands on pixels rounded either way (and so
  // do the frame's margins): one unit spare on each side keeps what fits within the pixels too.
  return work.marginsRemoved(QMargins(1, 1, 1, 1));
}

QRect KeptOnScreen(const QRect& client, const QMargins& frame) {
  qvl::RECT monitor{}, work{};
  if (!ScreenOf(ToRect(client), monitor, work)) return client;
  // One that lies whole on the work area stays to the pixel, also at a fractional scale (a window
  // snapped to the corner); only one brought on keeps the unit spare.
  const QRect area = ToQRect(work);
  if (area.contains(client.marginsAdded(frame))) return client;
  const QScreen* screen = QGuiApplication::screenAt(area.center());
  return KeptWithin(client, frame, screen ? WindowArea(*screen) : area);
}

}  // namespace qvl::ui
