#include "platform/media/OutputQueue.h"

namespace qvl::media {

OutputQueue::OutputQueue(OutputPin& pin, std::size_t maxSamples) : pin_(pin), max_(maxSamples == 0 ? 1 : maxSamples) {}

OutputQueue::~OutputQueue() { Stop(); }

void OutputQueue::Start() {
  std::lock_guard guard(lock_);
  if (thread_.joinable()) return;
  stop_ = failed_ = false;
  queue_.clear();
  thread_ = std::thread([this] { Loop(); });
}

void OutputQueue::Stop() {
  std::thread ending;
  {
    std::lock_guard guard(lock_);
    stop_ = true;
    queue_.clear();
    ending = std::move(thread_);
  }
  changed_.notify_all();
  if (ending.joinable()) ending.join();
}

bool OutputQueue::Push(SamplePtr sample) {
  std::unique_lock guard(lock_);
  changed_.wait(guard, [&] { return stop_ || failed_ || queue_.size() < max_; });
  if (stop_ || failed_) return false;
  queue_.push_back(std::move(sample));
  changed_.notify_all();
  return true;
}

void OutputQueue::PushEndOfStream() {
  std::unique_lock guard(lock_);
  if (stop_ || failed_) return;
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
      changed_.notify_all();
    }
  }
}

}  // namespace qvl::media
