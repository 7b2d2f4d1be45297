#pragma once

#include <memory>

#include "platform/media/SystemClock.h"

namespace dsp {

// The graph's reference clock: the system's monotonic time (or an injected one), never going
// backwards, with its own advise thread. A fresh one is made for every graph.
class CustomReferenceClock : public qvl::media::SystemClock {
 public:
  explicit CustomReferenceClock(std::shared_ptr<qvl::media::TimeSource> source = nullptr)
      : qvl::media::SystemClock(std::move(source)) {}
};

}  // namespace dsp
