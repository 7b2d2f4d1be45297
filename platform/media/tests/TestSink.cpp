/*
 * Collects delivered samples for a test and stands in for a renderer that prerolls. Receive runs
 * on the delivering thread and blocks there while the sink is paused; GetState and the WaitFor
 * calls block the test's thread until the flags or samples they look at change. The flags live
 * under lock_, and the flush, stop, pause and run callbacks signal changed_ so that those waits
 * test their conditions again.
 */
#include "platform/media/tests/TestSink.h"

#include "platform/media/EventCodes.h"

namespace qvl::media::test {

TestSink::TestSink(MediaType accept, bool keepSamples) : Filter("TestSink"), accept_(std::move(accept)), keep_(keepSamples) {
  input_ = &AddInputPin("In");
}

std::vector<MediaType> TestSink::PinMediaTypes(const Pin& pin) const {
  (void)pin;
  return accept_.IsFullySpecified() ? std::vector<MediaType>{accept_} : std::vector<MediaType>{};
}

HResult TestSink::CheckMediaType(const Pin& pin, const MediaType& type) const {
  (void)pin;
  // A full type is matched on major and subtype alone, so differing format details still connect.
  if (accept_.IsFullySpecified()) return type.major == accept_.major && type.sub == accept_.sub ? kOk : kInvalidMediaType;
  return accept_.Allows(type) ? kOk : kInvalidMediaType;
}

HResult TestSink::GetState(std::chrono::milliseconds timeout, FilterState& state) {
  state = State();
  if (state != FilterState::Paused || !input_->IsConnected()) return kOk;
  std::unique_lock guard(lock_);
  return changed_.wait_for(guard, timeout, [&] { return prerolled_ || end_ || State() != FilterState::Paused; })
             ? kOk
             : kStateIntermediate;
}

HResult TestSink::Receive(InputPin& pin, const SamplePtr& sample) {
  (void)pin;
  std::unique_lock guard(lock_);
  // Set before the wait, so GetState can report the pause complete while this sample is still held
  // back.
  prerolled_ = true;
  changed_.notify_all();
  changed_.wait(guard, [&] { return flushing_ || State() != FilterState::Paused; });
  // Flushing is tested before the state; either way the held sample is dropped, not recorded.
  if (flushing_) return kFalse;
  if (State() == FilterState::Stopped) return kWrongState;
  Received r;
  RefTime stop = 0;
  r.timed = sample->GetTime(r.start, stop) == kOk;
  r.sync = sample->IsSyncPoint();
  r.discontinuity = sample->IsDiscontinuity();
  r.length = sample->ActualLength();
  if (keep_) r.sample = sample;
  samples_.push_back(std::move(r));
  changed_.notify_all();
  return kOk;
}

HResult TestSink::EndOfStream(InputPin& pin) {
  (void)pin;
  bool report = false;
  {
    std::lock_guard guard(lock_);
    end_ = true;
    // An end that arrives while paused is only remembered in end_, and OnRun reports it later;
    // endReported_ keeps the two paths from both sending the event.
    report = State() == FilterState::Running && !endReported_;
    endReported_ = endReported_ || report;
  }
  changed_.notify_all();
  if (report) NotifyEvent(event::kComplete, kOk, 0);
  return kOk;
}

HResult TestSink::BeginFlush(InputPin& pin) {
  (void)pin;
  {
    std::lock_guard guard(lock_);
    flushing_ = true;
    ++flushes_;
  }
  changed_.notify_all();
  return kOk;
}

HResult TestSink::EndFlush(InputPin& pin) {
  (void)pin;
  std::lock_guard guard(lock_);
  flushing_ = false;
  end_ = endReported_ = false;
  // After a flush in pause, GetState must wait for a new sample or end, not count the flushed one.
  if (State() == FilterState::Paused) prerolled_ = false;
  return kOk;
}

HResult TestSink::NewSegment(InputPin& pin, RefTime start, RefTime stop, double rate) {
  (void)pin;
  (void)stop;
  (void)rate;
  std::lock_guard guard(lock_);
  segments_.push_back(start);
  return kOk;
}

HResult TestSink::OnStop() {
  {
    std::lock_guard guard(lock_);
    // Samples, segments and the flush count survive a stop, so a test can still read them.
    prerolled_ = end_ = endReported_ = false;
  }
  changed_.notify_all();
  return kOk;
}

HResult TestSink::OnPause(FilterState from) {
  (void)from;
  { std::lock_guard guard(lock_); }
  // Having passed through lock_ first, a waiter that just tested its condition is already asleep
  // and gets this wake-up.
  changed_.notify_all();
  return kOk;
}

HResult TestSink::OnRun(RefTime start) {
  (void)start;
  bool report = false;
  {
    std::lock_guard guard(lock_);
    report = end_ && !endReported_;
    endReported_ = endReported_ || report;
  }
  changed_.notify_all();
  if (report) NotifyEvent(event::kComplete, kOk, 0);
  return kOk;
}

std::vector<Received> TestSink::Samples() const {
  std::lock_guard guard(lock_);
  return samples_;
}

bool TestSink::WaitFor(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock guard(lock_);
  return changed_.wait_for(guard, timeout, [&] { return samples_.size() >= count; });
}

bool TestSink::WaitForEnd(std::chrono::milliseconds timeout) const {
  std::unique_lock guard(lock_);
  return changed_.wait_for(guard, timeout, [&] { return end_; });
}

int TestSink::Flushes() const {
  std::lock_guard guard(lock_);
  return flushes_;
}

std::vector<RefTime> TestSink::Segments() const {
  std::lock_guard guard(lock_);
  return segments_;
}

void TestSink::Clear() {
  std::lock_guard guard(lock_);
  // The flush count is left as it is.
  samples_.clear();
  segments_.clear();
}

}  // namespace qvl::media::test
