#pragma once

#include "player/window/PlayerEngine.h"

namespace dsp {
class DSPlayer;
}
namespace qvl::system {
class KeepAwake;
}
class CMainDlg;

// The engine's filter-page calls bound to the facade (before the engine goes to the window).
void BindFilterPages(dsp::DSPlayer& player, PlayerEngine& engine);
// Keeping the display and the session awake while playing, as the window asks.
void WireKeepAwake(qvl::system::KeepAwake& awake, CMainDlg& dialog);
