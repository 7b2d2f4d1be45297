/*
 * Fills a tab strip from the filter list while holding the list's lock throughout, so the indexes
 * stored as tab keys and the names shown come from the same state of the list.
 */
#include "recorder/filters/FilterTabs.h"

#include <mutex>
#include <string>

#include "recorder/channels/ChannelTabList.h"
#include "recorder/filters/ReserveList.h"

void RebuildFilterTabs(ChannelTabList& filterTabs, const CReserveList& filters, CChannelList* list) {
  std::lock_guard guard(filters.GetMutex());
  filterTabs.ClearFilterTabs();
  std::wstring name;
  for (int i = 0; i < filters.GetCount(); ++i) {
    if (!filters.GetEnabled(i) || !filters.GetFavorite(i) || filters.GetIgnore(i) ||
        filters.GetFavoriteNoTab(i))
      continue;
    filters.GetName(i, &name);
    filterTabs.AddFilterTab(name, i);
  }
  filterTabs.AttachAll(list);
}
