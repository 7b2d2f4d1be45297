#pragma once

#include <memory>

#include "player/window/PlayerEngine.h"

namespace dsp {
class DSPlayer;
}
namespace gl {
class GlobalValues;
}
namespace network {
class PeerCastManager;
}
class CMainDlg;

// The playback engine and the channel-information manager of one program run, built after the
// program-wide values and destroyed before them.
struct PlayerServices {
  explicit PlayerServices(gl::GlobalValues& global);
  ~PlayerServices();
  std::unique_ptr<dsp::DSPlayer> player;
  std::unique_ptr<network::PeerCastManager> peercast;
};

// The main window's engine calls bound to the facade; the video is drawn into the main window's
// video frame once the first playback starts.
PlayerEngine MakePlayerEngine(PlayerServices& services, CMainDlg& dialog);
// The rest of what the main window asks of the program: dialogs, the channel and board services.
void WirePlayerWindow(gl::GlobalValues& global, PlayerServices& services, CMainDlg& dialog);
