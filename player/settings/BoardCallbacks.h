#pragma once

#include <functional>
#include <map>
#include <mutex>

#include "board/engine/BBSOperator.h"

namespace gl {

// Connects the board operator's post-update and extract-done callbacks to the thread-view
// windows that are alive. A view is a key (the window's address) with the poster of its window:
// the window layer gives a poster that posts to a lifetime-safe handle, so a view that has gone
// never receives anything. Each hub's lock is held for the whole add, remove or broadcast, so no
// view is notified once its removal has returned.
class BoardCallbacks {
public:
  using View = const void*;
  using Poster = std::function<void(int commandId)>;

  explicit BoardCallbacks(bbs::BBSOperator* boardOperator = nullptr);
  ~BoardCallbacks();
  BoardCallbacks(const BoardCallbacks&) = delete;
  BoardCallbacks& operator=(const BoardCallbacks&) = delete;

  // Replaceable steps; the defaults store into the operator's slots and post the "Callback"
  // menu commands 33015 / 33187 and 33164.
  std::function<void(bbs::BBSOperator::FlagCallback)> attachResUpdate;
  std::function<void(View, bool scrolled)> notifyResView;
  std::function<void(bbs::BBSOperator::PlainCallback)> attachExtractDone;
  std::function<void(View)> notifyExtractView;

  void AddResView(View view, Poster poster);
  void RemoveResView(View view);
  void SetExtractView(View view, Poster poster);
  void ClearExtractView(View view);

  // Called by the operator's workers.
  void BroadcastRes(bool scrolled);
  void BroadcastExtract();

  std::size_t ResViewCount() const;

private:
  void PostTo(View view, int commandId) const;

  bbs::BBSOperator* operator_;
  std::map<View, Poster> resViews_;
  mutable std::recursive_mutex resLock_;
  View extractView_ = nullptr;
  Poster extractPoster_;
  mutable std::recursive_mutex extractLock_;
};

}  // namespace gl
