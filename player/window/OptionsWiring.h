#pragma once

#include "player/window/PlayerWiring.h"

// The options command: the option dialog on the live settings, applied and saved on OK.
void WireOptions(gl::GlobalValues& global, sl::PlayerConfig& fileImage, PlayerServices& services, CMainDlg& dialog);
