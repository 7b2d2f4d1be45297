/*
 * Works out where a dragged window goes so that its visible frame, not its invisible borders,
 * meets a screen edge. BeginMove records the border widths and the grab point; Moving and Snapped
 * strip those borders, shift the frame on each axis separately and add the borders back. The size
 * stays as it was given.
 */
#include "recorder/window/WindowSnapper.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cstdlib>
#include <initializer_list>

#include "platform/ui/DialogUnits.h"
#include "platform/ui/ScreenRect.h"

using qvl::POINT;
using qvl::RECT;

namespace {

void Offset(RECT& r, int dx, int dy) {
  r.left += dx;
  r.right += dx;
  r.top += dy;
  r.bottom += dy;
}

// The first shift whose size is below the distance, else 0.
int FirstShift(std::initializer_list<int> shifts, int distance) {
  // Order decides, not nearness: shifts 12, -4, 3 with distance 10 give -4. A shift of exactly 10
  // is refused.
  for (int shift : shifts) {
    if (std::abs(shift) < distance) return shift;
  }
  return 0;
}

}  // namespace

bool IsRectInside(const RECT& a, const RECT& b) {
  return b.left >= a.left && b.top >= a.top && b.right <= a.right && b.bottom <= a.bottom;
}

// 9 points at 96 dpi make 12 pixels.
int PointsToPixels(int points, int dpi) { return qvl::ui::MulDiv(points, dpi, 72); }

int PointsToPixels(int points) {
  const QWidget* window = QApplication::activeWindow();
  const QScreen* screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  const int dpi = screen ? static_cast<int>(screen->logicalDotsPerInchY() + 0.5) : 96;
  return PointsToPixels(points, dpi > 0 ? dpi : 96);
}

RECT WindowSnapper::Visible(const RECT& window) const {
  return {window.left + insetLeft, window.top + insetTop, window.right - insetRight, window.bottom - insetBottom};
}

RECT WindowSnapper::Window(const RECT& visible) const {
  return {visible.left - insetLeft, visible.top - insetTop, visible.right + insetRight, visible.bottom + insetBottom};
}

// Needed before Moving, which relies on the grab point and insets stored here.
void WindowSnapper::BeginMove(const RECT& window, const RECT& visible, POINT cursor) {
  insetLeft = visible.left - window.left;
  insetTop = visible.top - window.top;
  insetRight = window.right - visible.right;
  insetBottom = window.bottom - visible.bottom;
  const RECT v = Visible(window);
  grabX = cursor.x - v.left;
  grabY = cursor.y - v.top;
}

void WindowSnapper::Moving(RECT& rect, bool snap, int distanceX, int distanceY, POINT cursor,
                           const std::function<MonitorArea(const RECT& visible)>& monitorOf) {
  if (!snap) return;
  snapX = distanceX;
  snapY = distanceY;
  RECT v = Visible(rect);
  // Placed from the cursor rather than from rect, so an earlier snap cannot add up and the window
  // comes free once the cursor has gone far enough.
  Offset(v, cursor.x - grabX - v.left, cursor.y - grabY - v.top);
  const MonitorArea area = monitorOf(v);
  SnapHorizontal(area, v);
  SnapVertical(area, v);
  rect = Window(v);
}

// Uses the insets of the last BeginMove; before one they are 0 and the whole window rectangle is
// snapped.
RECT WindowSnapper::Snapped(const RECT& rect, int distanceX, int distanceY, const MonitorArea& area) {
  snapX = distanceX;
  snapY = distanceY;
  RECT v = Visible(rect);
  SnapHorizontal(area, v);
  SnapVertical(area, v);
  return Window(v);
}

void WindowSnapper::SnapHorizontal(const MonitorArea& area, RECT& v) const {
  // With a work area from 48, a monitor from 0 and distance 10, a frame at 5 refuses the shift 43
  // and, if its right side is far from the work area's edge, takes -5.
  const int shift = FirstShift({area.work.left - v.left, area.work.right - v.right, area.monitor.left - v.left,
                                area.monitor.right - v.right},
                               snapX);
  Offset(v, shift, 0);
}

void WindowSnapper::SnapVertical(const MonitorArea& area, RECT& v) const {
  const int shift = FirstShift({area.work.top - v.top, area.work.bottom - v.bottom, area.monitor.top - v.top,
                                area.monitor.bottom - v.bottom},
                               snapY);
  Offset(v, 0, shift);
}

MonitorArea MonitorAreaOf(const RECT& rect) {
  MonitorArea area{rect, rect};
  qvl::ui::ScreenOf(rect, area.monitor, area.work);
  return area;
}
