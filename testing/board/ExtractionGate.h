#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

#include "board/engine/BBSOperator.h"
#include "common/callbacks/BoardCallbacks.h"

namespace qvl::testing {

// Holds the next extraction that ends as it announces its end, so the engine's view slot stays
// taken until Release: whatever another window asks meanwhile meets the busy engine, as it does
// when an extraction window and a hover ask in the same instant.
class ExtractionGate {
public:
  explicit ExtractionGate(gl::BoardCallbacks& hub) : hub_(hub), attach_(hub.attachExtractDone) {
    hub.attachExtractDone = [attach = attach_, state = state_](bbs::BBSOperator::PlainCallback done) {
      if (done) done = [state, done] { state->Pass(); done(); };
      attach(std::move(done));
    };
  }
  ~ExtractionGate() {
    Release();
    hub_.attachExtractDone = attach_;
  }
  ExtractionGate(const ExtractionGate&) = delete;
  ExtractionGate& operator=(const ExtractionGate&) = delete;

  // An extraction has ended and waits to announce it.
  bool Inside() const {
    std::lock_guard lock(state_->mutex);
    return state_->inside;
  }
  void Release() {
    {
      std::lock_guard lock(state_->mutex);
      state_->released = true;
    }
    state_->changed.notify_all();
  }

private:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    bool armed = true, inside = false, released = false;
    void Pass() {
      std::unique_lock lock(mutex);
      if (!armed) return;
      armed = false;
      inside = true;
      changed.wait(lock, [this] { return released; });
    }
  };
  gl::BoardCallbacks& hub_;
  const std::function<void(bbs::BBSOperator::PlainCallback)> attach_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace qvl::testing
