/*
 * Converts Qt's frame geometry, window decoration included, to a qvl::RECT.
 */
#include "player/window/WindowFrame.h"

#include <QWidget>

#include "platform/ui/ScreenRect.h"

namespace utl {

qvl::RECT GetWindowFrameRect(const QWidget& window) { return qvl::ui::ToRect(window.frameGeometry()); }

}  // namespace utl
