#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/media/MediaSample.h"
#include "platform/media/OutputPin.h"

namespace qvl::media {

// A delivery thread for one output pin with a bounded queue before it, so one stream waiting at
// its renderer never holds up the others a splitter feeds. Push waits while the queue is full:
// holding a few seconds of media (the span of its timed samples), or, against pathological
// streams, too many samples or bytes.
class OutputQueue {
 public:
  struct Limits {
    std::size_t maxSamples = 10000;
    std::size_t maxBytes = 64u << 20;
    // Newest minus oldest timed sample start; 0: no bound by time.
    RefTime maxDuration = 4 * kUnitsPerSecond;
  };

  OutputQueue(OutputPin& pin, Limits limits);
  ~OutputQueue();
  OutputQueue(const OutputQueue&) = delete;
  OutputQueue& operator=(const OutputQueue&) = delete;

  void Start();
  // Ends the thread; what is queued is dropped. Waits for a delivery in progress, so the pin's
  // receiver must have been stopped or flushed first.
  void Stop();
  // False once stopped, or when a delivery failed for another reason than a flush. starving:
  // another stream of the same reader has nothing queued, so waiting for time here would hold it
  // up too; the time bound then gives way.
  bool Push(SamplePtr sample, const std::function<bool()>& starving = {});
  void PushEndOfStream();
  // A delivery failed (the receiver stopped or refused): the producer should end.
  bool Failed() const;
  std::size_t Size() const;

 private:
  void Loop();
  enum class Bound { None, Time, Hard };
  // What keeps next out now.
  Bound BoundLocked(const MediaSample& next) const;

  OutputPin& pin_;
  const Limits limits_;
  mutable std::mutex lock_;
  std::condition_variable changed_;
  std::deque<SamplePtr> queue_;  // an empty pointer is the end of the stream
  std::size_t bytes_ = 0;
  bool stop_ = false;
  bool failed_ = false;
  std::thread thread_;
};

}  // namespace qvl::media
