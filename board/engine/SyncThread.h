#pragma once

#include <mutex>

#include <boost/thread/thread.hpp>

namespace utl {

// One worker slot: a thread handle behind its own recursive mutex. Interruption is Boost's
// cooperative kind: it takes effect in the worker's next Sleep (or other interruption point).
class SyncThread {
public:
  SyncThread() = default;
  ~SyncThread();  // detaches a running thread, never joins
  SyncThread(const SyncThread&) = delete;
  SyncThread& operator=(const SyncThread&) = delete;

  bool Joinable() const;
  bool TryJoin();  // joins only a finished thread; never waits
  void Join();
  void Interrupt();

  // Puts a new thread into the slot; a previous handle is detached.
  void Assign(boost::thread thread);
  std::unique_lock<std::recursive_mutex> Lock() const { return std::unique_lock(mutex_); }

  // The workers' sleep: ends early with boost::thread_interrupted once interrupted.
  static void Sleep(int milliseconds);

private:
  mutable std::recursive_mutex mutex_;
  boost::thread thread_;
};

}  // namespace utl
