#pragma once

#include <chrono>

#include "platform/media/Result.h"

namespace qvl::testing {

// A steady clock's time point in the media layer's units, the time base of every watch (the
// screen's, the sink's) and of the engine's clocks.
inline media::RefTime SteadyTime(std::chrono::steady_clock::time_point t) {
  using Units = std::chrono::duration<media::RefTime, std::ratio<1, media::kUnitsPerSecond>>;
  return std::chrono::duration_cast<Units>(t.time_since_epoch()).count();
}

inline media::RefTime SteadyNow() { return SteadyTime(std::chrono::steady_clock::now()); }

}  // namespace qvl::testing
