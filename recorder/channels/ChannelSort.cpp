// The stable sorts of the channel list and their keys. Each key is computed once per channel per
// sort (text keys as collation sort keys), before anything moves, so a failure while building
// them leaves the list as it was.

#include "recorder/channels/ChannelSort.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cwchar>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/text/Collation.h"
#include "recorder/channels/ChannelList.h"

namespace {

using Item = CChannelList::CItem;
using Items = std::vector<std::shared_ptr<const Item>>;

// Descending compares the other way round, so equal keys keep their order in both directions.
template <class KeyOf>
void StableSortByKey(Items& items, bool descending, KeyOf&& keyOf) {
  using Key = decltype(keyOf(*items.front()));
  std::vector<std::pair<Key, std::shared_ptr<const Item>>> keyed;
  try {
    keyed.reserve(items.size());
    for (const auto& item : items) keyed.emplace_back(keyOf(*item), item);
    std::stable_sort(keyed.begin(), keyed.end(), [descending](const auto& a, const auto& b) {
      return descending ? b.first < a.first : a.first < b.first;
    });
  } catch (const std::bad_alloc&) {
    return;
  }
  for (std::size_t i = 0; i < items.size(); ++i) items[i] = std::move(keyed[i].second);
}

template <class TextOf>
void SortByText(Items& items, bool descending, TextOf&& textOf) {
  const qvl::text::Collator collator;
  StableSortByKey(items, descending, [&](const Item& item) { return collator.SortKey(textOf(item)); });
}

// As the C library's decimal conversion reads it: blanks, a sign, digits; 0 without digits.
long long DecimalValue(const std::wstring& text) { return std::wcstoll(text.c_str(), nullptr, 10); }

// The filter-order key: the index when the deciding filter sorts, else after everything.
std::int64_t FilterKey(const Item& item, std::int32_t index) {
  return item.filterSort ? index : INT_MAX;
}

}  // namespace

void CChannelList::SortByField(int kind, bool descending) {
  std::lock_guard guard(mutex_);
  if (items_.empty()) return;
  ++textsVersion_;  // the items change places
  if (kind == kTextUptime) {
    StableSortByKey(items_, descending, [](const Item& item) { return item.uptimeMinutes; });
  } else if (kind == kTextListeners || kind == kTextRelays || kind == kTextBitrate) {
    StableSortByKey(items_, descending,
                    [kind](const Item& item) { return DecimalValue(item.texts[kind]); });
  } else if (kind >= 0 && kind < kTextCount) {
    SortByText(items_, descending, [kind](const Item& item) { return item.texts[kind]; });
  } else {
    // An empty sort key: by name, ascending whatever was asked.
    SortByText(items_, false, [](const Item& item) { return item.texts[kTextName]; });
  }
}

void CChannelList::SortByYellowPageName(bool descending) {
  std::lock_guard guard(mutex_);
  if (items_.empty()) return;
  ++textsVersion_;  // the items change places
  SortByText(items_, descending, [](const Item& item) { return item.ypName; });
}

void CChannelList::SortByYellowPageUrl(bool descending) {
  std::lock_guard guard(mutex_);
  if (items_.empty()) return;
  ++textsVersion_;  // the items change places
  SortByText(items_, descending, [](const Item& item) { return item.ypUrl; });
}

void CChannelList::SortByFilter(bool descending) {
  std::lock_guard guard(mutex_);
  if (items_.empty()) return;
  ++textsVersion_;  // the items change places
  StableSortByKey(items_, descending,
                  [](const Item& item) { return FilterKey(item, item.downloadFilterIndex); });
  StableSortByKey(items_, descending,
                  [](const Item& item) { return FilterKey(item, item.filterIndex); });
}

void CChannelList::SortByGenreDetail(bool descending) {
  std::lock_guard guard(mutex_);
  if (items_.empty()) return;
  ++textsVersion_;  // the items change places
  SortByText(items_, descending,
             [](const Item& item) { return item.texts[kTextGenre] + item.texts[kTextDetail]; });
}

void CChannelList::SortByTrack(bool descending) {
  std::lock_guard guard(mutex_);
  if (items_.empty()) return;
  ++textsVersion_;  // the items change places
  SortByText(items_, descending, [](const Item& item) {
    return item.texts[kTextArtist] + item.texts[kTextTitle] + item.texts[kTextAlbum];
  });
}

void SortChannels(CChannelList& list, int kind, bool descending) {
  std::lock_guard guard(list.GetMutex());
  if (list.GetCount() < 2) return;
  switch (kind) {
    case kSortKindYellowPageName: list.SortByYellowPageName(descending); break;
    case kSortKindYellowPageUrl: list.SortByYellowPageUrl(descending); break;
    case kSortKindFilter: list.SortByFilter(descending); break;
    case kSortKindGenreDetail: list.SortByGenreDetail(descending); break;
    case kSortKindTrack: list.SortByTrack(descending); break;
    default:
      if (kind < kSortKindYellowPageName) list.SortByField(kind, descending);
      break;
  }
}

void ApplySortKeys(CChannelList& list, const std::array<int, 3>& kinds,
                   const std::array<int, 3>& descending) {
  std::lock_guard guard(list.GetMutex());
  for (std::size_t k = 0; k < kinds.size(); ++k)
    if (kinds[k] >= 0) SortChannels(list, kinds[k], descending[k] != 0);
}
