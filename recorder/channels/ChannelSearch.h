#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

class CChannelList;
class ChannelSettings;
struct SearchOptions;

// The result set of one view of a channel list: indices into the bound list in the order they
// were appended. The view never owns or changes the list; its indices hold until the list changes,
// and the owner rebuilds every view then. The search and the collectors append: callers
// ClearResults() first. Lock order: the view, then the bound list.
class ChannelSearch {
 public:
  ChannelSearch() = default;
  // Copies the results and the binding; the copy has a lock of its own.
  ChannelSearch(const ChannelSearch& other);
  ChannelSearch& operator=(const ChannelSearch& other);

  std::recursive_mutex& GetMutex() const { return lock_; }

  // Where the ended threshold (refresh.drop drop) is read; null, the default, is the
  // process-wide view.
  void SetSettings(const ChannelSettings* settings);

  // False for a null list, and the binding stays.
  bool Attach(CChannelList* list);
  bool IsAttached() const;
  void ClearResults();
  int GetResultCount() const;
  // The channel index at that position; -1 outside the results.
  int GetResult(int position) const;

  // Appends every channel in which the expression `query` is found in a selected field,
  // optionally only channels whose YP URL is exactly `ypUrl`. False when unbound, when the query
  // or the options are missing, or when the expression does not compile (results unchanged).
  bool Search(const wchar_t* ypUrl, const wchar_t* query, const SearchOptions* options);

  // The fixed views by kind.
  enum class Fixed { kNew, kChannels, kFavorites, kPlaying, kEnded, kIgnored };
  // The fixed views; each appends in list order and is false when unbound.
  bool CollectNew();        // live, not ignored, new
  bool CollectChannels();   // live, not ignored, its YP not kept out of the all view
  bool CollectFavorites();  // live, favourite, not kept out of the all-favourites view
  bool CollectPlaying();    // live, not ignored, played by the node
  bool CollectEnded();      // ended, not ignored
  bool CollectIgnored();    // live, ignored, not hidden
  // Live, not ignored, YP URL exactly `ypUrl`; false also for a null URL.
  bool CollectByYellowPageUrl(const wchar_t* ypUrl);
  bool CollectFixed(Fixed view);
  // Each view collects its fixed view (CollectFixed); the views bound to one list are served by
  // one pass over it.
  static void CollectFixedViews(const std::vector<std::pair<ChannelSearch*, Fixed>>& views);
  // views[k] collects as its CollectByYellowPageUrl(urls[k]) would; the views bound to one list
  // are served by one pass over it.
  static void CollectByYellowPageUrls(const std::vector<ChannelSearch*>& views, const std::vector<std::wstring>& urls);
  // Live favourites of filter `filterIndex`: its own channels when it is exclusive for them,
  // else every channel it matched.
  bool CollectByFilter(int filterIndex);

 private:
  template <class Condition>
  bool Collect(Condition&& condition);
  int DropLimit() const;

  std::vector<int> results_;
  CChannelList* list_ = nullptr;
  const ChannelSettings* settings_ = nullptr;
  mutable std::recursive_mutex lock_;
};
