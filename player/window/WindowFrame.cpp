#include "player/window/WindowFrame.h"

#include <QWidget>

namespace utl {

qvl::RECT GetWindowFrameRect(const QWidget& window) { return ToRect(window.frameGeometry()); }

}  // namespace utl
