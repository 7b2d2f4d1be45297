#pragma once

#include <functional>
#include <string>
#include <utility>

#include "board/engine/BBSOperator.h"
#include "platform/file/ProgramFolder.h"
#include "platform/types/WinTypes.h"
#include "common/callbacks/BoardCallbacks.h"
#include "player/engine/DSPlayer.h"
#include "player/engine/PeerCastManager.h"
#include "player/settings/PlayerConfig.h"
#include "utl/Logger.h"
#include "utl/SyncLog.h"
#include "utl/ThreadSkin.h"

namespace gl {

// The player's one program-wide object: the log, the board operator and its callback hubs, the
// skin texts, the program folder, the full-screen state and the live settings. Built and
// destroyed on the main thread outside any window's life; members declared in construction
// order, so they go in reverse.
class GlobalValues : public utl::Logger {
public:
  // parts: what the engine's builders make (tests put renderers of their own in).
  explicit GlobalValues(dsp::BuilderParts parts = dsp::BuilderParts::Defaults());
  ~GlobalValues() override;
  GlobalValues(const GlobalValues&) = delete;
  GlobalValues& operator=(const GlobalValues&) = delete;

  // The entry being played; set together when an entry opens.
  std::wstring currentPath;
  std::wstring currentName;
  std::wstring currentContact;
  bool currentCommandLine = false;

  utl::SyncLog log;
  dsp::DSPlayer player;  // the engine facade
  bbs::BBSOperator bbsOperator{&log};
  BoardCallbacks callbacks{&bbsOperator};
  utl::ThreadSkin skin;
  network::PeerCastManager peercast;  // the channel-information manager
  // Settings, snapshots and the post log go to `folder`; skins are read from `resources`.
  qvl::file::ProgramFolder programFolder;
  bool fullScreen = false;
  bool ownMaximized = false;
  qvl::WINDOWPLACEMENT restorePlacement;
  sl::PlayerConfig config;  // the live settings

  // The playing video's native size; unset, the engine facade answers (false while it is busy
  // or has no video).
  std::function<bool(int& width, int& height)> videoSize;

  // The aspect the video window keeps: {0, 0} is no constraint.
  std::pair<int, int> GetAspectRatio();
  // Rebuilds the channel manager's display, title and tooltip texts from the live settings.
  void UpdateChannelTexts();
};

}  // namespace gl
