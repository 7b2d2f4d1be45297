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
#include <string_view>
#include <utility>
#include <vector>

#include "platform/text/Collation.h"
#include "recorder/channels/ChannelList.h"

namespace {

using Item = CChannelList::CItem;
using Items = std::vector<std::shared_ptr<const Item>>;

// Descending compares the other way round, so equal keys keep their order in both directions.
// The list is told the new order: the merge's index moves with it.
template <class KeyOf>
void StableSortByKey(CChannelList& list, const Items& items, bool descending, KeyOf&& keyOf) {
  using Key = decltype(keyOf(*items.front()));
  std::vector<std::uint32_t> order;
  try {
    std::vector<std::pair<Key, std::uint32_t>> keyed;
    keyed.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) keyed.emplace_back(keyOf(*items[i]), static_cast<std::uint32_t>(i));
    std::stable_sort(keyed.begin(), keyed.end(), [descending](const auto& a, const auto& b) {
      return descending ? b.first < a.first : a.first < b.first;
    });
    order.reserve(keyed.size());
    for (const auto& k : keyed) order.push_back(k.second);
  } catch (const std::bad_alloc&) {
    return;
  }
  list.PutInOrder(order);
}

// The collation keys of every channel's text in one buffer, each key a slice of it: no
// allocation per channel, and the keys compare as the texts do.
template <class TextOf>
void SortByText(CChannelList& list, const Items& items, bool descending, TextOf&& textOf) {
  struct Slice {
    const std::string* keys;
    std::uint32_t at, size;
    bool operator<(const Slice& other) const {
      return std::string_view(keys->data() + at, size) < std::string_view(other.keys->data() + other.at, other.size);
    }
  };
  const qvl::text::Collator collator;
  std::string keys;
  std::vector<Slice> slices;
  try {
    slices.reserve(items.size());
    for (const auto& item : items) {
      const std::size_t at = keys.size();
      collator.AppendSortKey(textOf(*item), keys);
      slices.push_back({&keys, static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(keys.size() - at)});
    }
  } catch (const std::bad_alloc&) {
    return;
  }
  // StableSortByKey asks for the keys in item order, once each.
  std::size_t next = 0;
  StableSortByKey(list, items, descending, [&](const Item&) { return slices[next++]; });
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
  if (kind == kTextUptime) {
    StableSortByKey(*this, items_, descending, [](const Item& item) { return item.uptimeMinutes; });
  } else if (kind == kTextListeners || kind == kTextRelays || kind == kTextBitrate) {
    StableSortByKey(*this, items_, descending,
                    [kind](const Item& item) { return DecimalValue(item.texts[kind]); });
  } else if (kind >= 0 && kind < kTextCount) {
    SortByText(*this, items_, descending, [kind](const Item& item) -> const std::wstring& { return item.texts[kind]; });
  } else {
    // An empty sort key: by name, ascending whatever was asked.
    SortByText(*this, items_, false, [](const Item& item) -> const std::wstring& { return item.texts[kTextName]; });
  }
}

void CChannelList::SortByYellowPageName(bool descending) {
  std::lock_guard guard(mutex_);
  if (items_.empty()) return;
  SortByText(*this, items_, descending, [](const Item& item) -> const std::wstring& { return item.ypName; });
}

void CChannelList::SortByYellowPageUrl(bool descending) {
  std::lock_guard guard(mutex_);
  if (items_.empty()) return;
  SortByText(*this, items_, descending, [](const Item& item) -> const std::wstring& { return item.ypUrl; });
}

void CChannelList::SortByFilter(bool descending) {
  std::lock_guard guard(mutex_);
  if (items_.empty()) return;
  StableSortByKey(*this, items_, descending,
                  [](const Item& item) { return FilterKey(item, item.downloadFilterIndex); });
  StableSortByKey(*this, items_, descending,
                  [](const Item& item) { return FilterKey(item, item.filterIndex); });
}

void CChannelList::SortByGenreDetail(bool descending) {
  std::lock_guard guard(mutex_);
  if (items_.empty()) return;
  SortByText(*this, items_, descending,
             [](const Item& item) { return item.texts[kTextGenre] + item.texts[kTextDetail]; });
}

void CChannelList::SortByTrack(bool descending) {
  std::lock_guard guard(mutex_);
  if (items_.empty()) return;
  SortByText(*this, items_, descending, [](const Item& item) {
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
