#pragma once

#include <QMargins>
#include <QRect>

#include <vector>

#include "platform/types/WinTypes.h"

class QScreen;

namespace qvl::ui {

// Windows rectangles (right and bottom outside) and Qt's, one into the other.
qvl::RECT ToRect(const QRect& rect);
QRect ToQRect(const qvl::RECT& rect);

// The screen a rectangle overlaps most (the primary one when it overlaps none): the whole
// screen and its work area, without panels. False when Qt knows no screen.
bool ScreenOf(const qvl::RECT& rect, qvl::RECT& monitor, qvl::RECT& work);

// The frame the window manager puts round a top-level window, as a shown window has it; before
// any has one, a title bar and borders as large as desktops commonly draw them.
QMargins LikelyFrameMargins();

// A top-level window's client rectangle kept within a work area: as it is when it lies there
// whole with its frame (its title bar in reach); otherwise no larger than the work area leaves
// inside the frame, and moved as little as brings its frame within the work area.
QRect KeptWithin(const QRect& client, const QMargins& frame, const QRect& work);
// A new window of a kind that opens at one place (centred on its owner), where others of its kind
// may lie already: at that place kept within the work area, or where that is taken (another's
// client corner is there), a step down and right of it, again until one is free; a step that
// would reach past the work area starts again at its top left.
QRect Cascaded(const QRect& client, const std::vector<QPoint>& taken, int step, const QMargins& frame,
               const QRect& work);
// The work area of a screen as a window's frame may fill it: where the screen is scaled by a
// fraction, a unit less on each side, so that what fits in Qt's units fits in pixels too.
QRect WindowArea(const QScreen& screen);
// The same on the screen the rectangle overlaps most (the primary one when it overlaps none).
QRect KeptOnScreen(const QRect& client, const QMargins& frame);

}  // namespace qvl::ui
