/*
 * Passes two board operator events, a thread update and a finished extract, on to the views that
 * asked for them. The operator's slot for an event is filled while at least one view is registered
 * and emptied when the last one leaves. Each event has its own lock, held both for registration
 * and for the broadcast.
 */
#include "common/callbacks/BoardCallbacks.h"

#include "board/engine/CallbackIds.h"

namespace gl {

BoardCallbacks::BoardCallbacks(bbs::BBSOperator* boardOperator, bool player)
    : operator_(boardOperator), singleView_(!player) {
  // The lambdas below keep this reference after the constructor returns, so it must name a table
  // that outlives the object.
  const auto& ids = player ? bbs::kPlayerCommands : bbs::kBrowserCommands;
  attachResUpdate = [this](bbs::BBSOperator::FlagCallback callback) {
    if (operator_) operator_->onResUpdate.Set(std::move(callback));
  };
  notifyResView = [&ids](const Poster& view, bool scrolled) {
    // An id of 0 means this program has no message for that kind of update, so nothing is posted.
    const int id = scrolled ? ids.resScrolled.id : ids.resUpdated.id;
    if (view && id != 0) view(id);
  };
  attachExtractDone = [this](bbs::BBSOperator::PlainCallback callback) {
    if (operator_) operator_->onExtract.Set(std::move(callback));
  };
  notifyExtractView = [&ids](const Poster& view) {
    if (view) view(ids.extracted.id);
  };
}

BoardCallbacks::~BoardCallbacks() {
  // Leave no callback bound to this object in the operator's slots.
  std::scoped_lock lock(resLock_, extractLock_);
  if (!resViews_.empty()) attachResUpdate({});
  if (extractView_) attachExtractDone({});
}

void BoardCallbacks::AddResView(View view, Poster poster) {
  if (!view) return;
  std::lock_guard lock(resLock_);
  if (singleView_) {
    // Clearing first makes the map empty, so the slot is bound again and even the same view gets
    // its new poster. With several views allowed, a repeated add keeps the first poster.
    resViews_.clear();
  } else if (resViews_.count(view)) {
    return;
  }
  if (resViews_.empty()) attachResUpdate([this](bool scrolled) { BroadcastResUpdate(scrolled); });
  resViews_.emplace(view, std::move(poster));
}

void BoardCallbacks::RemoveResView(View view) {
  if (!view) return;
  std::lock_guard lock(resLock_);
  // Removing an unknown view leaves the slot alone.
  if (!resViews_.erase(view)) return;
  if (resViews_.empty()) attachResUpdate({});
}

void BoardCallbacks::BroadcastResUpdate(bool scrolled) {
  std::lock_guard lock(resLock_);
  // Posters run under the lock, so a view is not removed halfway through a broadcast.
  for (const auto& entry : resViews_) notifyResView(entry.second, scrolled);
}

void BoardCallbacks::SetExtractTarget(View view, Poster poster) {
  if (!view) return;
  std::lock_guard lock(extractLock_);
  extractView_ = view;
  extractPoster_ = std::move(poster);
  attachExtractDone([this] { BroadcastExtract(); });
}

void BoardCallbacks::ClearExtractTarget(View view) {
  std::lock_guard lock(extractLock_);
  // After Set(A) and Set(B), a late Clear(A) changes nothing and B stays the target.
  if (!view || view != extractView_) return;
  attachExtractDone({});
  extractView_ = nullptr;
  extractPoster_ = nullptr;
}

void BoardCallbacks::BroadcastExtract() {
  std::lock_guard lock(extractLock_);
  if (extractView_) notifyExtractView(extractPoster_);
}

BoardCallbacks::View BoardCallbacks::ExtractTarget() const {
  std::lock_guard lock(extractLock_);
  return extractView_;
}

std::size_t BoardCallbacks::ViewCount() const {
  std::lock_guard lock(resLock_);
  return resViews_.size();
}

}  // namespace gl
