#pragma once

namespace qvl::ui {

// Whether the left mouse button is down now, as the X server sees it (also while the window
// manager holds the pointer for a move); elsewhere as Qt last saw it.
bool LeftButtonHeld();

}  // namespace qvl::ui
