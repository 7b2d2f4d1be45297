#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/media/Result.h"

namespace qvl::testing {

// A witness of whether the threads a sound's times depend on got a CPU when they wanted one:
// those told by a call on them (WatchThisThread: the renderer's streaming thread, the clock's
// thread that wakes it) and the threads PulseAudio's client runs its loops on in this process
// (the renderer's output and the sink's monitor). A thread of its own looks every millisecond
// at how long each of them has waited in a run queue so far (the kernel adds a wait when it
// ends) and keeps the longest wait one of them added between two looks: a single wait, as near
// as looks a millisecond apart tell, not the sum of many. Each wait is also kept with when it was
// seen, for the judgement of a moment of the run alone (LongestDelayBetween).
class SchedulingProbe {
 public:
  SchedulingProbe();
  ~SchedulingProbe();
  SchedulingProbe(const SchedulingProbe&) = delete;
  SchedulingProbe& operator=(const SchedulingProbe&) = delete;

  // The calling thread is watched from now on; once it is, a call costs a look at a flag.
  void WatchThisThread();
  // The longest wait for a CPU since the start or the last Clear, in 100 ns units.
  media::RefTime LongestDelay() const { return longest_.load(); }
  // The longest wait seen between the two times (the steady clock in 100 ns units, as the
  // engine's clocks count), since the start or the last Clear.
  media::RefTime LongestDelayBetween(media::RefTime from, media::RefTime to) const;
  void Clear();

 private:
  struct Wait {
    media::RefTime seen, wait;
  };
  void Probe();
  void Note(media::RefTime wait);

  static inline std::atomic<std::uint64_t> made_{0};
  const std::uint64_t number_ = ++made_;
  std::atomic<bool> stop_{false};
  std::atomic<media::RefTime> longest_{0};
  std::mutex lock_;
  std::vector<pid_t> asked_;  // by WatchThisThread, for the probe's thread to take up
  mutable std::mutex waitsLock_;
  std::vector<Wait> waits_;  // those of a millisecond and more
  std::thread thread_;
};

}  // namespace qvl::testing
