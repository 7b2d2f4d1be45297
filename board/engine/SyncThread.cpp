/*
 * The instance methods lock the slot's recursive mutex before touching the Boost handle, so a
 * caller that holds Lock() can still call them.
 */
#include "board/engine/SyncThread.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>

namespace utl {

SyncThread::~SyncThread() {
  std::lock_guard lock(mutex_);
  if (thread_.joinable()) thread_.detach();
}

bool SyncThread::Joinable() const {
  std::lock_guard lock(mutex_);
  return thread_.joinable();
}

bool SyncThread::TryJoin() {
  std::lock_guard lock(mutex_);
  if (!thread_.joinable()) return false;
  return thread_.timed_join(boost::posix_time::milliseconds(0));
}

void SyncThread::Join() {
  std::lock_guard lock(mutex_);
  // A worker never joins itself, which could not end. The mutex stays held during the wait, so
  // other threads' calls on this slot block until the worker finishes.
  if (thread_.joinable() && thread_.get_id() != boost::this_thread::get_id()) thread_.join();
}

void SyncThread::Interrupt() {
  std::lock_guard lock(mutex_);
  if (thread_.joinable()) thread_.interrupt();
}

void SyncThread::Assign(boost::thread thread) {
  std::lock_guard lock(mutex_);
  if (thread_.joinable()) thread_.detach();
  thread_ = std::move(thread);
}

void SyncThread::Sleep(int milliseconds) {
  boost::this_thread::sleep(boost::posix_time::milliseconds(milliseconds));
}

}  // namespace utl
