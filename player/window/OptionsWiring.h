#pragma once

#include "player/window/PlayerWiring.h"

// The options command: the option dialog on copies of the live settings, its video page on the
// running picture, its save buttons on the settings file; applied and saved on OK.
void WireOptions(gl::GlobalValues& global, PlayerServices& services, CMainDlg& dialog);
