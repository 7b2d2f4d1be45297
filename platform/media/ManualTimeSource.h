#pragma once

#include <atomic>
#include <functional>
#include <mutex>

#include "platform/media/TimeSource.h"

namespace qvl::media {

// A time that moves only when told: tests drive clocks and renderers with it without sleeping.
class ManualTimeSource : public TimeSource {
 public:
  explicit ManualTimeSource(RefTime start = 0) : now_(start) {}
  RefTime Now() const override { return now_.load(); }
  void SetOnMoved(std::function<void()> moved) override;
  // Moves forward (a negative step is ignored) and wakes the clock that reads this source.
  void Advance(RefTime step);
  void AdvanceMs(std::int64_t ms) { Advance(ms * kUnitsPerMs); }

 private:
  std::atomic<RefTime> now_;
  std::mutex lock_;
  std::function<void()> moved_;
};

}  // namespace qvl::media
