#pragma once

#include <atomic>
#include <thread>

#include "platform/media/Result.h"

namespace qvl::testing {

// A witness of whether the machine kept up, outside what is tested: a thread of its own, as the
// renderer's are (free to run on any CPU), asks to wake every millisecond and notes how much
// later it woke. A thread that needed a CPU meanwhile waited about as long at most.
class SchedulingProbe {
 public:
  SchedulingProbe();
  ~SchedulingProbe();
  SchedulingProbe(const SchedulingProbe&) = delete;
  SchedulingProbe& operator=(const SchedulingProbe&) = delete;

  // The longest wait past a wake-up since the start or the last Clear, in 100 ns units.
  media::RefTime LongestDelay() const { return longest_.load(); }
  void Clear() { longest_ = 0; }

 private:
  void Probe();

  std::atomic<bool> stop_{false};
  std::atomic<media::RefTime> longest_{0};
  std::thread thread_;
};

}  // namespace qvl::testing
