#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "board/engine/BBSOperator.h"
#include "testing/main/WaitFor.h"

namespace qvl::testing {

// Holds the board operator's view slot as an extraction does while a popup or the extract window
// takes its posts: until Release, every view update the engine starts is refused. The window's
// own extraction callback is put back afterwards.
class ViewSlotHold {
public:
  explicit ViewSlotHold(bbs::BBSOperator& op) : op_(op), kept_(op.onExtract.Get()) {
    // Shared with the extraction's thread, which wakes after the hold may be gone.
    op_.onExtract.Set([state = state_] {
      std::unique_lock lock(state->mutex);
      state->inside = true;
      state->changed.notify_all();
      state->changed.wait(lock, [&state] { return state->released; });
    });
    // The slot may still be busy with a view update that has published but not yet ended.
    if (!WaitFor([this] { return op_.ExtractRange({1, 1}, 0, true); })) return;
    std::unique_lock lock(state_->mutex);
    held_ = state_->changed.wait_for(lock, kWaitDeadline, [this] { return state_->inside; });
  }
  ~ViewSlotHold() { Release(); }
  ViewSlotHold(const ViewSlotHold&) = delete;
  ViewSlotHold& operator=(const ViewSlotHold&) = delete;

  // The extraction is inside its callback, so the slot is taken.
  bool Held() const { return held_; }
  void Release() {
    {
      std::lock_guard lock(state_->mutex);
      if (state_->released) return;
      state_->released = true;
      // Put back before the slot is free: a request that waited for it may set its own.
      op_.onExtract.Set(kept_);
    }
    state_->changed.notify_all();
  }

private:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    bool inside = false;
    bool released = false;
  };
  bbs::BBSOperator& op_;
  const bbs::BBSOperator::PlainCallback kept_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
  bool held_ = false;
};

}  // namespace qvl::testing
