#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <utility>

#include "board/engine/BBSOperator.h"

namespace gl {

// Connects the board operator's post-update and extract-done callbacks to the thread-view
// windows that are alive. A view is a key (the window's address) with the poster of its window:
// the window layer gives a poster that posts to a lifetime-safe handle, so a view that has gone
// never receives anything. Each hub's lock is held for the whole add, remove or broadcast (and
// while the operator's slot is set), so no view is notified once its removal has returned.
class BoardCallbacks {
public:
  using View = const void*;
  using Poster = std::function<void(int commandId)>;

  // The player keeps a set of views and posts its own command ids; the board browser has one
  // view at a time and posts its ids (and nothing for scroll updates).
  explicit BoardCallbacks(bbs::BBSOperator* boardOperator = nullptr, bool player = true);
  ~BoardCallbacks();
  BoardCallbacks(const BoardCallbacks&) = delete;
  BoardCallbacks& operator=(const BoardCallbacks&) = delete;

  // Replaceable steps; the defaults store into the operator's slots and post the program's
  // "Callback" menu commands (the player's 33015 / 33187 and 33164).
  std::function<void(bbs::BBSOperator::FlagCallback)> attachResUpdate;
  std::function<void(const Poster& view, bool scrolled)> notifyResView;
  std::function<void(bbs::BBSOperator::PlainCallback)> attachExtractDone;
  std::function<void(const Poster& view)> notifyExtractView;

  void AddResView(View view, Poster poster);
  void RemoveResView(View view);
  void SetExtractTarget(View view, Poster poster);
  void ClearExtractTarget(View view);

  // Any window handle that posts commands (the window layer's WindowHandle) serves as a poster.
  template <typename Handle>
    requires requires(const Handle& handle) { handle.PostCommand(0); }
  void AddResView(View view, Handle handle) {
    AddResView(view, PosterOf(std::move(handle)));
  }
  template <typename Handle>
    requires requires(const Handle& handle) { handle.PostCommand(0); }
  void SetExtractTarget(View view, Handle handle) {
    SetExtractTarget(view, PosterOf(std::move(handle)));
  }

  // Called by the operator's workers.
  void BroadcastResUpdate(bool scrolled);
  void BroadcastExtract();

  View ExtractTarget() const;
  std::size_t ViewCount() const;

private:
  template <typename Handle>
  static Poster PosterOf(Handle handle) {
    return [handle = std::move(handle)](int commandId) { handle.PostCommand(commandId); };
  }

  bbs::BBSOperator* operator_;
  bool singleView_;
  std::map<View, Poster> resViews_;
  mutable std::recursive_mutex resLock_;
  View extractView_ = nullptr;
  Poster extractPoster_;
  mutable std::recursive_mutex extractLock_;
};

}  // namespace gl
