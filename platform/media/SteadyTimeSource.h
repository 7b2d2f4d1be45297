#pragma once

#include "platform/media/TimeSource.h"

namespace qvl::media {

// std::chrono::steady_clock in 100 ns units.
class SteadyTimeSource : public TimeSource {
 public:
  RefTime Now() const override;
};

}  // namespace qvl::media
