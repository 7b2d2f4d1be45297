#pragma once

#include "platform/types/WinTypes.h"

// The plain geometry of the player's main window: the sizing rule around the video area and the
// sizes of the zoom and step commands. Rectangles here are video areas (the part of the window
// that shows the video); the window turns them into window rectangles and back.
namespace window_geometry {

// Sizing edges as the window system numbers them.
enum Side { kLeft = 1, kRight = 2, kTop = 3, kTopLeft = 4, kTopRight = 5, kBottom = 6, kBottomLeft = 7, kBottomRight = 8 };

// The minimum video area: 100 x 100 without the frame, none with it (the frame has its own).
constexpr int kMinimumArea = 100;

// Applies the minimum size and, with keepRatio and a positive aspect, the aspect to an area
// being sized from `side`. With inside the result fits within the area it came from.
qvl::RECT AdjustSizingArea(const qvl::RECT& area, const qvl::SIZE& aspect, bool keepRatio, bool inside, int side,
                           bool frameShown);

// The video area for a zoom percentage of the native size, reduced to the aspect first
// (a free aspect keeps the native shape).
qvl::SIZE ZoomArea(const qvl::SIZE& native, const qvl::SIZE& aspect, int percent);

// The area after a step of `percent` of the base size (negative shrinks).
qvl::SIZE StepArea(const qvl::SIZE& base, const qvl::SIZE& current, int percent);

// The sizing edge of a border zone of utl::HitTestFrame (0 top ... 7 bottom-right); 0 for none.
int SideOfZone(int zone);

// The sizing edge a resize from `before` to `after` was made from, by the edges that moved;
// 0 when the size stayed (a move) or both opposite edges moved.
int SideOfResize(const qvl::RECT& before, const qvl::RECT& after);

}  // namespace window_geometry
