#include "bench/player/LipSyncStage.h"

#include <cstdlib>

namespace qvl::bench {

namespace fs = std::filesystem;

LipSyncStage::LipSyncStage(const Spec& spec) : ProgramStage(spec) {
  if (!error.empty()) return;
  // The window manager a user has; its home is ours so it reads no one's settings.
  ::setenv("HOME", dir.path().string().c_str(), 1);
  windowManager = std::make_unique<testing::PrivateWindowManager>(x.Display(), dir.path());
  if (!windowManager->Started()) error = "no openbox to start";
  monitor = std::make_unique<testing::SinkMonitor>(pulse.Server());
  if (!monitor->Running()) error = "the sink's monitor cannot be read";
  fs::create_directories(dir / "動画");
  file = dir / "動画" / "同期テスト.flv";
  fs::copy_file(spec.clip, file);
}

LipSyncStage::~LipSyncStage() {
  monitor.reset();
  windowManager.reset();
}

}  // namespace qvl::bench
