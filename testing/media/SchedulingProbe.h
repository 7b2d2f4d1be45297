#pragma once

#include <sys/types.h>

#include <atomic>
#include <thread>

#include "platform/media/Result.h"

namespace qvl::testing {

// A witness of whether the machine kept up, outside what is tested: how long a thread that
// wanted a CPU had to wait for one. A thread of its own asks to wake every millisecond and notes
// how much later it woke; every 10 ms it also reads from the kernel how long each thread of this
// process (and of the sound server, when given) has waited in a run queue, and keeps the most any
// of them waited within 100 ms.
class SchedulingProbe {
 public:
  explicit SchedulingProbe(pid_t server = -1);
  ~SchedulingProbe();
  SchedulingProbe(const SchedulingProbe&) = delete;
  SchedulingProbe& operator=(const SchedulingProbe&) = delete;

  // The longest wait for a CPU since the start or the last Clear, in 100 ns units.
  media::RefTime LongestDelay() const { return longest_.load(); }
  void Clear() { longest_ = 0; }

 private:
  void Probe();
  void Note(media::RefTime wait);

  const pid_t server_;
  std::atomic<bool> stop_{false};
  std::atomic<media::RefTime> longest_{0};
  std::thread thread_;
};

}  // namespace qvl::testing
