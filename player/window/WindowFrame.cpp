#include "player/window/WindowFrame.h"

#include <QApplication>
#include <QWidget>

namespace utl {
namespace {

qvl::RECT ToRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

}  // namespace

qvl::RECT GetWindowFrameRect(const QWidget& window) { return ToRect(window.frameGeometry()); }

bool WindowFrameAt(const qvl::POINT& point, const QWidget* self, qvl::RECT& frame) {
  const QPoint p(point.x, point.y);
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w == self || !w->isVisible() || w->isMinimized() || (w->windowFlags() & Qt::Tool) == Qt::Tool) continue;
    if (w->frameGeometry().contains(p)) {
      frame = ToRect(w->frameGeometry());
      return true;
    }
  }
  return false;
}

}  // namespace utl
