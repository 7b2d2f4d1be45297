/*
 * A FIFO under one mutex: posting threads append events, and a reader sleeps on the condition
 * variable until one arrives or its timeout runs out.
 */
#include "platform/media/EventQueue.h"

namespace qvl::media {

void EventQueue::Post(long code, std::intptr_t param1, std::intptr_t param2) {
  {
    std::lock_guard guard(lock_);
    events_.push_back(GraphEvent{code, param1, param2});
  }
  posted_.notify_all();
}

HResult EventQueue::GetEvent(GraphEvent& event, std::chrono::milliseconds timeout) {
  std::unique_lock guard(lock_);
  // The predicate is tested before any waiting, so a zero timeout still fetches an event already
  // queued.
  if (!posted_.wait_for(guard, timeout, [&] { return !events_.empty(); })) return kAbort;
  event = events_.front();
  events_.pop_front();
  return kOk;
}

void EventQueue::Clear() {
  std::lock_guard guard(lock_);
  events_.clear();
}

std::size_t EventQueue::Size() const {
  std::lock_guard guard(lock_);
  return events_.size();
}

}  // namespace qvl::media
