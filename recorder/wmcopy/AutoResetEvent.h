/*
 * Event made of a condition variable and a flag; signals set before a wait merge into one.
 */
#pragma once

#include <condition_variable>
#include <mutex>

#include "recorder/wmcopy/CopyEvent.h"

namespace qvl::recording {

class AutoResetEvent : public CopyEvent {
public:
  void Set() override;
  void Reset() override;
  bool Wait(int ms) override;

private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool signalled_ = false;
};

}  // namespace qvl::recording
