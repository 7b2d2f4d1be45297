#pragma once

#include <boost/thread/condition_variable.hpp>
#include <boost/thread/mutex.hpp>

namespace utl {

// A flag that a worker can wait on until it is cleared; the wait is a Boost interruption point.
class HoldFlag {
public:
  explicit HoldFlag(bool value) : value_(value) {}
  HoldFlag(const HoldFlag&) = delete;
  HoldFlag& operator=(const HoldFlag&) = delete;

  bool Get() const {
    boost::lock_guard<boost::mutex> lock(mutex_);
    return value_;
  }
  void Set(bool value) {
    {
      boost::lock_guard<boost::mutex> lock(mutex_);
      value_ = value;
    }
    changed_.notify_all();
  }
  // Returns once the flag is false; ends with boost::thread_interrupted when interrupted.
  void WaitWhileSet() const {
    boost::unique_lock<boost::mutex> lock(mutex_);
    while (value_) changed_.wait(lock);
  }

private:
  mutable boost::mutex mutex_;
  mutable boost::condition_variable changed_;
  bool value_;
};

}  // namespace utl
