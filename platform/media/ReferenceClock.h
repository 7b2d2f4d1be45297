#pragma once

#include <cstdint>
#include <functional>

#include "platform/media/Result.h"

namespace qvl::media {

// The graph's sync source. Advise callbacks run on the clock's own thread and must be short
// (signal a waiter); the Windows clock set an event or released a semaphore instead.
class ReferenceClock {
 public:
  using Cookie = std::uint64_t;
  using Callback = std::function<void()>;

  virtual ~ReferenceClock() = default;
  // kOk when the time moved since the last call, kFalse when it did not; never goes backwards.
  virtual HResult GetTime(RefTime& time) = 0;
  // One call at base + stream; kInvalidArg for a due time of 0 or less, or the largest value.
  virtual HResult AdviseTime(RefTime base, RefTime stream, Callback callback, Cookie& cookie) = 0;
  // A call at start and every period after; start and period above 0.
  virtual HResult AdvisePeriodic(RefTime start, RefTime period, Callback callback, Cookie& cookie) = 0;
  // kOk when removed, kFalse when the cookie is unknown (already fired or removed).
  virtual HResult Unadvise(Cookie cookie) = 0;

  RefTime Now() {
    RefTime t = 0;
    GetTime(t);
    return t;
  }
};

}  // namespace qvl::media
