#pragma once

#include <filesystem>
#include <memory>

#include "bench/player/ProgramStage.h"
#include "testing/desktop/PrivateWindowManager.h"
#include "testing/media/SinkMonitor.h"

namespace qvl::bench {

// The stage of the lip sync bench of the whole program, for the whole run: the shared stage,
// with openbox on its screen, the sink's monitor and the clip as a local file in a
// Japanese-named folder.
class LipSyncStage : public ProgramStage {
 public:
  explicit LipSyncStage(const Spec& spec);
  ~LipSyncStage();

  std::unique_ptr<testing::SinkMonitor> monitor;
  std::unique_ptr<testing::PrivateWindowManager> windowManager;
  std::filesystem::path file;
};

}  // namespace qvl::bench
