/*
 * Computes video areas for sizing, zooming and stepping from the arguments alone, keeping no
 * state. SideOfZone and SideOfResize yield the side that AdjustSizingArea takes; side 0 leaves the
 * area unchanged unless inside picks a side itself.
 */
#include "player/window/WindowGeometry.h"

#include <algorithm>

#include "utl/DateTimeText.h"
#include "utl/ProgramUtility.h"

namespace window_geometry {

qvl::RECT AdjustSizingArea(const qvl::RECT& area, const qvl::SIZE& aspect, bool keepRatio, bool inside, int side,
                           bool frameShown) {
  const int W = area.Width(), H = area.Height();
  int minW = frameShown ? 0 : kMinimumArea, minH = minW;
  // Wh is the width that suits H, Hw the height that suits W: 800 x 400 at 16:9 gives Wh 711 and
  // Hw 450.
  int Wh = W, Hw = H;
  if (keepRatio && aspect.cx > 0 && aspect.cy > 0) {
    const double x = aspect.cx, y = aspect.cy;
    Wh = utl::RoundHalfAwayFromZero(H * x / y);
    Hw = utl::RoundHalfAwayFromZero(W * y / x);
    // Only the longer side's minimum grows, so the shorter keeps 100: 16:9 gives 178 x 100.
    if (aspect.cx < aspect.cy) {
      minH = utl::RoundHalfAwayFromZero(minH * y / x);
    } else {
      minW = utl::RoundHalfAwayFromZero(minW * x / y);
    }
  }
  // Picks the side whose derived length shrinks: 800 x 400 at 16:9 becomes 711 x 400, and 800 x
  // 600 becomes 800 x 450.
  if (inside) side = H < Hw ? kBottom : kRight;
  // Corners grow the side that is too short instead: 800 x 400 becomes 800 x 450.
  const int cornerW = std::max(H < Hw ? W : Wh, minW), cornerH = std::max(H < Hw ? Hw : H, minH);
  const int w = std::max(W, minW), h = std::max(H, minH), wh = std::max(Wh, minW), hw = std::max(Hw, minH);
  qvl::RECT r = area;
  // The edge opposite the dragged one stays put; a derived height moves the bottom, a derived
  // width the right edge.
  switch (side) {
    case kLeft: r.left = r.right - w; r.bottom = r.top + hw; break;
    case kRight: r.right = r.left + w; r.bottom = r.top + hw; break;
    case kTop: r.right = r.left + wh; r.top = r.bottom - h; break;
    case kBottom: r.right = r.left + wh; r.bottom = r.top + h; break;
    case kTopLeft: r.left = r.right - cornerW; r.top = r.bottom - cornerH; break;
    case kTopRight: r.right = r.left + cornerW; r.top = r.bottom - cornerH; break;
    case kBottomLeft: r.left = r.right - cornerW; r.bottom = r.top + cornerH; break;
    case kBottomRight: r.right = r.left + cornerW; r.bottom = r.top + cornerH; break;
    default: break;
  }
  return r;
}

qvl::SIZE ZoomArea(const qvl::SIZE& native, const qvl::SIZE& aspect, int percent) {
  qvl::RECT fitted{0, 0, native.cx, native.cy};
  qvl::RECT out;
  if (utl::FitRectToAspect(aspect, fitted, out)) fitted = out;
  return {utl::RoundHalfAwayFromZero(fitted.Width() * percent / 100.0),
          utl::RoundHalfAwayFromZero(fitted.Height() * percent / 100.0)};
}

// Steps are taken from base, not current, so they stay equal: base 640 x 360 at 10 percent turns
// 800 x 450 into 864 x 486.
qvl::SIZE StepArea(const qvl::SIZE& base, const qvl::SIZE& current, int percent) {
  return {current.cx + utl::RoundHalfAwayFromZero(base.cx * percent / 100.0),
          current.cy + utl::RoundHalfAwayFromZero(base.cy * percent / 100.0)};
}

int SideOfZone(int zone) {
  static constexpr int kSides[] = {kTop, kTopLeft, kTopRight, kLeft, kRight, kBottom, kBottomLeft, kBottomRight};
  return zone >= 0 && zone < 8 ? kSides[zone] : 0;
}

int SideOfResize(const qvl::RECT& before, const qvl::RECT& after) {
  if (after.Width() == before.Width() && after.Height() == before.Height()) return 0;
  const bool left = after.left != before.left, right = after.right != before.right;
  const bool top = after.top != before.top, bottom = after.bottom != before.bottom;
  if ((left && right) || (top && bottom)) return 0;
  if (top) return left ? kTopLeft : right ? kTopRight : kTop;
  if (bottom) return left ? kBottomLeft : right ? kBottomRight : kBottom;
  return left ? kLeft : right ? kRight : 0;
}

}  // namespace window_geometry
