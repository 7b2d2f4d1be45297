#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/media/MediaSample.h"
#include "platform/media/OutputPin.h"

namespace qvl::media {

// A delivery thread for one output pin with a bounded queue before it, so one stream waiting at
// its renderer never holds up the others a splitter feeds. Push waits while the queue is full.
class OutputQueue {
 public:
  OutputQueue(OutputPin& pin, std::size_t maxSamples);
  ~OutputQueue();
  OutputQueue(const OutputQueue&) = delete;
  OutputQueue& operator=(const OutputQueue&) = delete;

  void Start();
  // Ends the thread; what is queued is dropped. Waits for a delivery in progress, so the pin's
  // receiver must have been stopped or flushed first.
  void Stop();
  // False once stopped, or when a delivery failed for another reason than a flush.
  bool Push(SamplePtr sample);
  void PushEndOfStream();
  // A delivery failed (the receiver stopped or refused): the producer should end.
  bool Failed() const;
  std::size_t Size() const;

 private:
  void Loop();

  OutputPin& pin_;
  const std::size_t max_;
  mutable std::mutex lock_;
  std::condition_variable changed_;
  std::deque<SamplePtr> queue_;  // an empty pointer is the end of the stream
  bool stop_ = false;
  bool failed_ = false;
  std::thread thread_;
};

}  // namespace qvl::media
