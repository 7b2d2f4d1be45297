/*
 * Set() keeps its signal in a flag under the mutex, so one given before Wait() is not lost; the
 * Wait() that sees it clears it.
 */
#include "recorder/wmcopy/AutoResetEvent.h"

#include <chrono>

namespace qvl::recording {

void AutoResetEvent::Set() {
  std::lock_guard lock(mutex_);
  signalled_ = true;
  cv_.notify_one();
}

void AutoResetEvent::Reset() {
  std::lock_guard lock(mutex_);
  signalled_ = false;
}

bool AutoResetEvent::Wait(int ms) {
  std::unique_lock lock(mutex_);
  if (!cv_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return signalled_; })) return false;
  signalled_ = false;
  return true;
}

}  // namespace qvl::recording
