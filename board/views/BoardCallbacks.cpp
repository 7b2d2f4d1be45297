/*
 * Routes the engine's two callbacks to windows. Response updates go to each registered view, and
 * finished extractions go to a single target window. The callback is attached when the first view
 * or a target is registered, and detached by installing an empty function when the last view or
 * the target goes. Views and extraction have separate locks, so neither blocks the other.
 */
#include "board/views/BoardCallbacks.h"

#include "board/engine/BBSOperator.h"
#include "board/engine/CallbackIds.h"

namespace gl {

// The player flag picks the command table for both notifications, and the browser alone gets
// single-view mode. The lambdas hold op by reference, so it must outlive this object.
BoardCallbacks::BoardCallbacks(bbs::BBSOperator& op, bool player)
    : BoardCallbacks(
          [&op](std::function<void(bool)> call) { op.onResUpdate.Set(std::move(call)); },
          [player](const qvl::ui::WindowHandle& window, bool scroll) {
            const auto& ids = player ? bbs::kPlayerCommands : bbs::kBrowserCommands;
            const int id = scroll ? ids.resScrolled.id : ids.resUpdated.id;
            // An id of 0 means that the program has no command for this kind of update, so nothing
            // is posted.
            if (id != 0) window.PostCommand(id);
          },
          [&op](std::function<void()> call) { op.onExtract.Set(std::move(call)); },
          [player](const qvl::ui::WindowHandle& window) {
            window.PostCommand((player ? bbs::kPlayerCommands : bbs::kBrowserCommands).extracted.id);
          },
          !player) {}

BoardCallbacks::BoardCallbacks(ResAttach resAttach, ResNotify resNotify, ExtractAttach extractAttach,
                               ExtractNotify extractNotify, bool singleView)
    : resAttach_(std::move(resAttach)),
      resNotify_(std::move(resNotify)),
      singleView_(singleView),
      extractAttach_(std::move(extractAttach)),
      extractNotify_(std::move(extractNotify)) {}

// In single-view mode a new view replaces the old one, even if it is the same view with a new
// handle. Otherwise a view that is already registered keeps its first handle.
void BoardCallbacks::AddResView(const void* view, qvl::ui::WindowHandle window) {
  if (!view) return;
  std::lock_guard lock(viewLock_);
  if (singleView_) {
    views_.clear();
  } else if (views_.count(view)) {
    return;
  }
  // Attaching happens under viewLock_ and before the insertion, so a broadcast from another thread
  // waits for the lock and then finds the new view.
  if (views_.empty()) resAttach_([this](bool scroll) { BroadcastResUpdate(scroll); });
  views_.emplace(view, std::move(window));
}

void BoardCallbacks::RemoveResView(const void* view) {
  if (!view) return;
  std::lock_guard lock(viewLock_);
  // An unknown view returns here, so it does not cause a second detach.
  if (!views_.erase(view)) return;
  if (views_.empty()) resAttach_({});
}

void BoardCallbacks::BroadcastResUpdate(bool scroll) {
  std::lock_guard lock(viewLock_);
  for (const auto& [view, window] : views_) resNotify_(window, scroll);
}

void BoardCallbacks::SetExtractTarget(const void* window, qvl::ui::WindowHandle handle) {
  if (!window) return;
  std::lock_guard lock(extractLock_);
  target_ = window;
  targetHandle_ = std::move(handle);
  // The target is read when the callback fires, not when it is installed, so a call that comes
  // after a clear finds null and posts nothing.
  extractAttach_([this] {
    std::lock_guard inner(extractLock_);
    if (target_) extractNotify_(targetHandle_);
  });
}

void BoardCallbacks::ClearExtractTarget(const void* window) {
  std::lock_guard lock(extractLock_);
  // A window that has already been replaced as target must not detach its successor.
  if (!window || window != target_) return;
  extractAttach_({});
  target_ = nullptr;
  targetHandle_ = {};
}

const void* BoardCallbacks::ExtractTarget() const {
  std::lock_guard lock(extractLock_);
  return target_;
}

std::size_t BoardCallbacks::ViewCount() const {
  std::lock_guard lock(viewLock_);
  return views_.size();
}

}  // namespace gl
