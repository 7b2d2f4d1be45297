/*
 * Fills and reads result sets of channel indices over a bound list. A search or collector takes
 * the view's lock, reads the ended threshold once, walks the list and appends the index of each
 * channel that passes. The two static batch functions hold the locks of several views together and
 * serve those with the same list and settings in one walk. Results pile up unless ClearResults
 * runs between passes.
 */
#include "recorder/channels/ChannelSearch.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "recorder/channels/ChannelList.h"
#include "recorder/channels/ChannelSettings.h"
#include "recorder/channels/SearchField.h"
#include "recorder/channels/SearchOptions.h"
#include "recorder/channels/TextUtilities.h"

// Only the source is locked, as no other thread can reach an object still under construction.
ChannelSearch::ChannelSearch(const ChannelSearch& other) {
  std::lock_guard guard(other.lock_);
  results_ = other.results_;
  list_ = other.list_;
  settings_ = other.settings_;
}

ChannelSearch& ChannelSearch::operator=(const ChannelSearch& other) {
  if (this == &other) return *this;
  // Taking both locks in one step keeps a = b and b = a on two threads from blocking each other.
  std::scoped_lock guard(lock_, other.lock_);
  results_ = other.results_;
  list_ = other.list_;
  settings_ = other.settings_;
  return *this;
}

void ChannelSearch::SetSettings(const ChannelSettings* settings) {
  std::lock_guard guard(lock_);
  // Only the pointer is kept, so the settings object must outlive its use by this view.
  settings_ = settings;
}

bool ChannelSearch::Attach(CChannelList* list) {
  if (!list) return false;
  std::lock_guard guard(lock_);
  // Results already collected stay, and their indices still refer to the previous list until
  // ClearResults.
  list_ = list;
  return true;
}

bool ChannelSearch::IsAttached() const {
  std::lock_guard guard(lock_);
  return list_ != nullptr;
}

void ChannelSearch::ClearResults() {
  std::lock_guard guard(lock_);
  results_.clear();
}

int ChannelSearch::GetResultCount() const {
  std::lock_guard guard(lock_);
  return static_cast<int>(results_.size());
}

int ChannelSearch::GetResult(int position) const {
  std::lock_guard guard(lock_);
  if (position < 0 || position >= static_cast<int>(results_.size())) return -1;
  return results_[position];
}

// Reads settings_ without locking, so callers hold lock_. The local shared pointer keeps the
// process-wide object alive if another thread replaces it meanwhile.
int ChannelSearch::DropLimit() const {
  if (settings_) return settings_->RefreshDropDrop();
  const auto current = ChannelSettings::Current();
  return current ? current->RefreshDropDrop() : 0;
}

bool ChannelSearch::Search(const wchar_t* ypUrl, const wchar_t* query,
                           const SearchOptions* options) {
  std::lock_guard guard(lock_);
  if (!list_ || !query || !options) return false;
  // Held for the whole loop, so that the count and index i stay valid across the separate getter
  // calls.
  std::lock_guard listGuard(list_->GetMutex());
  const auto pattern = CompileRegexWithOptions(query, options->icase, options->width);
  if (!pattern) return false;
  const int drop = DropLimit();
  std::wstring text;
  for (int i = 0, count = list_->GetCount(); i < count; ++i) {
    if (!options->ignore && list_->GetIgnored(i)) continue;
    // With a threshold of 2, a channel missing twice is still live and one missing three times is
    // skipped, unless ended channels were asked for.
    if (!options->end && list_->GetMissingCount(i) > drop) continue;
    if (ypUrl) {
      list_->GetYellowPageUrl(i, &text);
      if (text != ypUrl) continue;
    }
    for (int n = 0; n < kSearchFieldCount; ++n) {
      if (!options->Field(n)) continue;
      // The buffer still holds the YP URL or the previous field, which must not be matched as this
      // one.
      text.clear();
      GetSearchFieldText(*list_, i, n, &text);
      if (options->width) ToHalfWidth(text);
      if (RegexSearch(*pattern, text)) {
        results_.push_back(i);
        // One matching field is enough; going on could append the same channel twice.
        break;
      }
    }
  }
  // True means the search ran, even if nothing matched.
  return true;
}

// Runs condition(item, live) on each channel while the view's lock is held. The threshold is read
// before the walk, so one pass judges all channels alike.
template <class Condition>
bool ChannelSearch::Collect(Condition&& condition) {
  std::lock_guard guard(lock_);
  if (!list_) return false;
  const int drop = DropLimit();
  // One lock and the fields read in place: the views are rebuilt over the whole list after
  // every refresh.
  list_->ForEachItem([&](int i, const CChannelList::CItem& it) {
    if (condition(it, it.missingCount <= drop)) results_.push_back(i);
  });
  return true;
}

namespace {

using Item = CChannelList::CItem;

// The fixed views' conditions, by the view's kind.
bool InFixedView(ChannelSearch::Fixed view, const Item& it, bool live) {
  // A channel that is both ended and ignored falls in none of these views.
  switch (view) {
    case ChannelSearch::Fixed::kNew: return live && !it.ignored && it.isNew;
    case ChannelSearch::Fixed::kChannels: return live && !it.ignored && !it.ypNoAll;
    // Ignored is not tested here, so an ignored favourite is still listed.
    case ChannelSearch::Fixed::kFavorites: return live && it.favoriteMatched && !it.favoriteNoAll;
    case ChannelSearch::Fixed::kPlaying: return live && !it.ignored && it.playing;
    case ChannelSearch::Fixed::kEnded: return !live && !it.ignored;
    case ChannelSearch::Fixed::kIgnored: return live && it.ignored && !it.ignoreHidden;
  }
  return false;
}

}  // namespace

bool ChannelSearch::CollectFixed(Fixed view) {
  return Collect([view](const Item& it, bool live) { return InFixedView(view, it, live); });
}

bool ChannelSearch::CollectNew() { return CollectFixed(Fixed::kNew); }
bool ChannelSearch::CollectChannels() { return CollectFixed(Fixed::kChannels); }
bool ChannelSearch::CollectFavorites() { return CollectFixed(Fixed::kFavorites); }
bool ChannelSearch::CollectPlaying() { return CollectFixed(Fixed::kPlaying); }
bool ChannelSearch::CollectEnded() { return CollectFixed(Fixed::kEnded); }
bool ChannelSearch::CollectIgnored() { return CollectFixed(Fixed::kIgnored); }

void ChannelSearch::CollectFixedViews(const std::vector<std::pair<ChannelSearch*, Fixed>>& views) {
  std::vector<std::unique_lock<std::recursive_mutex>> locks;
  locks.reserve(views.size());
  const ChannelSearch* shared = nullptr;
  for (const auto& [view, kind] : views) {
    // The locks last until the function returns. The mutex is recursive, so a view may appear
    // twice with different kinds, and CollectFixed below can lock it again.
    locks.emplace_back(view->lock_);
    if (!shared && view->list_) shared = view;
  }
  if (!shared) return;
  std::vector<std::pair<ChannelSearch*, Fixed>> together;
  for (const auto& [view, kind] : views) {
    if (!view->list_) continue;
    // Equal settings pointers mean an equal threshold, which lets a single drop value serve the
    // whole group.
    if (view->list_ == shared->list_ && view->settings_ == shared->settings_) {
      together.emplace_back(view, kind);
    } else {
      view->CollectFixed(kind);
    }
  }
  const int drop = shared->DropLimit();
  shared->list_->ForEachItemReadingAhead(
      [&](int i, const Item& it) {
        const bool live = it.missingCount <= drop;
        // Views are tested independently: a live, new channel that is being played and not ignored
        // goes into both kNew and kPlaying.
        for (const auto& [view, kind] : together)
          if (InFixedView(kind, it, live)) view->results_.push_back(i);
      },
      [](const Item& it, bool near) {
        // Only a cache hint for the field the walk reads first; the results do not depend on it.
        if (!near) __builtin_prefetch(&it.missingCount);
      });
}

bool ChannelSearch::CollectByYellowPageUrl(const wchar_t* ypUrl) {
  if (!ypUrl) return false;
  // Views the caller's text without copying it, which is enough because Collect finishes before
  // this returns.
  const std::wstring_view url(ypUrl);
  return Collect([&](const CChannelList::CItem& it, bool live) { return live && !it.ignored && it.ypUrl == url; });
}

void ChannelSearch::CollectByYellowPageUrls(const std::vector<ChannelSearch*>& views,
                                            const std::vector<std::wstring>& urls) {
  // urls[k] belongs to views[k], so lists of different lengths collect nothing.
  if (views.empty() || views.size() != urls.size()) return;
  std::vector<std::unique_lock<std::recursive_mutex>> locks;
  locks.reserve(views.size());
  const ChannelSearch* shared = nullptr;
  for (ChannelSearch* view : views) {
    locks.emplace_back(view->lock_);
    if (!shared && view->list_) shared = view;
  }
  if (!shared) return;
  // The views bound as the first bound one is (its list, its settings) share one pass; any
  // other collects on its own.
  std::unordered_map<std::wstring_view, std::vector<ChannelSearch*>> byUrl;
  for (std::size_t k = 0; k < views.size(); ++k) {
    if (!views[k]->list_) continue;
    if (views[k]->list_ == shared->list_ && views[k]->settings_ == shared->settings_) {
      // The map's keys point into urls, which outlives it. Views with the same URL share one
      // entry, and each gets the channel.
      byUrl[urls[k]].push_back(views[k]);
    } else {
      views[k]->CollectByYellowPageUrl(urls[k].c_str());
    }
  }
  CChannelList* const list = shared->list_;
  const int drop = shared->DropLimit();
  list->ForEachItem([&](int i, const CChannelList::CItem& it) {
    // Must stay the same test as in CollectByYellowPageUrl, or the shared pass and the single one
    // would differ.
    if (it.missingCount > drop || it.ignored) return;
    const auto found = byUrl.find(it.ypUrl);
    if (found == byUrl.end()) return;
    for (ChannelSearch* view : found->second) view->results_.push_back(i);
  });
}

bool ChannelSearch::CollectByFilter(int filterIndex) {
  const auto has = [filterIndex](const std::vector<std::int32_t>& filters) {
    return std::find(filters.begin(), filters.end(), filterIndex) != filters.end();
  };
  return Collect([&](const CChannelList::CItem& it, bool live) {
    if (!live || !it.favoriteMatched) return false;
    // If filters 2 and 5 are both exclusive for a channel whose filterIndex is 2, it is listed for
    // 2 only, even when matchedFilters also holds 5.
    if (has(it.exclusiveFilters)) return it.filterIndex == filterIndex;
    return has(it.matchedFilters);
  });
}
