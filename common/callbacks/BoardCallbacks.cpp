#include "common/callbacks/BoardCallbacks.h"

#include "board/engine/CallbackIds.h"

namespace gl {

BoardCallbacks::BoardCallbacks(bbs::BBSOperator* boardOperator, bool player)
    : operator_(boardOperator), singleView_(!player) {
  const auto& ids = player ? bbs::kPlayerCommands : bbs::kBrowserCommands;
  attachResUpdate = [this](bbs::BBSOperator::FlagCallback callback) {
    if (operator_) operator_->onResUpdate.Set(std::move(callback));
  };
  notifyResView = [&ids](const Poster& view, bool scrolled) {
    const int id = scrolled ? ids.resScrolled.id : ids.resUpdated.id;
    if (view && id != 0) view(id);
  };
  attachExtractDone = [this](bbs::BBSOperator::PlainCallback callback) {
    if (operator_) operator_->onExtract.Set(std::move(callback));
  };
  notifyExtractView = [&ids](const Poster& view) {
    if (view) view(ids.extracted.id);
  };
  readExtractResult = [this](std::vector<bbs::ResInfo>& result) {
    return operator_ && operator_->extractResult.Get(result);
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
  if (!resViews_.erase(view)) return;
  if (resViews_.empty()) attachResUpdate({});
}

void BoardCallbacks::BroadcastResUpdate(bool scrolled) {
  std::lock_guard lock(resLock_);
  for (const auto& entry : resViews_) notifyResView(entry.second, scrolled);
}

void BoardCallbacks::SetExtractTarget(View view, Poster poster) {
  if (!view) return;
  std::lock_guard lock(extractLock_);
  extractView_ = view;
  extractPoster_ = std::move(poster);
  extractRequest_ = ++requests_;
  attachExtractDone([this] { BroadcastExtract(); });
}

void BoardCallbacks::ClearExtractTarget(View view) {
  std::lock_guard lock(extractLock_);
  results_.erase(view);
  if (!view || view != extractView_) return;
  attachExtractDone({});
  extractView_ = nullptr;
  extractPoster_ = nullptr;
  extractRequest_ = 0;
}

int BoardCallbacks::StartExtraction(View view, Poster poster, const std::function<bool()>& start) {
  if (!view || !start) return 0;
  // Held while the engine is asked: the extraction cannot end (and be announced) before the
  // target is known, and the one before, which still held the slot, has been announced.
  std::lock_guard lock(extractLock_);
  const View keptView = extractView_;
  Poster keptPoster = extractPoster_;
  const int keptRequest = extractRequest_;
  SetExtractTarget(view, std::move(poster));
  if (start()) return extractRequest_;
  extractView_ = keptView;
  extractPoster_ = std::move(keptPoster);
  extractRequest_ = keptRequest;
  if (!extractView_) attachExtractDone({});
  return 0;
}

bool BoardCallbacks::TakeExtractResult(View view, int request, std::vector<bbs::ResInfo>& result) {
  std::lock_guard lock(extractLock_);
  const auto it = results_.find(view);
  if (it == results_.end()) return false;
  // The view's requests run one after another: a result of another one is an earlier one's.
  const bool own = it->second.request == request && it->second.posts;
  if (own) result = std::move(*it->second.posts);
  results_.erase(it);
  return own;
}

void BoardCallbacks::BroadcastExtract() {
  std::lock_guard lock(extractLock_);
  if (!extractView_) return;
  // Taken now, while the engine still holds the slot: no other extraction has replaced it.
  Result& kept = results_[extractView_];
  kept.request = extractRequest_;
  kept.posts.emplace();
  if (!readExtractResult(*kept.posts)) kept.posts.reset();
  notifyExtractView(extractPoster_);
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
