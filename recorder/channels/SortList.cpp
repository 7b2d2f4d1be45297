/*
 * Collects entries with two filter indexes, a tag and five texts, sorts them by either index and
 * reads them back by position. A sort can move entries, so a position may name another entry
 * afterwards. Calls that must agree, such as GetCount and the getters, belong under GetMutex(),
 * which is recursive so that the methods can lock it again.
 */
#include "recorder/channels/SortList.h"

#include <algorithm>

void CSortList::Add(int filterIndex, int downloadFilterIndex, int tag,
                    const std::array<const wchar_t*, 5>& texts) {
  // Filled before the lock is taken, so only the append runs under it.
  auto item = std::make_shared<CItem>();
  item->filterIndex = filterIndex;
  item->downloadFilterIndex = downloadFilterIndex;
  item->tag = tag;
  // A wstring can't be built from a null pointer, so one null skips the copying altogether rather
  // than leaving a partial set.
  if (std::none_of(texts.begin(), texts.end(), [](const wchar_t* t) { return t == nullptr; }))
    for (std::size_t k = 0; k < texts.size(); ++k) item->texts[k] = texts[k];
  std::lock_guard guard(lock_);
  items_.push_back(std::move(item));
}

int CSortList::GetCount() const {
  std::lock_guard guard(lock_);
  return static_cast<int>(items_.size());
}

// Takes no lock itself: callers hold lock_ while they call it and while they use the pointer.
const CSortList::CItem* CSortList::At(int i) const {
  return i >= 0 && i < static_cast<int>(items_.size()) ? items_[i].get() : nullptr;
}

int CSortList::GetFilterIndex(int i) const {
  std::lock_guard guard(lock_);
  const CItem* item = At(i);
  return item ? item->filterIndex : -1;
}

int CSortList::GetDownloadFilterIndex(int i) const {
  std::lock_guard guard(lock_);
  const CItem* item = At(i);
  return item ? item->downloadFilterIndex : -1;
}

int CSortList::GetTag(int i) const {
  std::lock_guard guard(lock_);
  const CItem* item = At(i);
  return item ? item->tag : -1;
}

bool CSortList::GetText(int i, int k, std::wstring* out) const {
  std::lock_guard guard(lock_);
  const CItem* item = At(i);
  if (!item || !out || k < 0 || k >= static_cast<int>(item->texts.size())) return false;
  *out = item->texts[k];
  return true;
}

void CSortList::SortByFilterIndex() {
  std::lock_guard guard(lock_);
  // Entries with equal indexes keep their current order, so sorting by the download filter first
  // and then by this one leaves the download filter as the tie-breaker.
  std::stable_sort(items_.begin(), items_.end(),
                   [](const auto& a, const auto& b) { return a->filterIndex < b->filterIndex; });
}

void CSortList::SortByDownloadFilterIndex() {
  std::lock_guard guard(lock_);
  std::stable_sort(items_.begin(), items_.end(), [](const auto& a, const auto& b) {
    return a->downloadFilterIndex < b->downloadFilterIndex;
  });
}
