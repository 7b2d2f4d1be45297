#pragma once

#include <QRect>

#include "platform/types/WinTypes.h"

namespace qvl::ui {

// Windows rectangles (right and bottom outside) and Qt's, one into the other.
qvl::RECT ToRect(const QRect& rect);
QRect ToQRect(const qvl::RECT& rect);

// The screen a rectangle overlaps most (the primary one when it overlaps none): the whole
// screen and its work area, without panels. False when Qt knows no screen.
bool ScreenOf(const qvl::RECT& rect, qvl::RECT& monitor, qvl::RECT& work);

}  // namespace qvl::ui
