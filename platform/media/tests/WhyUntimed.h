#pragma once

#include <string>

#include "platform/media/AudioRenderer.h"
#include "testing/media/SinkMonitor.h"

namespace qvl::media::test {

// Why what a sink played cannot be held against its time in this run; empty when the machine
// kept up. It did not when the renderer played blocks late (they kept coming too late for the
// device), when the output ran dry while the sound played, when the sink's monitor could not
// take what it recorded in time, or (with startLate) when blocks came to the renderer too late to
// be heard whole at their time as the sound started, which a start on time never has (sound that
// joins a running clock leaves out what was due before, by design).
inline std::string WhyUntimed(const AudioRenderer& renderer, const qvl::testing::SinkMonitor& monitor,
                              bool startLate = true) {
  std::string why;
  if (renderer.SamplesPlayedLate() > 0) {
    why += std::to_string(renderer.SamplesPlayedLate()) + " blocks played late; ";
  } else if (startLate && renderer.SamplesLate() > 0) {
    why += std::to_string(renderer.SamplesLate()) + " blocks came too late for the device; ";
  }
  if (renderer.OutputBreaks() > 0) why += "the output ran dry " + std::to_string(renderer.OutputBreaks()) + " times; ";
  if (monitor.Overflows() > 0) why += "the monitor fell behind " + std::to_string(monitor.Overflows()) + " times; ";
  return why;
}

}  // namespace qvl::media::test
