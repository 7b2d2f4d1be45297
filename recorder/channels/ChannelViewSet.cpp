/*
 * Fills the channel views and answers which channel a visible row stands for. Attach comes first,
 * because it stores the list that RebuildYellowPageTabs later binds new tabs to. After the list
 * changes, RebuildAll empties and refills the views, the search and both strips. Row lookups ask
 * FixedView first and turn to Strip only when no fixed view fits the kind and sub-tab.
 */
#include "recorder/channels/ChannelViewSet.h"

#include <utility>
#include <vector>

#include "recorder/channels/MainTabTable.h"
#include "recorder/channels/YellowPage.h"

void ChannelViewSet::Attach(CChannelList* list, const ChannelSettings* settings) {
  list_ = list;
  for (ChannelSearch* view :
       {&channelView, &newView, &favoriteView, &playView, &endView, &ignoreView, &searchView}) {
    view->SetSettings(settings);
    view->Attach(list);
  }
  ypTabs.AttachAll(list);
  filterTabs.AttachAll(list);
}

void ChannelViewSet::RebuildYellowPageTabs(const CYellowPage& yellowPages) {
  // The YP list stays locked for the whole loop, so the count and the index i keep meaning the
  // same entries while name and URL are read.
  std::lock_guard guard(yellowPages.Mutex());
  ypTabs.ClearYellowPageTabs();
  std::wstring name, url;
  for (int i = 0; i < yellowPages.GetCount(); ++i) {
    if (!yellowPages.GetEnabled(i) || !yellowPages.GetTab(i)) continue;
    yellowPages.GetName(i, name);
    yellowPages.GetUrl(i, url);
    ypTabs.AddYellowPageTab(name, url);
  }
  // The tabs just added have unbound views, so the strip is bound again here. Before Attach the
  // stored list is null and they stay unbound.
  ypTabs.AttachAll(list_);
}

bool ChannelViewSet::SearchChannelTab(const std::wstring& text, int ypSelector,
                                      const CYellowPage& yellowPages,
                                      const SearchOptions& options) {
  // Clearing comes before the early returns, so a rejected search shows no rows from the previous
  // one.
  searchView.ClearResults();
  if (text.empty()) return false;
  if (ypSelector <= 0) return searchView.Search(nullptr, text.c_str(), &options);
  // Selector 0 stands for all YPs, so the enabled ones count from 1: selector 2 asks for index 1,
  // the second enabled YP.
  const int yp = yellowPages.FindEnabled(ypSelector - 1);
  std::wstring url;
  if (yp < 0 || !yellowPages.GetUrl(yp, url) || url.empty()) return false;
  return searchView.Search(url.c_str(), text.c_str(), &options);
}

void ChannelViewSet::RebuildAll(const std::wstring& searchText, int ypSelector,
                                const CYellowPage& yellowPages, const SearchOptions& options) {
  using Fixed = ChannelSearch::Fixed;
  const std::vector<std::pair<ChannelSearch*, Fixed>> fixed = {
      {&channelView, Fixed::kChannels}, {&newView, Fixed::kNew},     {&favoriteView, Fixed::kFavorites},
      {&playView, Fixed::kPlaying},     {&endView, Fixed::kEnded}, {&ignoreView, Fixed::kIgnored}};
  for (const auto& [view, kind] : fixed) view->ClearResults();
  ChannelSearch::CollectFixedViews(fixed);
  // The result is ignored on purpose of the flow: with an empty text or a bad expression the
  // search view stays empty and the strips are still refreshed.
  SearchChannelTab(searchText, ypSelector, yellowPages, options);
  ypTabs.ClearYellowPageResults();
  ypTabs.RefreshYellowPageTabs();
  filterTabs.ClearFilterResults();
  filterTabs.RefreshFilterTabs();
}

// Null for a sub-tab other than 0 of the channel and favourite kinds sends the caller on to the
// strip. The other kinds have no strip and ignore the sub-tab.
const ChannelSearch* ChannelViewSet::FixedView(int kind, int subTab) const {
  switch (kind) {
    case MainTabTable::kNew: return &newView;
    case MainTabTable::kChannel: return subTab == 0 ? &channelView : nullptr;
    case MainTabTable::kFavorite: return subTab == 0 ? &favoriteView : nullptr;
    case MainTabTable::kPlay: return &playView;
    case MainTabTable::kEnd: return &endView;
    case MainTabTable::kIgnore: return &ignoreView;
    case MainTabTable::kSearch: return &searchView;
    default: return nullptr;
  }
}

const ChannelTabList* ChannelViewSet::Strip(int kind) const {
  if (kind == MainTabTable::kChannel) return &ypTabs;
  if (kind == MainTabTable::kFavorite) return &filterTabs;
  return nullptr;
}

int ChannelViewSet::GetRowCount(int kind, int subTab) const {
  if (const ChannelSearch* view = FixedView(kind, subTab)) return view->GetResultCount();
  const ChannelTabList* strip = Strip(kind);
  // Sub-tab 0 belongs to the whole view, so strip tabs are shifted by one: sub-tab 3 reads strip
  // tab 2. A negative sub-tab gives 0 rows.
  return strip && subTab > 0 ? strip->GetTabResultCount(subTab - 1) : 0;
}

int ChannelViewSet::RowToChannel(int kind, int subTab, int row) const {
  if (const ChannelSearch* view = FixedView(kind, subTab)) return view->GetResult(row);
  const ChannelTabList* strip = Strip(kind);
  return strip && subTab > 0 ? strip->GetTabResult(subTab - 1, row) : -1;
}
