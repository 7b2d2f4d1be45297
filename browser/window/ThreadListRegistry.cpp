/*
 * Turns the operator's thread-list callback into commands posted to the registered windows, keyed
 * by pointer.
 */
#include "browser/window/ThreadListRegistry.h"

ThreadListRegistry::~ThreadListRegistry() {
  std::lock_guard guard(lock_);
  if (!windows_.empty()) op_.onThreadList.Set({});
}

void ThreadListRegistry::Register(const void* window, qvl::ui::WindowHandle handle) {
  if (!window) return;
  std::lock_guard guard(lock_);
  if (windows_.empty()) op_.onThreadList.Set([this](bool started) { Broadcast(started); });
  // A window registered twice keeps its first handle, since emplace leaves an existing key alone.
  windows_.emplace(window, std::move(handle));
}

void ThreadListRegistry::Unregister(const void* window) {
  std::lock_guard guard(lock_);
  // An unknown window erases nothing, so the callback is left as it is.
  if (windows_.erase(window) && windows_.empty()) op_.onThreadList.Set({});
}

void ThreadListRegistry::Broadcast(bool started) {
  std::lock_guard guard(lock_);
  for (const auto& [window, handle] : windows_) handle.PostCommand(started ? kStarted : kEnded);
}

std::size_t ThreadListRegistry::Size() const {
  std::lock_guard guard(lock_);
  return windows_.size();
}
