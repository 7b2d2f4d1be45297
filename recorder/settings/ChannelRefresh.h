#pragma once

#include <string>

class CChannelList;

namespace qvl::settings {

class RecorderSettings;

// The steps of a channel-list refresh that follow the fetch of each YP, as the refresh thread
// runs them: each body merged into the refresh's copy, then, once the copy is published, the
// channel state pass and the sort the settings ask for.
class CChannelRefresh {
 public:
  // YP yp's body merged into list with that YP's name, URL, colours and all-list flag and the
  // keep count of the settings; false when nothing was merged.
  static bool MergeYellowPage(CChannelList& list, const RecorderSettings& settings, int yp, const std::wstring& body);
  // The filter pass over channels (the download rows brought up to date) and then the sort:
  // the sort-menu entry when the sort menu is on, else the current columns' keys. The download
  // rows' count.
  static int UpdateChannelState(CChannelList& channels, CChannelList& downloads, const RecorderSettings& settings,
                                bool clearNew);
  // The same for a refresh's own copy before it is published: its items are written in place.
  static int UpdateRefreshedList(CChannelList& refreshed, CChannelList& downloads, const RecorderSettings& settings,
                                 bool clearNew);
  // The sort of the settings alone.
  static void SortAsSet(CChannelList& channels, const RecorderSettings& settings);
  // The three keys of sort-menu entry (among the offered ones), in stored order.
  static void ApplyMenuSort(CChannelList& channels, const RecorderSettings& settings, int entry);
};

}  // namespace qvl::settings
