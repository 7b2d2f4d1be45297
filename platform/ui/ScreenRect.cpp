#include "platform/ui/ScreenRect.h"

#include <QGuiApplication>
#include <QScreen>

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

}  // namespace qvl::ui
