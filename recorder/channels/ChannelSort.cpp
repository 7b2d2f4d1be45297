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

// As the C library's decimal conversion reads it: blanks, a sign, digits; 0 without digits. A
// text of a few digits alone (a count as YPs write it) is read here.
long long DecimalValue(const std::wstring& text) {
  if (!text.empty() && text.size() <= 18) {
    long long value = 0;
    bool digits = true;
    for (const wchar_t c : text) {
      if (c < L'0' || c > L'9') {
        digits = false;
        break;
      }
      value = value * 10 + (c - L'0');
    }
    if (digits) return value;
  }
  return std::wcstoll(text.c_str(), nullptr, 10);
}

// The filter-order key: the index when the deciding filter sorts, else after everything.
std::int64_t FilterKey(const Item& item, std::int32_t index) {
  return item.filterSort ? index : INT_MAX;
}

// One level of a composite sort: a number or a text (as its collation key) of each channel.
struct Level {
  enum Source { kNumber, kText } source;
  int kind;  // as SortChannels takes it, kSortKindFilter + 100 for the download-filter key
  bool descending;
};

// A key of one channel at one level: a number, or the slice of the key buffer its text's
// collation key fills.
union LevelKey {
  std::int64_t number;
  struct {
    std::uint32_t at, size;
  } text;
};

constexpr int kDownloadFilterLevel = kSortKindFilter + 100;

// What SortChannels does for one key, as levels, most significant first; none for a kind it
// leaves alone.
void AddLevels(int kind, bool descending, std::vector<Level>& levels) {
  switch (kind) {
    case kSortKindYellowPageName:
    case kSortKindYellowPageUrl:
    case kSortKindGenreDetail:
    case kSortKindTrack: levels.push_back({Level::kText, kind, descending}); return;
    case kSortKindFilter:
      // By download filter first, then by filter: the filter decides.
      levels.push_back({Level::kNumber, kSortKindFilter, descending});
      levels.push_back({Level::kNumber, kDownloadFilterLevel, descending});
      return;
    default: break;
  }
  if (kind > kSortKindTrack) return;
  if (kind == CChannelList::kTextUptime || kind == CChannelList::kTextListeners || kind == CChannelList::kTextRelays ||
      kind == CChannelList::kTextBitrate) {
    levels.push_back({Level::kNumber, kind, descending});
  } else if (kind >= 0 && kind < CChannelList::kTextCount) {
    levels.push_back({Level::kText, kind, descending});
  } else {
    levels.push_back({Level::kText, CChannelList::kTextName, false});  // an empty key: by name, ascending
  }
}

std::int64_t NumberOf(const Item& item, int kind) {
  switch (kind) {
    case kSortKindFilter: return FilterKey(item, item.filterIndex);
    case kDownloadFilterLevel: return FilterKey(item, item.downloadFilterIndex);
    case CChannelList::kTextUptime: return item.uptimeMinutes;
    default: return DecimalValue(item.texts[static_cast<std::size_t>(kind)]);
  }
}

void AppendTextKey(const qvl::text::Collator& collator, const Item& item, int kind, std::string& keys) {
  switch (kind) {
    case kSortKindYellowPageName: collator.AppendSortKey(item.ypName, keys); return;
    case kSortKindYellowPageUrl: collator.AppendSortKey(item.ypUrl, keys); return;
    case kSortKindGenreDetail:
      collator.AppendSortKey(item.texts[CChannelList::kTextGenre] + item.texts[CChannelList::kTextDetail], keys);
      return;
    case kSortKindTrack:
      collator.AppendSortKey(
          item.texts[CChannelList::kTextArtist] + item.texts[CChannelList::kTextTitle] + item.texts[CChannelList::kTextAlbum],
          keys);
      return;
    default: collator.AppendSortKey(item.texts[static_cast<std::size_t>(kind)], keys); return;
  }
}

// One stable sort over the levels, most significant first, in one pass; the list is told the
// new order. Keys are worked out before anything moves: a failure leaves the list as it was.
void SortByLevels(CChannelList& list, const Items& items, const std::vector<Level>& levels) {
  const std::size_t width = levels.size();
  const std::size_t count = items.size();
  std::vector<std::uint32_t> order;
  try {
    const qvl::text::Collator collator;
    std::string texts;
    std::vector<LevelKey> keys(count * width);
    // The items are read in turn, each where the merge put it: what the keys read of the items
    // further on is asked for ahead, the texts' characters once their holders are near.
    auto ahead = [&](const Item& item, int stage) {
      for (const Level& level : levels) {
        const bool ownText = level.kind >= 0 && level.kind < CChannelList::kTextCount;
        if (ownText && level.kind != CChannelList::kTextUptime) {
          if (stage == 0) __builtin_prefetch(&item.texts[static_cast<std::size_t>(level.kind)]);
          if (stage == 1) __builtin_prefetch(item.texts[static_cast<std::size_t>(level.kind)].data());
        } else if (stage == 0) {
          __builtin_prefetch(&item.filterIndex);
        }
      }
    };
    for (std::size_t i = 0; i < count; ++i) {
      if (i + 12 < count) ahead(*items[i + 12], 0);
      if (i + 6 < count) ahead(*items[i + 6], 1);
      if (i + 3 < count) ahead(*items[i + 3], 2);
      for (std::size_t l = 0; l < width; ++l) {
        LevelKey& key = keys[i * width + l];
        if (levels[l].source == Level::kNumber) {
          key.number = NumberOf(*items[i], levels[l].kind);
        } else {
          const std::size_t at = texts.size();
          AppendTextKey(collator, *items[i], levels[l].kind, texts);
          key.text = {static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(texts.size() - at)};
        }
      }
    }
    order.resize(count);
    for (std::size_t i = 0; i < count; ++i) order[i] = static_cast<std::uint32_t>(i);
    const std::string_view all(texts);
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
      const LevelKey* ka = &keys[a * width];
      const LevelKey* kb = &keys[b * width];
      for (std::size_t l = 0; l < width; ++l) {
        int c = 0;
        if (levels[l].source == Level::kNumber) {
          c = ka[l].number < kb[l].number ? -1 : (kb[l].number < ka[l].number ? 1 : 0);
        } else {
          c = all.substr(ka[l].text.at, ka[l].text.size).compare(all.substr(kb[l].text.at, kb[l].text.size));
        }
        if (c != 0) return levels[l].descending ? c > 0 : c < 0;
      }
      return false;
    });
  } catch (const std::bad_alloc&) {
    return;
  }
  list.PutInOrder(order);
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
  std::vector<std::pair<int, bool>> keys;
  for (std::size_t k = 0; k < kinds.size(); ++k)
    if (kinds[k] >= 0) keys.emplace_back(kinds[k], descending[k] != 0);
  SortChannelsByKeys(list, keys);
}

void SortChannelsByKeys(CChannelList& list, const std::vector<std::pair<int, bool>>& keys) { list.SortByKeys(keys); }

void CChannelList::SortByKeys(const std::vector<std::pair<int, bool>>& keys) {
  std::lock_guard guard(mutex_);
  if (items_.size() < 2) return;
  // Stable sorts applied one after the other order as one sort by all their keys, the last
  // applied deciding first. A key that a more significant one repeats decides nothing.
  std::vector<Level> levels;
  for (auto k = keys.rbegin(); k != keys.rend(); ++k) {
    std::vector<Level> added;
    AddLevels(k->first, k->second, added);
    for (const Level& level : added) {
      const bool repeated = std::any_of(levels.begin(), levels.end(), [&](const Level& l) { return l.kind == level.kind; });
      if (!repeated) levels.push_back(level);
    }
  }
  if (levels.empty()) return;
  SortByLevels(*this, items_, levels);
}
