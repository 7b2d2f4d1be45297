#pragma once

#include <functional>

#include "platform/types/WinTypes.h"

namespace utl {

// Snaps a window being moved to the edges of its screen and of the other windows. Plain
// geometry: the window feeds it rectangles and the cursor, and tells it the monitors and the
// frames of other windows through the environment.
class WindowSnap {
public:
  struct Monitor {
    qvl::RECT monitor;
    qvl::RECT work;  // without panels
  };
  struct Environment {
    // The monitor of a rectangle (the primary one when it lies on none); false when unknown.
    std::function<bool(const qvl::RECT& rect, Monitor& out)> monitorOf;
    // The visible frame of the other top-level window at a screen point; false for none.
    std::function<bool(const qvl::POINT& point, qvl::RECT& frame)> windowFrameAt;
  };

  virtual ~WindowSnap() = default;

  // At the start of a move: the window rectangle, its visible frame and the cursor.
  void BeginMove(const qvl::RECT& window, const qvl::RECT& visibleFrame, const qvl::POINT& cursor);
  // The proposed window rectangle snapped; unchanged with both snaps off.
  qvl::RECT SnapRect(const qvl::RECT& rect, const qvl::POINT& cursor, bool screenSnap, bool windowSnap,
                     int screenDistance, int windowDistance, const Environment& environment);

  // Each moves the rectangle by the first candidate shift strictly below the distance; true when
  // it moved. Screen: work area before monitor, left (top) edge before right (bottom).
  static bool SnapToScreenX(const Monitor& monitor, qvl::RECT& rect, int distance);
  static bool SnapToScreenY(const Monitor& monitor, qvl::RECT& rect, int distance);
  // Windows: the one left of (above) the rectangle first, then the one right of (below) it.
  static bool SnapToWindowX(qvl::RECT& rect, int distance, const Environment& environment);
  static bool SnapToWindowY(qvl::RECT& rect, int distance, const Environment& environment);

  int screenDistance = 10;
  int windowDistance = 10;
  int cursorX = 0, cursorY = 0;  // cursor minus the visible frame's top-left corner
  int insetLeft = 0, insetTop = 0, insetRight = 0, insetBottom = 0;
};

}  // namespace utl
