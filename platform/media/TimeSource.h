#pragma once

#include <functional>

#include "platform/media/Result.h"

namespace qvl::media {

// Where a clock reads the time: the monotonic system clock in the programs, a hand-moved one in
// tests. A source that moves by itself only at calls to its owner tells waiters through OnMoved.
class TimeSource {
 public:
  virtual ~TimeSource() = default;
  // 100 ns units from an arbitrary origin; never goes backwards.
  virtual RefTime Now() const = 0;
  // Called (from any thread) whenever the time jumps by a call rather than by itself; sources
  // that follow the real clock never call it.
  virtual void SetOnMoved(std::function<void()> moved) { (void)moved; }
};

}  // namespace qvl::media
