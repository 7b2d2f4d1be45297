#pragma once

#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "recorder/channels/ChannelSearch.h"

class CChannelList;

// A strip of sub-tabs: one view per YP (keyed by the YP URL) or per favourite filter (keyed by
// the filter's index). Tab t is sub-tab t+1 of its main tab. Lock order: the strip, then a view,
// then the channel list.
class ChannelTabList {
 public:
  ChannelTabList() = default;

  std::recursive_mutex& GetMutex() const { return lock_; }

  void ClearYellowPageTabs();
  void ClearFilterTabs();
  // Appends a tab with an empty, unbound view.
  void AddYellowPageTab(const std::wstring& name, const std::wstring& url);
  void AddFilterTab(const std::wstring& name, int filterIndex);
  // Binds every tab's view; a null list changes nothing.
  void AttachAll(CChannelList* list);

  int GetCount() const;
  bool IsValidIndex(int tab) const;
  bool GetTabName(int tab, std::wstring* out) const;
  // YP strip: the tab's URL; false out of range, for a null output or a filter tab.
  bool GetTabUrl(int tab, std::wstring* out) const;
  // Filter strip: the tab's filter index; -1 out of range or for a YP tab.
  int GetTabFilterIndex(int tab) const;
  int GetTabResultCount(int tab) const;  // 0 out of range
  int GetTabResult(int tab, int position) const;  // -1 out of range

  void ClearYellowPageResults();
  void ClearFilterResults();
  void RefreshYellowPageTabs();
  void RefreshFilterTabs();

 private:
  void Clear();
  void ClearResults();

  std::vector<ChannelSearch> searches_;
  std::vector<std::wstring> names_;
  std::vector<std::variant<std::wstring, int>> keys_;
  mutable std::recursive_mutex lock_;
};
