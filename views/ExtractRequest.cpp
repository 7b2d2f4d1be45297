/*
 * Numbers a window's extraction requests and keeps the result of the one that counts. AskWith
 * hands the engine two callbacks, one for the start and one for the end of an extraction, which
 * write to a state guarded by a mutex; Get compares the numbers there before it copies the posts.
 */
#include "views/ExtractRequest.h"

#include <utility>

#include "views/ViewEnvironment.h"

bool ExtractRequest::AskWith(const void* window, std::function<void(gl::BoardCallbacks&)> becomeTarget,
                             const Starter& start) {
  auto& env = ViewEnvironment::Get();
  if (!env.op || !start) return false;
  env.op->ForgetRequests(window);
  // Numbers start at 1, so 0 in the state means that nothing was asked, started or ended yet.
  const int request = ++requests_;
  {
    // Stored before start is called, as the worker may run the callbacks before start returns.
    std::lock_guard lock(state_->mutex);
    state_->asked = request;
  }
  // The callbacks hold the shared state and not this, so they can still run once the window's
  // object is gone.
  bbs::RequestAsker asker{window,
                          [state = state_, request, callbacks = env.callbacks, becomeTarget = std::move(becomeTarget)] {
                            {
                              std::lock_guard lock(state->mutex);
                              state->started = request;
                            }
                            if (callbacks) becomeTarget(*callbacks);
                          },
                          [state = state_, request](const std::vector<bbs::ResInfo>* found) {
                            std::lock_guard lock(state->mutex);
                            state->ended = request;
                            if (found) {
                              state->posts = *found;
                            } else {
                              state->posts.reset();
                            }
                          }};
  if (start(std::move(asker))) return true;
  // Turned away as it repeats the one running, which is the window's own (its others went
  // above): that one's result is the answer. (Or the engine stops, and nothing comes.)
  std::lock_guard lock(state_->mutex);
  state_->asked = kAny;
  return true;
}

void ExtractRequest::Forget(const void* window) {
  if (auto* op = ViewEnvironment::Get().op) op->ForgetRequests(window);
}

bool ExtractRequest::Get(std::vector<bbs::ResInfo>& posts) const {
  std::lock_guard lock(state_->mutex);
  // With requests 1 and 2 asked, asked is 2: if 1 ends late, ended is 1 and Get returns false
  // until 2 has ended.
  const int wanted = state_->asked == kAny ? state_->started : state_->asked;
  if (!state_->posts || state_->ended == 0 || state_->ended != wanted) return false;
  posts = *state_->posts;
  return true;
}
