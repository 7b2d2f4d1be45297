#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "testing/main/WaitFor.h"

namespace player_window_rig {

// Holds the graph on the builder's own thread: once armed, the main loop's next look at the
// picture's time (taken with the graph locked, every 100 ms) waits there until released.
class GraphHold {
public:
  // Arms and waits until the builder's thread holds the graph; false when it never came.
  bool Hold() {
    std::unique_lock lock(mutex_);
    armed_ = true;
    open_ = false;
    return changed_.wait_for(lock, qvl::testing::kWaitDeadline, [&] { return inside_; });
  }
  void Release() {
    std::lock_guard lock(mutex_);
    armed_ = false;
    open_ = true;
    changed_.notify_all();
  }
  // On the builder's thread, with the graph locked.
  void Pass() {
    std::unique_lock lock(mutex_);
    if (!armed_) return;
    armed_ = false;
    inside_ = true;
    changed_.notify_all();
    changed_.wait(lock, [&] { return open_; });
    inside_ = false;
  }
  // What reached the picture last of the output range and the resizer.
  std::atomic<int> nominal{-1};
  std::atomic<int> resizer{-1};

private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool armed_ = false;
  bool open_ = true;
  bool inside_ = false;
};

}  // namespace player_window_rig
