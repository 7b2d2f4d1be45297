#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "board/engine/BBSOperator.h"
#include "board/engine/ResInfo.h"
#include "common/callbacks/BoardCallbacks.h"

// A window's extractions as it asks the engine for them: a request the busy view slot turns away
// waits there; the window becomes the target of the result only as its extraction starts (a
// refused or waiting request leaves the target to the window whose extraction runs), and it reads
// the result of its latest request alone, kept for it, whatever another window or its own
// earlier request leaves after it.
class ExtractRequest {
public:
  using Starter = std::function<bool(bbs::RequestAsker asker)>;

  // Asks with start (an extraction starter of the engine's, given the asker); the window's
  // requests still waiting go, as only its latest counts. False when there is no engine.
  template <typename Handle>
  bool Ask(const void* window, Handle handle, const Starter& start) {
    return AskWith(window, [window, handle = std::move(handle)](gl::BoardCallbacks& callbacks) {
      callbacks.SetExtractTarget(window, handle);
    }, start);
  }
  // The window goes: what it asked for and still waits goes with it.
  void Forget(const void* window);
  // Copies what the latest request found once its extraction has ended; false before, or when
  // it found nothing.
  bool Get(std::vector<bbs::ResInfo>& posts) const;

private:
  bool AskWith(const void* window, std::function<void(gl::BoardCallbacks&)> becomeTarget, const Starter& start);

  // Shared with the engine's worker, which may end an extraction after the window has gone.
  struct State {
    mutable std::mutex mutex;
    int asked = 0;    // the request whose result counts; kAny: the one started last
    int started = 0;  // the request whose extraction started last
    int ended = 0;  // the request whose result posts hold
    std::optional<std::vector<bbs::ResInfo>> posts;
  };
  static constexpr int kAny = -1;
  std::shared_ptr<State> state_ = std::make_shared<State>();
  int requests_ = 0;
};
