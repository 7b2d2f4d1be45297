/*
 * Screens samples and stream events by filter state, flushing and end of stream before the owning
 * filter gets them. Two atomic flags carry the stream state between calls, and the segment has its
 * own lock.
 */
#include "platform/media/InputPin.h"

#include "platform/media/Filter.h"
#include "platform/media/OutputPin.h"

namespace qvl::media {

InputPin::InputPin(Filter& owner, std::string name) : Pin(owner, std::move(name), PinDirection::Input) {}

HResult InputPin::ReceiveConnection(OutputPin& connector, const MediaType& type) {
  if (IsConnected()) return kAlreadyConnected;
  if (Owner().State() != FilterState::Stopped) return kNotStopped;
  HResult hr = QueryAccept(type);
  // kFalse is a refusal although Failed does not count it, so it becomes a real error.
  if (Failed(hr) || hr == kFalse) return Failed(hr) ? hr : kInvalidMediaType;
  SetConnection(&connector, type);
  hr = Owner().CompleteConnect(*this, connector);
  if (Failed(hr)) {
    // The filter undoes its part while the pin is still connected; only then is the connection
    // cleared.
    Owner().BreakConnect(*this);
    ClearConnection();
    return hr;
  }
  return kOk;
}

HResult InputPin::Receive(const SamplePtr& sample) {
  if (!sample) return kPointer;
  if (Owner().State() == FilterState::Stopped) return kWrongState;
  if (flushing_) return kFalse;
  if (endOfStream_) return kUnexpected;
  if (const auto& changed = sample->NewMediaType()) {
    if (QueryAccept(*changed) != kOk) return kInvalidMediaType;
    // The new type is in place before the filter sees the first sample that uses it.
    ReplaceConnectionType(*changed);
  }
  return Owner().Receive(*this, sample);
}

HResult InputPin::EndOfStream() {
  if (flushing_) return kOk;
  if (Owner().State() == FilterState::Stopped) return kWrongState;
  endOfStream_ = true;
  return Owner().EndOfStream(*this);
}

HResult InputPin::BeginFlush() {
  // Raised before the filter flushes, so that samples arriving meanwhile are dropped; EndFlush
  // lowers it only after the filter is done.
  flushing_ = true;
  endOfStream_ = false;
  return Owner().BeginFlush(*this);
}

HResult InputPin::EndFlush() {
  const HResult hr = Owner().EndFlush(*this);
  endOfStream_ = false;
  flushing_ = false;
  return hr;
}

HResult InputPin::NewSegment(RefTime start, RefTime stop, double rate) {
  {
    // Released before the filter is called, which may then use CurrentSegment.
    std::lock_guard guard(segmentLock_);
    segment_ = Segment{start, stop, rate};
  }
  return Owner().NewSegment(*this, start, stop, rate);
}

Segment InputPin::CurrentSegment() const {
  std::lock_guard guard(segmentLock_);
  return segment_;
}

}  // namespace qvl::media
