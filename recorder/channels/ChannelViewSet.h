#pragma once

#include <string>

#include "recorder/channels/ChannelSearch.h"
#include "recorder/channels/ChannelTabList.h"

class CChannelList;
class CYellowPage;
class ChannelSettings;
struct SearchOptions;

// The seven views and two strips the application keeps over the channel list, with the channel
// tab's search, the rebuild after every change of the list and the row lookup of the list
// control. The filter strip's tabs are added by the filter code (AddFilterTabs).
class ChannelViewSet {
 public:
  ChannelSearch channelView, newView, favoriteView, playView, endView, ignoreView, searchView;
  ChannelTabList ypTabs;
  ChannelTabList filterTabs;

  // Binds the seven views and both strips to the list; `settings` (null: the process-wide
  // view) gives the ended threshold.
  void Attach(CChannelList* list, const ChannelSettings* settings = nullptr);

  // One tab per YP in list order that is enabled and has its tab option, then binds the strip.
  void RebuildYellowPageTabs(const CYellowPage& yellowPages);

  // The channel tab's search: empties the search view; nothing more for an empty text; selector
  // 0 ("（すべてのYP）") searches every YP, selector n only the n-th enabled YP (none when its URL
  // is empty). False when nothing was searched or the expression does not compile.
  bool SearchChannelTab(const std::wstring& text, int ypSelector, const CYellowPage& yellowPages,
                        const SearchOptions& options);

  // After a change of the list: the six fixed views, the tab search again (not remembered in the
  // history), then both strips.
  void RebuildAll(const std::wstring& searchText, int ypSelector, const CYellowPage& yellowPages,
                  const SearchOptions& options);

  // The view a main tab of `kind` shows at `subTab` (0 the whole view, t the strip tab t-1):
  // its row count and the channel index of a row; 0 and -1 for kinds and tabs without rows.
  int GetRowCount(int kind, int subTab) const;
  int RowToChannel(int kind, int subTab, int row) const;

 private:
  const ChannelSearch* FixedView(int kind, int subTab) const;
  const ChannelTabList* Strip(int kind) const;

  CChannelList* list_ = nullptr;
};
