#pragma once

#include <vector>

#include "platform/media/Result.h"

namespace qvl::bench {

// The flashes on the screen each paired with the beep nearest to it as it left the sink.
struct LipSyncPairs {
  // Each flash from..to with the beep nearest to it (within half a second).
  static LipSyncPairs Match(const std::vector<media::RefTime>& flashes, const std::vector<media::RefTime>& beeps,
                            media::RefTime from, media::RefTime to);

  double Median() const;
  // The 90th percentile of |offset| (nearest rank).
  double P90Abs() const;

  std::vector<double> offsets;  // ms, picture − sound
};

}  // namespace qvl::bench
