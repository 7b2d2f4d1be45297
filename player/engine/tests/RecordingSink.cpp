/*
 * Copies every sample from its one input pin into a list, so that a test can look at the stream
 * afterwards. The streaming calls change the list, the end flag and the flush count under one
 * mutex and signal one condition variable, on which the test's waits sleep. Neither a flush nor a
 * stop clears anything here, so records and the end flag carry over into a later run.
 */
#include "player/engine/tests/RecordingSink.h"

namespace dsp::test {

using namespace qvl::media;

RecordingSink::RecordingSink(MajorType major, bool pcm16Only) : Filter("RecordingSink"), major_(major), pcm16Only_(pcm16Only) {
  input_ = &AddInputPin("In");
}

HResult RecordingSink::CheckMediaType(const Pin& pin, const MediaType& type) const {
  if (&pin != input_ || type.major != major_) return kInvalidMediaType;
  if (pcm16Only_ && (type.sub != subtype::kPcm || type.audio.bitsPerSample != 16)) return kInvalidMediaType;
  return kOk;
}

std::vector<MediaType> RecordingSink::PinMediaTypes(const Pin& pin) const {
  (void)pin;
  return {};
}

HResult RecordingSink::Receive(InputPin& pin, const SamplePtr& sample) {
  (void)pin;
  // A held sample is not yet in the list, so WaitFor does not count it. Nothing here signals
  // changed_ on a stop, so the wait looks at State() again every 20 ms; after a stop the sample is
  // still recorded.
  std::unique_lock guard(lock_);
  while (hold_ && State() != FilterState::Stopped) changed_.wait_for(guard, std::chrono::milliseconds(20));
  Delivered d;
  RefTime stop = 0;
  sample->GetTime(d.start, stop);
  d.sync = sample->IsSyncPoint();
  d.length = sample->ActualLength();
  // Copied, so the bytes stay readable after the sample is gone.
  d.data.assign(sample->Data(), sample->Data() + sample->ActualLength());
  samples_.push_back(std::move(d));
  changed_.notify_all();
  return kOk;
}

HResult RecordingSink::EndOfStream(InputPin& pin) {
  (void)pin;
  std::lock_guard guard(lock_);
  end_ = true;
  changed_.notify_all();
  return kOk;
}

HResult RecordingSink::BeginFlush(InputPin& pin) {
  (void)pin;
  std::lock_guard guard(lock_);
  ++flushes_;
  changed_.notify_all();
  return kOk;
}

std::vector<Delivered> RecordingSink::Samples() const {
  std::lock_guard guard(lock_);
  return samples_;
}

bool RecordingSink::WaitForEnd(std::chrono::milliseconds timeout) const {
  std::unique_lock guard(lock_);
  return changed_.wait_for(guard, timeout, [&] { return end_; });
}

bool RecordingSink::WaitFor(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock guard(lock_);
  return changed_.wait_for(guard, timeout, [&] { return samples_.size() >= count; });
}

int RecordingSink::Flushes() const {
  std::lock_guard guard(lock_);
  return flushes_;
}

void RecordingSink::SetHold(bool hold) {
  std::lock_guard guard(lock_);
  hold_ = hold;
  changed_.notify_all();
}

}  // namespace dsp::test
