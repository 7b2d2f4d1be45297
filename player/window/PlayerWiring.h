#pragma once

#include "player/window/PlayerEngine.h"

namespace gl {
class GlobalValues;
}
class CMainDlg;

// The main window's engine calls, bound to the program's playback engine.
PlayerEngine MakePlayerEngine(gl::GlobalValues& global);
// The rest of what the main window asks of the program: dialogs, the channel and board services.
void WirePlayerWindow(gl::GlobalValues& global, CMainDlg& dialog);
