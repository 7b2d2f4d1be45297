#pragma once

#include <vector>

#include "platform/media/Result.h"

namespace qvl::testing {

// The flashes on the screen each paired with the beep nearest to it as it left the sink.
struct LipSyncPairs {
  // Each flash from..to with the beep nearest to it (within half a second).
  static LipSyncPairs Match(const std::vector<media::RefTime>& flashes, const std::vector<media::RefTime>& beeps,
                            media::RefTime from, media::RefTime to);
  // The beeps heard from..to, one a second as the clip has them, and the sound's stalls among
  // them: two successive beeps more than 1.2 s apart.
  struct Beeps {
    int count = 0;
    int stalls = 0;
    std::vector<double> stood;  // ms the sound stood still at each stall (its gap less a second)
  };
  static Beeps Heard(const std::vector<media::RefTime>& beeps, media::RefTime from, media::RefTime to);

  double Median() const;
  // The 90th percentile of |offset| (nearest rank).
  double P90Abs() const;

  std::vector<double> offsets;  // ms, picture − sound
  std::vector<bool> afterStall; // each pair's beep came after a stall of the sound
  int unpaired = 0;             // flashes with no beep within half a second
};

}  // namespace qvl::testing
