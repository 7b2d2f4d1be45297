#pragma once

#include "platform/types/WinTypes.h"

class QWidget;

namespace utl {

// The visible frame of a top-level window in screen coordinates: the window manager's frame
// around it where it draws one, else the window itself.
qvl::RECT GetWindowFrameRect(const QWidget& window);

// The visible frame of the top-level window under a screen point other than `self`: the
// windows of this program first, then the client windows the X11 window manager lists.
bool WindowFrameAt(const qvl::POINT& point, const QWidget* self, qvl::RECT& frame);

}  // namespace utl
