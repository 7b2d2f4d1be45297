#pragma once

#include <mutex>
#include <unordered_map>

#include "board/engine/BBSOperator.h"
#include "platform/ui/WindowHandle.h"

// The windows that hear of thread-list loads (the thread-list window and the thread frame):
// the first one registered installs the operator's thread-list callback, the last one removed
// clears it. The lock is held while the set is walked or changed and while the callback is set,
// so a window removed has heard its last command.
class ThreadListRegistry {
public:
  static constexpr int kStarted = 32803;
  static constexpr int kEnded = 32805;

  explicit ThreadListRegistry(bbs::BBSOperator& op) : op_(op) {}
  ~ThreadListRegistry();
  ThreadListRegistry(const ThreadListRegistry&) = delete;
  ThreadListRegistry& operator=(const ThreadListRegistry&) = delete;

  void Register(const void* window, qvl::ui::WindowHandle handle);
  void Unregister(const void* window);
  // Run by the operator's worker: posts 32803 or 32805 to every registered window alive.
  void Broadcast(bool started);
  std::size_t Size() const;

private:
  bbs::BBSOperator& op_;
  mutable std::recursive_mutex lock_;
  std::unordered_map<const void*, qvl::ui::WindowHandle> windows_;
};
