/*
 * Carries samples from a producer to one output pin through a bounded queue drained by its own
 * thread. Push waits for room and appends; Loop takes one entry at a time and delivers it with the
 * lock released. The lock guards the queue, its byte count and both flags, and one condition
 * variable wakes both sides. After a failed delivery Push refuses until Stop and then Start have
 * been called.
 */
#include "platform/media/OutputQueue.h"

#include <algorithm>
#include <chrono>
#include <optional>

namespace qvl::media {

namespace {

std::optional<RefTime> StartOf(const MediaSample& sample) {
  RefTime start = 0, stop = 0;
  if (Failed(sample.GetTime(start, stop))) return std::nullopt;
  return start;
}

}  // namespace

OutputQueue::OutputQueue(OutputPin& pin, Limits limits) : pin_(pin), limits_(limits) {}

OutputQueue::~OutputQueue() { Stop(); }

void OutputQueue::Start() {
  std::lock_guard guard(lock_);
  // A thread that has seen a failure is still joinable, so without a Stop first this returns and
  // failed_ stays set.
  if (thread_.joinable()) return;
  stop_ = failed_ = false;
  queue_.clear();
  bytes_ = 0;
  thread_ = std::thread([this] { Loop(); });
}

void OutputQueue::Stop() {
  std::thread ending;
  {
    std::lock_guard guard(lock_);
    stop_ = true;
    queue_.clear();
    bytes_ = 0;
    // Moved out under the lock but joined after it is released, because Loop needs the lock to see
    // stop_. A second Stop finds nothing to join.
    ending = std::move(thread_);
  }
  changed_.notify_all();
  if (ending.joinable()) ending.join();
}

OutputQueue::Bound OutputQueue::BoundLocked(const MediaSample& next) const {
  // An empty queue takes any sample, so one larger than maxBytes still gets through.
  if (queue_.empty()) return Bound::None;
  if (queue_.size() >= limits_.maxSamples || bytes_ + next.ActualLength() > limits_.maxBytes) return Bound::Hard;
  if (limits_.maxDuration <= 0) return Bound::None;
  const auto start = StartOf(next);
  if (!start) return Bound::None;
  for (const auto& queued : queue_) {
    if (!queued) continue;
    // The first timed entry stands for the oldest. With a bound of 4 s and that entry at 10 s, a
    // sample at 14 s enters and one at 14.1 s waits.
    if (const auto oldest = StartOf(*queued)) return *start - *oldest > limits_.maxDuration ? Bound::Time : Bound::None;
  }
  return Bound::None;
}

bool OutputQueue::Push(SamplePtr sample, const std::function<bool()>& starving) {
  if (!sample) return false;
  std::unique_lock guard(lock_);
  for (;;) {
    if (stop_ || failed_) return false;
    const Bound bound = BoundLocked(*sample);
    if (bound == Bound::None) break;
    if (bound == Bound::Time && starving) {
      // Asked without this queue's lock; while it is out the queue only shrinks.
      guard.unlock();
      const bool other = starving();
      guard.lock();
      if (stop_ || failed_) return false;
      if (other) break;
    }
    // A delivery wakes this; another queue running dry does not, hence the bounded wait.
    changed_.wait_for(guard, std::chrono::milliseconds(20));
  }
  bytes_ += sample->ActualLength();
  queue_.push_back(std::move(sample));
  changed_.notify_all();
  return true;
}

void OutputQueue::PushEndOfStream() {
  std::unique_lock guard(lock_);
  if (stop_ || failed_) return;
  // The end marker skips the bounds and counts no bytes; it is delivered after the samples queued
  // before it.
  queue_.push_back(nullptr);
  changed_.notify_all();
}

bool OutputQueue::Failed() const {
  std::lock_guard guard(lock_);
  return failed_;
}

std::size_t OutputQueue::Size() const {
  std::lock_guard guard(lock_);
  return queue_.size();
}

void OutputQueue::Loop() {
  for (;;) {
    SamplePtr sample;
    {
      std::unique_lock guard(lock_);
      changed_.wait(guard, [&] { return stop_ || !queue_.empty(); });
      if (stop_) return;
      sample = std::move(queue_.front());
      queue_.pop_front();
      // The minimum keeps the unsigned count from wrapping should the sample's length have changed
      // since Push.
      if (sample) bytes_ -= std::min(bytes_, sample->ActualLength());
      changed_.notify_all();
    }
    if (!sample) {
      pin_.DeliverEndOfStream();
      continue;
    }
    const HResult hr = pin_.Deliver(sample);
    // Refused during a flush: the sample is dropped and the stream goes on.
    if (qvl::media::Failed(hr)) {
      std::lock_guard guard(lock_);
      failed_ = true;
      queue_.clear();
      bytes_ = 0;
      changed_.notify_all();
    }
  }
}

}  // namespace qvl::media
