#pragma once

#include <memory>

#include "player/window/PlayerEngine.h"

namespace dsp {
class DSPlayer;
}
namespace gl {
class GlobalValues;
}
namespace sl {
struct PlayerConfig;
}
namespace network {
class PeerCastManager;
}
class CMainDlg;

// The program-wide object's playback engine and channel-information manager as the window
// wiring uses them; the engine lets go of the window when this goes.
struct PlayerServices {
  explicit PlayerServices(gl::GlobalValues& global);
  ~PlayerServices();
  dsp::DSPlayer* player;
  network::PeerCastManager* peercast;
};

// The main window's engine calls bound to the facade; the video is drawn into the main window's
// video frame once the first playback starts.
PlayerEngine MakePlayerEngine(PlayerServices& services, CMainDlg& dialog);
// The rest of what the main window asks of the program: dialogs, the channel and board services.
void WirePlayerWindow(gl::GlobalValues& global, sl::PlayerConfig& fileImage, PlayerServices& services, CMainDlg& dialog);
