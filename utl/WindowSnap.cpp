/*
 * Works on the visible frame of a moving window rather than its full rectangle. BeginMove must run
 * first: it records the invisible margins and where the cursor holds the frame. SnapRect then
 * rebuilds the frame from these values on each step, snaps each axis on its own, and adds the
 * margins back.
 */
#include "utl/WindowSnap.h"

#include <cstdlib>

namespace utl {
namespace {

void Shift(qvl::RECT& r, int dx, int dy) {
  r.left += dx;
  r.right += dx;
  r.top += dy;
  r.bottom += dy;
}

// The first candidate whose size is strictly below the distance.
bool FirstBelow(std::initializer_list<int> candidates, int distance, int& out) {
  for (int c : candidates) {
    if (std::abs(c) < distance) {
      out = c;
      return true;
    }
  }
  return false;
}

}  // namespace

void WindowSnap::BeginMove(const qvl::RECT& window, const qvl::RECT& visible, const qvl::POINT& cursor) {
  // Insets are positive when the frame lies inside the window: window.left 100 and visible.left
  // 107 give 7.
  insetLeft = visible.left - window.left;
  insetTop = visible.top - window.top;
  insetRight = window.right - visible.right;
  insetBottom = window.bottom - visible.bottom;
  cursorX = cursor.x - visible.left;
  cursorY = cursor.y - visible.top;
}

bool WindowSnap::SnapToScreenX(const Monitor& m, qvl::RECT& r, int distance) {
  int d = 0;
  // A shift of 0 also counts as a snap, so an edge already aligned returns true. A distance of 0
  // never snaps.
  if (!FirstBelow({m.work.left - r.left, m.work.right - r.right, m.monitor.left - r.left, m.monitor.right - r.right},
                  distance, d))
    return false;
  Shift(r, d, 0);
  return true;
}

bool WindowSnap::SnapToScreenY(const Monitor& m, qvl::RECT& r, int distance) {
  int d = 0;
  if (!FirstBelow({m.work.top - r.top, m.work.bottom - r.bottom, m.monitor.top - r.top, m.monitor.bottom - r.bottom},
                  distance, d))
    return false;
  Shift(r, 0, d);
  return true;
}

bool WindowSnap::SnapToWindowX(qvl::RECT& r, int distance, const Environment& env) {
  if (!env.windowFrameAt) return false;
  const int middle = (r.top + r.bottom) / 2;
  qvl::RECT other;
  // Looks one distance beyond the edge, at mid-height. With r.left 105 and distance 10 the point
  // is x = 95; a frame there whose right edge is 98 shifts r by -7.
  if (env.windowFrameAt({r.left - distance, middle}, other) && std::abs(other.right - r.left) < distance) {
    Shift(r, other.right - r.left, 0);
    return true;
  }
  if (env.windowFrameAt({r.right + distance, middle}, other) && std::abs(other.left - r.right) < distance) {
    Shift(r, other.left - r.right, 0);
    return true;
  }
  return false;
}

bool WindowSnap::SnapToWindowY(qvl::RECT& r, int distance, const Environment& env) {
  if (!env.windowFrameAt) return false;
  const int middle = (r.left + r.right) / 2;
  qvl::RECT other;
  if (env.windowFrameAt({middle, r.top - distance}, other) && std::abs(other.bottom - r.top) < distance) {
    Shift(r, 0, other.bottom - r.top);
    return true;
  }
  if (env.windowFrameAt({middle, r.bottom + distance}, other) && std::abs(other.top - r.bottom) < distance) {
    Shift(r, 0, other.top - r.bottom);
    return true;
  }
  return false;
}

qvl::RECT WindowSnap::SnapRect(const qvl::RECT& rect, const qvl::POINT& cursor, bool screenSnap, bool windowSnap,
                               int screenDist, int windowDist, const Environment& env) {
  if (!screenSnap && !windowSnap) return rect;
  screenDistance = screenDist;
  windowDistance = windowDist;
  // The visible frame, placed where the cursor holds it.
  qvl::RECT probe{rect.left + insetLeft, rect.top + insetTop, rect.right - insetRight, rect.bottom - insetBottom};
  // Only the size of rect survives; the position comes from the cursor. Earlier snaps therefore
  // don't add up, and the window comes free once the cursor has moved far enough.
  Shift(probe, cursor.x - cursorX - probe.left, cursor.y - cursorY - probe.top);
  Monitor monitor;
  const bool haveMonitor = screenSnap && env.monitorOf && env.monitorOf(probe, monitor);
  // Windows are tried only when the screen gave no snap on this axis, so the screen wins. X goes
  // first, and the Y search uses the middle of the shifted frame.
  if (!(haveMonitor && SnapToScreenX(monitor, probe, screenDistance)) && windowSnap)
    SnapToWindowX(probe, windowDistance, env);
  if (!(haveMonitor && SnapToScreenY(monitor, probe, screenDistance)) && windowSnap)
    SnapToWindowY(probe, windowDistance, env);
  return {probe.left - insetLeft, probe.top - insetTop, probe.right + insetRight, probe.bottom + insetBottom};
}

}  // namespace utl
