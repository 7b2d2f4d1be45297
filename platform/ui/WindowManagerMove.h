#pragma once

#include <QPoint>

class QWindow;

namespace qvl::ui {

// Hands the move of a top-level window to the X window manager as though it had begun where the
// button was pressed (screen coordinates), so that the window moves by the whole drag; false
// when there is no X server or its manager takes no such moves.
bool StartWindowManagerMove(QWindow& window, const QPoint& pressGlobal);

}  // namespace qvl::ui
