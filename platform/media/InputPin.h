#pragma once

#include <atomic>

#include "platform/media/MediaSample.h"
#include "platform/media/Pin.h"

namespace qvl::media {

class OutputPin;

struct Segment {
  RefTime start = 0;
  RefTime stop = 0;
  double rate = 1.0;
};

// A pin that receives: checks state and flushing, then hands each call to its filter.
class InputPin : public Pin {
 public:
  InputPin(Filter& owner, std::string name);

  // Called by the connecting output pin.
  HResult ReceiveConnection(OutputPin& connector, const MediaType& type);

  // kWrongState while the filter is stopped; kFalse while flushing (the sample is dropped);
  // kUnexpected after the end of the stream until a flush or a stop.
  HResult Receive(const SamplePtr& sample);
  HResult EndOfStream();
  HResult BeginFlush();
  HResult EndFlush();
  HResult NewSegment(RefTime start, RefTime stop, double rate);

  bool IsFlushing() const { return flushing_.load(); }
  bool ReachedEndOfStream() const { return endOfStream_.load(); }
  Segment CurrentSegment() const;
  // Clears the end-of-stream mark; the filter calls it when it stops.
  void ResetStreamState() { endOfStream_ = false; }

 private:
  std::atomic<bool> flushing_{false};
  std::atomic<bool> endOfStream_{false};
  mutable std::mutex segmentLock_;
  Segment segment_;
};

}  // namespace qvl::media
