/*
 * Passes the board operator's events on to view windows as posted command ids. The operator's slot
 * is filled while a view is registered and emptied when the last one leaves. An event enters
 * through a Broadcast method, goes through the replaceable notify step and ends in the view's
 * poster.
 */
#include "player/settings/BoardCallbacks.h"

namespace gl {

BoardCallbacks::BoardCallbacks(bbs::BBSOperator* boardOperator) : operator_(boardOperator) {
  attachResUpdate = [this](bbs::BBSOperator::FlagCallback callback) {
    if (operator_) operator_->onResUpdate.Set(std::move(callback));
  };
  notifyResView = [this](View view, bool scrolled) {
    PostTo(view, scrolled ? bbs::kPlayerCommands.resScrolled.id : bbs::kPlayerCommands.resUpdated.id);
  };
  attachExtractDone = [this](bbs::BBSOperator::PlainCallback callback) {
    if (operator_) operator_->onExtract.Set(std::move(callback));
  };
  notifyExtractView = [this](View view) {
    std::lock_guard lock(extractLock_);
    if (view && view == extractView_ && extractPoster_) extractPoster_(bbs::kPlayerCommands.extracted.id);
  };
}

BoardCallbacks::~BoardCallbacks() {
  // Leave no callback bound to this object in the operator's slots.
  std::scoped_lock lock(resLock_, extractLock_);
  // Detaches only what is still attached.
  if (!resViews_.empty()) attachResUpdate({});
  if (extractView_) attachExtractDone({});
}

void BoardCallbacks::PostTo(View view, int commandId) const {
  // BroadcastRes already holds this lock when it gets here through notifyResView, so the mutex has
  // to be recursive.
  std::lock_guard lock(resLock_);
  auto it = resViews_.find(view);
  if (view && it != resViews_.end() && it->second) it->second(commandId);
}

void BoardCallbacks::AddResView(View view, Poster poster) {
  std::lock_guard lock(resLock_);
  // A view added twice keeps its first poster.
  if (resViews_.count(view)) return;
  if (resViews_.empty()) attachResUpdate([this](bool scrolled) { BroadcastRes(scrolled); });
  resViews_.emplace(view, std::move(poster));
}

void BoardCallbacks::RemoveResView(View view) {
  std::lock_guard lock(resLock_);
  // Removing an unknown view ends here and does not touch the operator's slot.
  if (!resViews_.erase(view)) return;
  if (resViews_.empty()) attachResUpdate({});
}

void BoardCallbacks::BroadcastRes(bool scrolled) {
  std::lock_guard lock(resLock_);
  for (const auto& entry : resViews_) notifyResView(entry.first, scrolled);
}

void BoardCallbacks::SetExtractView(View view, Poster poster) {
  if (!view) return;
  std::lock_guard lock(extractLock_);
  // There is one extract view at a time; a new one replaces the old.
  extractView_ = view;
  extractPoster_ = std::move(poster);
  attachExtractDone([this] { BroadcastExtract(); });
}

void BoardCallbacks::ClearExtractView(View view) {
  std::lock_guard lock(extractLock_);
  // A view that has since been replaced cannot detach its successor.
  if (!view || view != extractView_) return;
  attachExtractDone({});
  extractView_ = nullptr;
  extractPoster_ = nullptr;
}

void BoardCallbacks::BroadcastExtract() {
  std::lock_guard lock(extractLock_);
  notifyExtractView(extractView_);
}

std::size_t BoardCallbacks::ResViewCount() const {
  std::lock_guard lock(resLock_);
  return resViews_.size();
}

}  // namespace gl
