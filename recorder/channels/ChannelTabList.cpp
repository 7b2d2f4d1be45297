/*
 * Keeps tabs as parallel sequences of result views, names and keys, where a key is either a YP URL
 * or a filter index. Position t must mean the same tab in all three, so they change together under
 * the lock. Tabs are added, bound with AttachAll, then refreshed; a refresh appends, so results
 * are cleared before it.
 */
#include "recorder/channels/ChannelTabList.h"

void ChannelTabList::Clear() {
  std::lock_guard guard(lock_);
  searches_.clear();
  names_.clear();
  keys_.clear();
}

void ChannelTabList::ClearYellowPageTabs() { Clear(); }
void ChannelTabList::ClearFilterTabs() { Clear(); }

void ChannelTabList::AddYellowPageTab(const std::wstring& name, const std::wstring& url) {
  std::lock_guard guard(lock_);
  // The new view is unbound and collects nothing until the next AttachAll.
  searches_.emplace_back();
  names_.push_back(name);
  keys_.emplace_back(url);
}

void ChannelTabList::AddFilterTab(const std::wstring& name, int filterIndex) {
  std::lock_guard guard(lock_);
  searches_.emplace_back();
  names_.push_back(name);
  keys_.emplace_back(filterIndex);
}

void ChannelTabList::AttachAll(CChannelList* list) {
  if (!list) return;
  std::lock_guard guard(lock_);
  for (auto& search : searches_) search.Attach(list);
}

int ChannelTabList::GetCount() const {
  std::lock_guard guard(lock_);
  return static_cast<int>(searches_.size());
}

bool ChannelTabList::IsValidIndex(int tab) const {
  std::lock_guard guard(lock_);
  return tab >= 0 && tab < static_cast<int>(searches_.size());
}

bool ChannelTabList::GetTabName(int tab, std::wstring* out) const {
  std::lock_guard guard(lock_);
  // IsValidIndex takes lock_ again on the same thread, so the mutex has to be recursive.
  if (!out || !IsValidIndex(tab)) return false;
  *out = names_[tab];
  return true;
}

bool ChannelTabList::GetTabUrl(int tab, std::wstring* out) const {
  std::lock_guard guard(lock_);
  if (!out || !IsValidIndex(tab)) return false;
  // Null for a filter tab, which then returns false and leaves the output untouched.
  const auto* url = std::get_if<std::wstring>(&keys_[tab]);
  if (!url) return false;
  *out = *url;
  return true;
}

int ChannelTabList::GetTabFilterIndex(int tab) const {
  std::lock_guard guard(lock_);
  if (!IsValidIndex(tab)) return -1;
  const int* index = std::get_if<int>(&keys_[tab]);
  // A YP tab gives -1, just as an invalid index does.
  return index ? *index : -1;
}

int ChannelTabList::GetTabResultCount(int tab) const {
  std::lock_guard guard(lock_);
  return IsValidIndex(tab) ? searches_[tab].GetResultCount() : 0;
}

int ChannelTabList::GetTabResult(int tab, int position) const {
  std::lock_guard guard(lock_);
  return IsValidIndex(tab) ? searches_[tab].GetResult(position) : -1;
}

void ChannelTabList::ClearResults() {
  std::lock_guard guard(lock_);
  for (auto& search : searches_) search.ClearResults();
}

// Both names clear the results of every tab, whatever its key holds.
void ChannelTabList::ClearYellowPageResults() { ClearResults(); }
void ChannelTabList::ClearFilterResults() { ClearResults(); }

void ChannelTabList::RefreshYellowPageTabs() {
  std::lock_guard guard(lock_);
  // One pass for every tab: a pass per tab would cost the list's length times the YPs.
  std::vector<ChannelSearch*> views;
  std::vector<std::wstring> urls;
  for (std::size_t t = 0; t < searches_.size(); ++t) {
    if (const auto* url = std::get_if<std::wstring>(&keys_[t])) {
      // The pointers stay valid because the lock is held and no tab is added or removed before the
      // pass ends.
      views.push_back(&searches_[t]);
      urls.push_back(*url);
    }
  }
  ChannelSearch::CollectByYellowPageUrls(views, urls);
}

void ChannelTabList::RefreshFilterTabs() {
  std::lock_guard guard(lock_);
  // Each filter tab walks the list itself, and tabs keyed by URL are passed over.
  for (std::size_t t = 0; t < searches_.size(); ++t)
    if (const int* index = std::get_if<int>(&keys_[t])) searches_[t].CollectByFilter(*index);
}
