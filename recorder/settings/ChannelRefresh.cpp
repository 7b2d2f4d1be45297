/*
 * Merges a fetched channel index into a list, then filters and sorts that list. The two update
 * methods differ in the state pass they run, and both finish in SortAsSet. That method picks one
 * of two sources of sort keys, the sort-menu entry or the columns, turns them into pairs of target
 * and descending flag, and hands them to SortChannelsByKeys. The methods keep nothing between
 * calls; all state is in the lists and settings passed in.
 */
#include "recorder/settings/ChannelRefresh.h"

#include <array>
#include <utility>
#include <vector>

#include "recorder/channels/ChannelList.h"
#include "recorder/channels/ChannelSort.h"
#include "recorder/filters/ChannelStatePass.h"
#include "recorder/settings/RecorderSettings.h"

namespace qvl::settings {

bool CChannelRefresh::MergeYellowPage(CChannelList& list, const RecorderSettings& s, int yp, const std::wstring& body) {
  std::wstring name, url;
  s.yellowPages.GetName(yp, name);
  s.yellowPages.GetUrl(yp, url);
  // A YP's own colour counts only while its enable flag is set; otherwise the list's default
  // colour is used.
  const qvl::COLORREF text =
      s.yellowPages.GetTextColorEnabled(yp) ? s.yellowPages.GetTextColor(yp) : s.Value(&RecorderSettings::listDefaultText);
  const qvl::COLORREF bg =
      s.yellowPages.GetBgColorEnabled(yp) ? s.yellowPages.GetBgColor(yp) : s.Value(&RecorderSettings::listDefaultBg);
  return list.UpdateFromIndexText(name.c_str(), url.c_str(), s.yellowPages.GetNoAllList(yp), text, bg, body.c_str(),
                                  s.Value(&RecorderSettings::refreshDropDelete));
}

int CChannelRefresh::UpdateChannelState(CChannelList& channels, CChannelList& downloads, const RecorderSettings& s,
                                        bool clearNew) {
  const int downloadRows = ApplyChannelState(channels, downloads, s.filters, clearNew);
  // Sorted after the state pass, so that the order reflects the items as the pass left them.
  SortAsSet(channels, s);
  return downloadRows;
}

int CChannelRefresh::UpdateRefreshedList(CChannelList& refreshed, CChannelList& downloads, const RecorderSettings& s,
                                         bool clearNew) {
  const int downloadRows = ApplyChannelStateInPlace(refreshed, downloads, s.filters, clearNew);
  SortAsSet(refreshed, s);
  return downloadRows;
}

void CChannelRefresh::SortAsSet(CChannelList& channels, const RecorderSettings& s) {
  // The window's sort menu and column headers set these meanwhile.
  bool menuSort = false;
  int menuEntry = 0;
  std::array<int, 3> targets{}, greater{};
  {
    // The values are copied under one lock so that they belong together, and the lock is released
    // before the sort runs.
    const auto lock = s.LockValues();
    menuSort = s.sortEnable != 0;
    menuEntry = s.sortIndex;
    targets = s.listSortTarget;
    greater = s.listSortGreater;
  }
  if (menuSort) {
    ApplyMenuSort(channels, s, menuEntry);
    return;
  }
  std::vector<std::pair<int, bool>> applied;
  for (int k = 0; k < 3; ++k) {
    ColumnFormat column;
    // A sort target that matches no column adds no keys.
    if (!s.columnFormat.GetColumn(targets[k], column)) continue;
    const SortKeys keys = column.sortKeys;
    for (int j = 0; j < 3; ++j) {
      if (keys.target[j] < 0) continue;
      bool descending = keys.greater[j] != 0;
      // The window's direction flips only keys marked as toggling: greater 1 with toggle 1 and the
      // window's flag set becomes ascending, while with toggle 0 it stays descending.
      if (keys.toggle[j] && greater[k]) descending = !descending;
      applied.emplace_back(keys.target[j], descending);
    }
  }
  SortChannelsByKeys(channels, applied);
}

void CChannelRefresh::ApplyMenuSort(CChannelList& channels, const RecorderSettings& s, int entry) {
  MenuSortItem item;
  // An entry that cannot be fetched leaves the order as it was.
  if (!s.sortMenu.GetEnabledAt(entry, item)) return;
  std::vector<std::pair<int, bool>> applied;
  for (int k = 0; k < 3; ++k) {
    // An entry's "greater" flag asks for ascending order.
    bool effective = item.descending[k] != 0;
    // A stored flag of 1 gives a descending flag of false; with the key's toggle and sortToggle
    // both on, that becomes true.
    if (item.toggle[k] && s.Value(&RecorderSettings::sortToggle)) effective = !effective;
    applied.emplace_back(item.targets[k], !effective);
  }
  SortChannelsByKeys(channels, applied);
}

}  // namespace qvl::settings
