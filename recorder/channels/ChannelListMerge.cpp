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

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "recorder/channels/ChannelList.h"
#include "recorder/channels/ChannelSettings.h"

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

constexpr int kMaxSeparators = CChannelList::kTextCount;
constexpr int kKeepForever = 999;
constexpr wchar_t kZeroId[] = L"00000000000000000000000000000000";
// Spare items taken at a time (a new one when there are none), and the fewest the store may
// keep; it keeps as many as the largest list let go at once, so that a refresh of a large list
// refills the items of the last one instead of making and freeing most of them.
constexpr std::size_t kSpareBatch = 256;
constexpr std::size_t kMinSpareItems = 16384;

bool IsLineEnd(wchar_t c) { return c == L'\r' || c == L'\n'; }
bool IsMark(wchar_t c) { return c == L'<' || IsLineEnd(c); }

// The first '<', CR or LF at or after p, or len; eight characters at a time where it can.
// amp is set when an '&' stands before it.
std::size_t NextMark(const wchar_t* s, std::size_t p, std::size_t len, bool& amp) {
#if defined(__SSE2__)
  static_assert(sizeof(wchar_t) == 4);
  const __m128i lt = _mm_set1_epi32(L'<'), cr = _mm_set1_epi32(L'\r'), lf = _mm_set1_epi32(L'\n');
  const __m128i am = _mm_set1_epi32(L'&');
  __m128i amps = _mm_setzero_si128();
  for (; p + 8 <= len; p += 8) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + p + 4));
    const __m128i ma = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi32(a, lt), _mm_cmpeq_epi32(a, cr)), _mm_cmpeq_epi32(a, lf));
    const __m128i mb = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi32(b, lt), _mm_cmpeq_epi32(b, cr)), _mm_cmpeq_epi32(b, lf));
    if (_mm_movemask_epi8(_mm_or_si128(ma, mb)) != 0) break;
    amps = _mm_or_si128(amps, _mm_or_si128(_mm_cmpeq_epi32(a, am), _mm_cmpeq_epi32(b, am)));
  }
  if (_mm_movemask_epi8(amps) != 0) amp = true;
#endif
  for (; p < len && !IsMark(s[p]); ++p) {
    if (s[p] == L'&') amp = true;
  }
  return p;
}

// The line parser: the fields of the line at pos into texts, pos moved past it and its line
// ends. Bit k of ampFields is set when field k holds an '&'.
int ParseLine(CChannelList::Texts& texts, const wchar_t* s, std::size_t len, std::size_t& pos, std::uint32_t& ampFields) {
  ampFields = 0;
  if (pos >= len) return 0;
  int separators = 0;
  int slot = 0;
  std::size_t start = pos;
  bool amp = false;
  // Only the first twenty fields have a slot; later text of the line is dropped.
  auto store = [&](std::size_t end) {
    if (slot < CChannelList::kTextCount) {
      // clear and append: no overlap checks, the storage kept when it is large enough
      std::wstring& field = texts[static_cast<std::size_t>(slot)];
      field.clear();
      field.append(s + start, end - start);
      if (amp) ampFields |= 1u << slot;
    }
    amp = false;
    ++slot;
  };
  // A separator is "<>"; anything else between the marks is field text.
  for (std::size_t p = pos;;) {
    const std::size_t q = NextMark(s, p, len, amp);
    if (q == len) break;
    if (s[q] == L'<') {
      if (q + 1 < len && s[q + 1] == L'>') {
        if (separators < kMaxSeparators) {
          store(q);
          ++separators;
          start = q + 2;
        }
        p = q + 2;
      } else {
        p = q + 1;
      }
      continue;
    }
    store(q);
    std::size_t e = q;
    while (e < len && IsLineEnd(s[e])) ++e;
    pos = e;
    return separators;
  }
  store(len);
  pos = len;
  return separators;
}

// Channels are matched by name and ID together.
std::size_t HashNameId(const std::wstring& name, const std::wstring& id) {
  std::hash<std::wstring> h;
  return h(name) * 31 + h(id);
}

// Whether text holds what (a literal) at p, compared in place.
template <std::size_t N>
bool HasAt(const std::wstring& text, std::size_t p, const wchar_t (&what)[N]) {
  constexpr std::size_t n = N - 1;
  if (text.size() - p < n) return false;
  const wchar_t* t = text.data() + p;
  for (std::size_t k = 0; k < n; ++k) {
    if (t[k] != what[k]) return false;
  }
  return true;
}

// One pass with the result of replacing "&amp;", "&lt;", "&gt;", "&quot;" and "&#039;" in turn,
// each all through the text: "&amp;" gives an "&" that the same pass matches again where it
// stands ("&amp;amp;" is "&") and the later passes may read ("&amp;lt;" is "<"); the other
// characters they give are in no entity, so nothing else can form.
void DecodeEntitiesInPlace(std::wstring& text) {
  // Fields are short: a plain loop, no library call.
  std::size_t w = static_cast<std::size_t>(std::find(text.begin(), text.end(), L'&') - text.begin());
  if (w == text.size()) return;
  std::size_t r = w;
  const std::size_t n = text.size();
  while (r < n) {
    const wchar_t c = text[r];
    if (c != L'&') {
      text[w++] = c;
      ++r;
      continue;
    }
    std::size_t q = r + 1;
    while (HasAt(text, q, L"amp;")) q += 4;
    if (HasAt(text, q, L"lt;")) {
      text[w++] = L'<';
      r = q + 3;
    } else if (HasAt(text, q, L"gt;")) {
      text[w++] = L'>';
      r = q + 3;
    } else if (HasAt(text, q, L"quot;")) {
      text[w++] = L'"';
      r = q + 5;
    } else if (HasAt(text, q, L"#039;")) {
      text[w++] = L'\'';
      r = q + 5;
    } else {
      text[w++] = L'&';
      r = q;
    }
  }
  text.resize(w);
}

// Items no list holds any more, process-wide: the refresh releases a list's old items on one
// list and refills them on the next refresh's copy.
struct SpareItemStore {
  std::mutex mutex;
  std::vector<std::shared_ptr<const CChannelList::CItem>> items;
  std::size_t most = kMinSpareItems;  // the largest list let go so far, at least kMinSpareItems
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
  store.most = std::max(store.most, released.size());
  try {
    for (ItemPtr& p : released) {
      if (store.items.size() >= store.most) break;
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

// Positions of the items by hash of name and ID: valid while the list's count of the writes it
// depends on (textsVersion_) and its number of items are what they were when it was made, or
// what the merges that kept it in step left them. The positions sit in one flat open-addressed
// table, so a list copy that merges next copies one array rather than a node per channel.
// Beside it, per position: the hash, whether no earlier position holds the same name and ID,
// the YP by number, the merge that last listed it, and the name and ID themselves one after
// another in one array, so that a merge compares names against memory it reads in order and
// reads no item but the ones it matches. With the count of positions per YP, a merge that
// lists every channel its YP had knows so without visiting the others.
struct CChannelList::NameIdIndex {
  static constexpr std::size_t kEmpty = SIZE_MAX;
  struct Slot {
    std::size_t hash = 0;
    std::size_t position = kEmpty;
  };
  std::vector<Slot> slots;  // a power of two in size, at most half full
  std::size_t used = 0;
  std::vector<std::size_t> hashes;
  std::vector<char> first;
  std::vector<std::uint32_t> yps;  // into ypUrls
  std::vector<std::uint32_t> stamps;  // the merge that last listed the position, 0 for none
  std::vector<std::wstring> ypUrls;
  std::vector<std::size_t> ypCounts;  // positions per YP
  std::uint32_t merges = 0;           // the stamp of the latest merge
  std::vector<wchar_t> keys;              // name, then ID, of each position
  std::vector<std::size_t> keyStart;      // per position, and one past the last
  std::vector<std::uint32_t> nameLength;  // per position
  std::uint64_t textsVersion = 0;

  explicit NameIdIndex(std::size_t expected) {
    std::size_t size = 16;
    while (size < expected * 2) size *= 2;
    slots.resize(size);
    hashes.reserve(expected);
    first.reserve(expected);
    yps.reserve(expected);
    stamps.reserve(expected);
    keyStart.reserve(expected + 1);
    keyStart.push_back(0);
    nameLength.reserve(expected);
  }
  std::size_t Count() const { return hashes.size(); }
  bool IsFor(const std::vector<ItemPtr>& current, std::uint64_t version) const {
    return textsVersion == version && Count() == current.size();
  }
  // The number of a YP URL, given one when new.
  std::uint32_t YpNumber(std::wstring_view url) {
    for (std::size_t k = ypUrls.size(); k-- > 0;)
      if (ypUrls[k] == url) return static_cast<std::uint32_t>(k);
    ypCounts.reserve(ypUrls.size() + 1);
    ypUrls.emplace_back(url);
    ypCounts.push_back(0);
    return static_cast<std::uint32_t>(ypUrls.size() - 1);
  }
  // The stamp of a new merge; after four billion of them every position starts again unlisted.
  std::uint32_t NextMerge() {
    if (++merges == 0) {
      std::fill(stamps.begin(), stamps.end(), 0u);
      merges = 1;
    }
    return merges;
  }
  // All or nothing: the room is made first, so a failed allocation leaves the index as it was.
  void Add(std::size_t hash, std::uint32_t yp, bool isFirst, std::uint32_t stamp, const CItem& item) {
    if ((used + 1) * 2 > slots.size()) Grow();
    const std::wstring& name = item.texts[kTextName];
    const std::wstring& id = item.texts[kTextId];
    Room(hashes, 1);
    Room(first, 1);
    Room(yps, 1);
    Room(stamps, 1);
    Room(nameLength, 1);
    Room(keyStart, 1);
    Room(keys, name.size() + id.size());
    keys.insert(keys.end(), name.begin(), name.end());
    keys.insert(keys.end(), id.begin(), id.end());
    Place(hash, Count());
    hashes.push_back(hash);
    first.push_back(isFirst ? 1 : 0);
    yps.push_back(yp);
    stamps.push_back(stamp);
    nameLength.push_back(static_cast<std::uint32_t>(name.size()));
    keyStart.push_back(keys.size());
    ++ypCounts[yp];
  }
  // Position at listed by this merge (stamp) for YP yp; true when it was yp's before and had
  // not been listed yet in this merge.
  bool List(std::size_t at, std::uint32_t yp, std::uint32_t stamp) {
    if (stamps[at] == stamp) return false;
    stamps[at] = stamp;
    if (yps[at] == yp) return true;
    --ypCounts[yps[at]];
    ++ypCounts[yp];
    yps[at] = yp;
    return false;
  }
  // Whether position at holds this name and ID.
  bool Holds(std::size_t at, const std::wstring& name, const std::wstring& id) const {
    const std::size_t start = keyStart[at];
    if (nameLength[at] != name.size() || keyStart[at + 1] - start != name.size() + id.size()) return false;
    const std::wstring_view key(keys.data() + start, keyStart[at + 1] - start);
    return key.substr(0, name.size()) == name && key.substr(name.size()) == id;
  }
  // Calls f with every position stored under hash.
  template <class F>
  void ForEach(std::size_t hash, F&& f) const {
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = Home(hash, mask); slots[i].position != kEmpty; i = (i + 1) & mask)
      if (slots[i].hash == hash) f(slots[i].position);
  }

 private:
  // Room for extra more elements, growing as push_back does.
  template <class V>
  static void Room(V& v, std::size_t extra) {
    if (v.capacity() - v.size() < extra) v.reserve(std::max(v.capacity() * 2, v.size() + extra));
  }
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
  std::uint32_t ampFields = 0;
  return ParseLine(*texts, body.data(), body.size(), *pos, ampFields);
}

bool CChannelList::DecodeEntities(std::wstring* text) const {
  if (!text) return false;
  Guard g(mutex_);
  DecodeEntitiesInPlace(*text);  // only ever shortens the text: nothing to allocate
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

  // This YP's items that the body does not list any more are aged below. While the index is
  // valid no item carries a missing mark (setting one counts as a write the index depends on)
  // and it knows every position's YP and the merge that last listed it, so the items need not
  // be visited unless one of them is aged.
  const std::wstring_view url(ypUrl);
  const std::wstring_view name(ypName);
  const bool indexValid = nameIdIndex_ && nameIdIndex_->IsFor(items_, textsVersion_);
  if (!indexValid) {
    for (ItemPtr& p : items_)
      if (p->missing) Own(p).missing = false;
  }
  // Set once the index stamps what this merge lists: then it tells which of the YP's items
  // were left out; before that (no memory for the index) all of them were.
  std::shared_ptr<NameIdIndex> stamped;
  std::uint32_t thisYp = 0;
  std::uint32_t stamp = 0;
  std::size_t hadBefore = 0;  // the YP's positions before this merge
  std::size_t listedAgain = 0;  // of those, the ones listed

  bool merged = false;
  std::vector<ItemPtr> spares;
  std::vector<ItemPtr> released;
  try {
    // Items by hash of name and ID: the same first match as a search from the start, without
    // comparing every line against every channel. Kept from the last merge when still valid.
    if (!indexValid) {
      auto fresh = std::make_shared<NameIdIndex>(items_.size() + 1024);
      std::uint32_t yp = 0;
      for (std::size_t j = 0; j < items_.size(); ++j) {
        const CItem& item = *items_[j];
        const std::size_t hash = HashNameId(item.texts[kTextName], item.texts[kTextId]);
        bool isFirst = true;
        fresh->ForEach(hash, [&](std::size_t at) {
          isFirst = isFirst && !fresh->Holds(at, item.texts[kTextName], item.texts[kTextId]);
        });
        if (j == 0 || fresh->ypUrls[yp] != item.ypUrl) yp = fresh->YpNumber(item.ypUrl);
        fresh->Add(hash, yp, isFirst, 0, item);
      }
      fresh->textsVersion = textsVersion_;
      nameIdIndex_ = std::move(fresh);
    } else if (nameIdIndex_.use_count() > 1) {
      nameIdIndex_ = std::make_shared<NameIdIndex>(*nameIdIndex_);
    }
    NameIdIndex& index = *nameIdIndex_;
    thisYp = index.YpNumber(url);
    hadBefore = index.ypCounts[thisYp];
    stamp = index.NextMerge();
    stamped = nameIdIndex_;
    // A YP lists its channels in much the same order each time, and they stand in that order
    // in the list: the position after the last match is tried first.
    std::size_t guess = items_.size();
    auto findFirst = [&](std::size_t hash, const CItem& item) -> std::size_t {
      const std::wstring& itemName = item.texts[kTextName];
      const std::wstring& itemId = item.texts[kTextId];
      if (guess < items_.size() && index.hashes[guess] == hash && index.first[guess] &&
          index.Holds(guess, itemName, itemId)) {
        return guess;
      }
      std::size_t best = items_.size();
      index.ForEach(hash, [&](std::size_t at) {
        if (at < best && index.Holds(at, itemName, itemId)) best = at;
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
      // The spares were last written long ago: the next ones are read ahead, their texts whole.
      const std::size_t left = spares.size();
      if (left >= 2) {
        for (const std::wstring& t : spares[left - 2]->texts) {
          const char* d = reinterpret_cast<const char*>(t.data());
          const std::size_t bytes = t.size() * sizeof(wchar_t);
          for (std::size_t off = 0; off <= bytes; off += 64) __builtin_prefetch(d + off, 1);
        }
      }
      if (left >= 3) {
        const char* p = reinterpret_cast<const char*>(spares[left - 3].get());
        for (std::size_t off = 0; off < sizeof(CItem); off += 64) __builtin_prefetch(p + off, 1);
      }
      // The item this line most likely replaces: its state is carried over below.
      if (guess < items_.size()) {
        const CItem* likely = items_[guess].get();
        __builtin_prefetch(&likely->missingCount);
      }
      std::uint32_t ampFields = 0;
      if (ParseLine(item.texts, text.data(), text.size(), pos, ampFields) != 18) continue;  // 18 separators write texts 0-18
      ClearItemForTexts(item);
      for (int k : {kTextName, kTextGenre, kTextDetail, kTextArtist, kTextTitle, kTextAlbum, kTextComment}) {
        // Every entity starts with '&': a text without one is left as it is.
        if (ampFields & (1u << k)) DecodeEntitiesInPlace(item.texts[static_cast<std::size_t>(k)]);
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
        if (index.List(at, thisYp, stamp)) ++listedAgain;  // same name and ID: same hash, same first
        guess = at + 1;
      } else {
        items_.push_back(std::move(fresh));
        index.Add(hash, thisYp, true, stamp, item);  // no position held its name and ID
        guess = items_.size();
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
  // The YP's items this merge left out; all of them when the index could not be made.
  auto leftOut = [&](std::size_t j, const ItemPtr& p) {
    if (!stamped) return p->ypUrl == url;
    return j < stamped->Count() && stamped->yps[j] == thisYp && stamped->stamps[j] != stamp;
  };
  const bool anyLeftOut = stamped ? listedAgain < hadBefore
                                  : std::any_of(items_.begin(), items_.end(), [&](const ItemPtr& p) { return p->ypUrl == url; });
  if (anyLeftOut) {
    std::size_t j = 0;
    const auto kept = std::remove_if(items_.begin(), items_.end(), [&](ItemPtr& p) {
      if (!leftOut(j++, p)) return false;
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
    items_.erase(kept, items_.end());
    // Ageing copies shared items and removal moves the rest: the index is made anew next time.
    nameIdIndex_.reset();
  }
  KeepSpareItems(released);
  KeepSpareItems(spares);
  return merged;
}
