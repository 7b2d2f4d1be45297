// The YP index side of CChannelList: the line parser, the entity decoder and the per-YP merge.

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "recorder/channels/ChannelList.h"
#include "recorder/channels/ChannelSettings.h"

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

constexpr int kMaxSeparators = CChannelList::kTextCount;
constexpr int kKeepForever = 999;
constexpr wchar_t kZeroId[] = L"00000000000000000000000000000000";
// Spare items taken at a time (a new one when there are none), and the most kept: about the largest lists' worth.
constexpr std::size_t kSpareBatch = 256;
constexpr std::size_t kMaxSpareItems = 16384;

bool IsLineEnd(wchar_t c) { return c == L'\r' || c == L'\n'; }

// Channels are matched by name and ID together.
std::size_t HashNameId(const std::wstring& name, const std::wstring& id) {
  std::hash<std::wstring> h;
  return h(name) * 31 + h(id);
}

std::size_t HashUrl(std::wstring_view url) { return std::hash<std::wstring_view>{}(url); }

// Replaces every occurrence of entity by c. Searching on from the replaced character gives the
// same text as searching again from the start: only "&amp;" yields a character ("&") that can
// begin a new occurrence, and only right where it stands.
void ReplaceAll(std::wstring& text, std::wstring_view entity, wchar_t c) {
  std::size_t p = text.find(entity);
  while (p != std::wstring::npos) {
    text.replace(p, entity.size(), 1, c);
    p = text.find(entity, c == L'&' ? p : p + 1);
  }
}

// Items no list holds any more, process-wide: the refresh releases a list's old items on one
// list and refills them on the next refresh's copy.
struct SpareItemStore {
  std::mutex mutex;
  std::vector<std::shared_ptr<const CChannelList::CItem>> items;
  std::atomic<bool> enabled{true};
};

SpareItemStore& SpareItemsOfProcess() {
  static SpareItemStore* store = new SpareItemStore;  // never destroyed: lists may outlive statics
  return *store;
}

}  // namespace

void CChannelList::SetItemReuse(bool on) {
  SpareItemStore& store = SpareItemsOfProcess();
  store.enabled = on;
  if (!on) {
    std::lock_guard<std::mutex> g(store.mutex);
    store.items.clear();
  }
}

void CChannelList::KeepSpareItems(std::vector<ItemPtr>& released) {
  SpareItemStore& store = SpareItemsOfProcess();
  if (released.empty() || !store.enabled) return;
  std::lock_guard<std::mutex> g(store.mutex);
  try {
    for (ItemPtr& p : released) {
      if (store.items.size() >= kMaxSpareItems) break;
      // Only this list holds it: no one else can reach it again.
      if (p && p.use_count() == 1) {
        std::atomic_thread_fence(std::memory_order_acquire);  // after the other holders' last reads
        store.items.push_back(std::move(p));
      }
    }
  } catch (const std::bad_alloc&) {
    // The rest is simply freed.
  }
}

void CChannelList::TakeSpareItems(std::vector<ItemPtr>& out, std::size_t n) {
  SpareItemStore& store = SpareItemsOfProcess();
  if (store.enabled) {
    std::lock_guard<std::mutex> g(store.mutex);
    while (n > 0 && !store.items.empty()) {
      out.push_back(std::move(store.items.back()));
      store.items.pop_back();
      --n;
    }
  }
  if (out.empty()) out.push_back(std::make_shared<CItem>());
}

// Positions of the items by hash of name and ID, with the items they were taken from: valid
// while the list holds the very same items in the same places and no name or ID was written
// in place since. The positions sit in one flat open-addressed table, so a list copy that
// merges next copies one array rather than a node per channel.
struct CChannelList::NameIdIndex {
  static constexpr std::size_t kEmpty = SIZE_MAX;
  struct Slot {
    std::size_t hash = 0;
    std::size_t position = kEmpty;
  };
  std::vector<Slot> slots;  // a power of two in size, at most half full
  std::size_t used = 0;
  std::vector<std::weak_ptr<const CItem>> items;  // weak: keeps the addresses from being reused
  std::vector<std::size_t> ypHashes;               // hash of each position's YP URL
  std::uint64_t textsVersion = 0;

  explicit NameIdIndex(std::size_t expected) {
    std::size_t size = 16;
    while (size < expected * 2) size *= 2;
    slots.resize(size);
    items.reserve(expected);
    ypHashes.reserve(expected);
  }
  bool IsFor(const std::vector<ItemPtr>& current, std::uint64_t version) const {
    if (textsVersion != version || items.size() != current.size()) return false;
    for (std::size_t j = 0; j < current.size(); ++j)
      if (items[j].owner_before(current[j]) || current[j].owner_before(items[j])) return false;
    return true;
  }
  void Add(std::size_t hash, std::size_t ypHash, const ItemPtr& item) {
    if ((used + 1) * 2 > slots.size()) Grow();
    Place(hash, items.size());
    items.push_back(item);
    ypHashes.push_back(ypHash);
  }
  // Calls f with every position stored under hash.
  template <class F>
  void ForEach(std::size_t hash, F&& f) const {
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = Home(hash, mask); slots[i].position != kEmpty; i = (i + 1) & mask)
      if (slots[i].hash == hash) f(slots[i].position);
  }

 private:
  static std::size_t Home(std::size_t hash, std::size_t mask) {
    return (hash ^ (hash >> 29) ^ (hash >> 47)) & mask;
  }
  void Place(std::size_t hash, std::size_t position) {
    const std::size_t mask = slots.size() - 1;
    std::size_t i = Home(hash, mask);
    while (slots[i].position != kEmpty) i = (i + 1) & mask;
    slots[i] = {hash, position};
    ++used;
  }
  void Grow() {
    std::vector<Slot> old(slots.size() * 2);
    old.swap(slots);
    used = 0;
    for (const Slot& slot : old)
      if (slot.position != kEmpty) Place(slot.hash, slot.position);
  }
};

int CChannelList::ParseIndexLine(Texts* texts, std::wstring_view body, std::size_t* pos) const {
  if (!texts || !pos) return 0;
  Guard g(mutex_);
  const std::size_t len = body.size();
  if (*pos >= len) return 0;
  int separators = 0;
  int slot = 0;
  std::size_t start = *pos;
  // Only the first twenty fields have a slot; later text of the line is dropped.
  auto store = [&](std::size_t end) {
    if (slot < kTextCount) (*texts)[static_cast<std::size_t>(slot)].assign(body.substr(start, end - start));
    ++slot;
  };
  bool afterLt = false;
  for (std::size_t p = *pos; p < len; ++p) {
    wchar_t c = body[p];
    if (c == L'<') {
      afterLt = true;
    } else if (c == L'>' && afterLt) {
      afterLt = false;
      if (separators < kMaxSeparators) {
        store(p - 1);
        ++separators;
        start = p + 1;
      }
    } else if (IsLineEnd(c)) {
      store(p);
      while (p < len && IsLineEnd(body[p])) ++p;
      *pos = p;
      return separators;
    } else {
      afterLt = false;
    }
  }
  store(len);
  *pos = len;
  return separators;
}

bool CChannelList::DecodeEntities(std::wstring* text) const {
  if (!text) return false;
  Guard g(mutex_);
  try {
    ReplaceAll(*text, L"&amp;", L'&');
    ReplaceAll(*text, L"&lt;", L'<');
    ReplaceAll(*text, L"&gt;", L'>');
    ReplaceAll(*text, L"&quot;", L'"');
    ReplaceAll(*text, L"&#039;", L'\'');
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool CChannelList::UpdateFromIndexText(const wchar_t* ypName, const wchar_t* ypUrl, bool ypNoAll,
                                       qvl::COLORREF ypTextColor, qvl::COLORREF ypBgColor,
                                       const wchar_t* body, int keepCount,
                                       const ChannelSettings* settings) {
  Guard g(mutex_);
  if (!ypName || !ypUrl || !body) return false;
  std::shared_ptr<const ChannelSettings> current;
  if (!settings) {
    current = ChannelSettings::Current();
    settings = current.get();
  }
  const int endedThreshold = settings->RefreshDropDrop();

  // This YP's items, by position: the ones the body does not list any more are aged below.
  // While the index is valid no item carries a missing mark (setting one counts as a write the
  // index depends on) and it knows every position's YP, so the items need not be visited.
  const std::wstring_view url(ypUrl);
  const std::wstring_view name(ypName);
  const std::size_t urlHash = HashUrl(url);
  const bool indexValid = nameIdIndex_ && nameIdIndex_->IsFor(items_, textsVersion_);
  std::vector<char> listedBefore(items_.size());
  for (std::size_t j = 0; j < items_.size(); ++j) {
    if (indexValid) {
      listedBefore[j] = nameIdIndex_->ypHashes[j] == urlHash && items_[j]->ypUrl == url;
      continue;
    }
    listedBefore[j] = items_[j]->ypUrl == url;
    if (items_[j]->missing) Own(items_[j]).missing = false;
  }

  bool merged = false;
  std::vector<ItemPtr> spares;
  std::vector<ItemPtr> released;
  try {
    // Items by hash of name and ID: the same first match as a search from the start, without
    // comparing every line against every channel. Kept from the last merge when still valid.
    if (!indexValid) {
      auto fresh = std::make_shared<NameIdIndex>(items_.size() + 1024);
      for (const ItemPtr& p : items_)
        fresh->Add(HashNameId(p->texts[kTextName], p->texts[kTextId]), HashUrl(p->ypUrl), p);
      fresh->textsVersion = textsVersion_;
      nameIdIndex_ = std::move(fresh);
    } else if (nameIdIndex_.use_count() > 1) {
      nameIdIndex_ = std::make_shared<NameIdIndex>(*nameIdIndex_);
    }
    NameIdIndex& index = *nameIdIndex_;
    auto findFirst = [&](std::size_t hash, const CItem& item) -> std::size_t {
      std::size_t best = items_.size();
      index.ForEach(hash, [&](std::size_t at) {
        const CItem& other = *items_[at];
        if (at < best && other.texts[kTextName] == item.texts[kTextName] &&
            other.texts[kTextId] == item.texts[kTextId]) {
          best = at;
        }
      });
      return best;
    };

    const std::wstring_view text(body);
    std::size_t pos = 0;
    while (pos < text.size()) {
      // Each line is parsed straight into a spare item: refilling its strings in place makes a
      // steady refresh almost free of allocations.
      if (spares.empty()) TakeSpareItems(spares, kSpareBatch);
      CItem& item = const_cast<CItem&>(*spares.back());  // every item is made non-const
      ClearItem(item);
      if (ParseIndexLine(&item.texts, text, &pos) != 18) continue;
      for (int k : {kTextName, kTextGenre, kTextDetail, kTextArtist, kTextTitle, kTextAlbum, kTextComment}) {
        // Every entity starts with '&': a text without one is left as it is.
        std::wstring& field = item.texts[static_cast<std::size_t>(k)];
        if (field.find(L'&') != std::wstring::npos) DecodeEntities(&field);
      }
      FillItem(item, name, url, ypNoAll, ypTextColor, ypBgColor);
      merged = true;
      ItemPtr fresh = std::move(spares.back());
      spares.pop_back();
      const std::size_t hash = HashNameId(item.texts[kTextName], item.texts[kTextId]);
      const std::size_t at = findFirst(hash, item);
      if (at < items_.size()) {
        const CItem& old = *items_[at];
        item.isNew = old.missingCount > endedThreshold;
        item.playing = old.playing;
        item.hasListeners = old.hasListeners;
        item.hasRelays = old.hasRelays;
        released.push_back(std::move(items_[at]));
        items_[at] = std::move(fresh);
        index.items[at] = items_[at];  // same name and ID, so the same hash
        index.ypHashes[at] = urlHash;
        if (at < listedBefore.size()) listedBefore[at] = false;
      } else {
        items_.push_back(std::move(fresh));
        index.Add(hash, urlHash, items_.back());
      }
    }
  } catch (const std::bad_alloc&) {
    // Keep what was merged; the ageing below still runs.
    nameIdIndex_.reset();
  }

  // A removed item is kept as a spare when there is room to note it, else simply freed.
  auto release = [&](ItemPtr& p) {
    try {
      released.push_back(std::move(p));
    } catch (const std::bad_alloc&) {
    }
    return true;
  };
  std::size_t j = 0;
  std::erase_if(items_, [&](ItemPtr& p) {
    const bool listed = j < listedBefore.size() && listedBefore[j];
    ++j;
    if (!listed) return false;
    const std::wstring& id = p->texts[kTextId];
    if (id.empty() || id == kZeroId) return release(p);
    const int missingCount = p->missingCount < INT_MAX ? p->missingCount + 1 : p->missingCount;
    if (keepCount >= kKeepForever ||
        static_cast<long long>(missingCount) < static_cast<long long>(keepCount) + endedThreshold) {
      CItem& it = Own(p);
      it.missingCount = missingCount;
      it.isNew = false;
      return false;
    }
    return release(p);
  });
  KeepSpareItems(released);
  KeepSpareItems(spares);
  // Ageing copies shared items and removal moves the rest: the index is made anew next time.
  // Only when nothing was listed before and missing now does it stay valid.
  if (std::find(listedBefore.begin(), listedBefore.end(), char{1}) != listedBefore.end()) nameIdIndex_.reset();
  return merged;
}
