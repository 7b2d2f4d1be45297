#pragma once

#include "platform/types/WinTypes.h"

class QWidget;

namespace utl {

// The visible frame of a top-level window in screen coordinates: the window manager's frame
// around it where it draws one, else the window itself.
qvl::RECT GetWindowFrameRect(const QWidget& window);

}  // namespace utl
