#pragma once

#include <filesystem>

#include "board/engine/BBSOperator.h"
#include "browser/settings/BoardBrowserConfig.h"
#include "browser/window/ThreadListRegistry.h"
#include "common/boardconfig/BoardViewConfig.h"
#include "common/callbacks/BoardCallbacks.h"
#include "utl/Logger.h"
#include "utl/SyncLog.h"
#include "utl/ThreadSkin.h"
#include "platform/file/ProgramFolder.h"

namespace gl {

// Log entry types of the board browser: the board engine's, and the program's own.
enum BrowserLogType : int { kLogBBS = 0, kLogNone = 1 };

// The board browser's program-wide object: the folders, the skin texts, the live settings and
// the file image, the log, the one board operator and its view registries. Members are built in
// declaration order and go in reverse; the main window stops the operator before that.
class GlobalValues : public utl::Logger {
public:
  GlobalValues();
  ~GlobalValues() override;
  GlobalValues(const GlobalValues&) = delete;
  GlobalValues& operator=(const GlobalValues&) = delete;

  // The one instance of the running program, made on first use.
  static GlobalValues& Get();
  // A fresh instance in place of the current one, as a new run of the program would have (tests
  // run several main windows in one process). No window may still use the old one.
  static void Renew();

  // Settings and the post log go to `folder`; skins are read from `resources`.
  qvl::file::ProgramFolder programFolder;
  utl::ThreadSkin skin;
  sl::BoardBrowserConfig config;  // the live settings
  sl::BoardBrowserConfig image;   // what the file holds
  // What the thread views read, filled from the live settings (FillViewConfig).
  sl::BoardViewConfig viewConfig;
  utl::SyncLog log;
  bbs::BBSOperator bbsOperator{&log, kLogBBS};
  BoardCallbacks callbacks{&bbsOperator, false};
  ThreadListRegistry listWindows{bbsOperator};

  // Copies the live option set and skins into the views' record.
  void FillViewConfig();
  // Reads the two skins' files from the resources folder.
  void LoadSkins();
};

}  // namespace gl
