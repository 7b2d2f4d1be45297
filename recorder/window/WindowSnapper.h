#pragma once

#include <functional>

#include "platform/types/WinTypes.h"

class QWidget;

// A screen as snapping sees it: the whole monitor and its work area (without panels).
struct MonitorArea {
  qvl::RECT monitor;
  qvl::RECT work;
};

// b lies within a; edges may touch.
bool IsRectInside(const qvl::RECT& a, const qvl::RECT& b);

// A font's point size as pixels on a screen of `dpi` dots per inch (font heights are its negative).
int PointsToPixels(int points, int dpi);
// The same on the screen of the application's main window (the primary screen before it exists).
int PointsToPixels(int points);

// Snaps a moving window's visible frame to the edges of its monitor's work area and of the
// monitor itself. Plain geometry: the window code feeds it rectangles and the cursor.
class WindowSnapper {
public:
  static constexpr int kSnapDistance = 10;

  // At the start of a move: the window rectangle, its visible frame and the cursor.
  void BeginMove(const qvl::RECT& window, const qvl::RECT& visible, qvl::POINT cursor);
  // Adjusts the proposed window rectangle; the visible frame follows the cursor as it was
  // grabbed, then snaps. Nothing changes with snap off.
  void Moving(qvl::RECT& rect, bool snap, int distanceX, int distanceY, qvl::POINT cursor,
              const std::function<MonitorArea(const qvl::RECT& visible)>& monitorOf);
  // The window's proposed rectangle snapped where it stands (a move the window manager made).
  qvl::RECT Snapped(const qvl::RECT& rect, int distanceX, int distanceY, const MonitorArea& area);

  // Moves v sideways (up or down) by the first candidate shift below the distance:
  // work area, then monitor; left (top) edge before right (bottom).
  void SnapHorizontal(const MonitorArea& area, qvl::RECT& v) const;
  void SnapVertical(const MonitorArea& area, qvl::RECT& v) const;

  int snapX = kSnapDistance;
  int snapY = kSnapDistance;
  int grabX = 0;
  int grabY = 0;
  int insetLeft = 0;
  int insetTop = 0;
  int insetRight = 0;
  int insetBottom = 0;

private:
  qvl::RECT Visible(const qvl::RECT& window) const;
  qvl::RECT Window(const qvl::RECT& visible) const;
};

// The monitor a rectangle lies on (the one it overlaps most; the primary one when none) with
// its work area, from the screens Qt knows.
MonitorArea MonitorAreaOf(const qvl::RECT& rect);
