// The YP index side of CChannelList: the line parser, the entity decoder and the per-YP merge.

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <string>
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
// The texts the merge stores entity-decoded.
constexpr std::uint32_t kDecodedTexts = 1u << CChannelList::kTextName | 1u << CChannelList::kTextGenre |
                                        1u << CChannelList::kTextDetail | 1u << CChannelList::kTextArtist |
                                        1u << CChannelList::kTextTitle | 1u << CChannelList::kTextAlbum |
                                        1u << CChannelList::kTextComment;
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

// The line parser: the fields of the line at pos into texts, pos moved past it and its line
// ends. The fields of decodeFields (bit k: field k) that hold an '&' are stored entity-decoded,
// by way of scratch.
int ParseLine(CChannelList::Texts& texts, const wchar_t* s, std::size_t len, std::size_t& pos,
              std::uint32_t decodeFields, std::wstring& scratch) {
  if (pos >= len) return 0;
  int separators = 0;
  int slot = 0;
  std::size_t start = pos;
  bool amp = false;
  // Only the first twenty fields have a slot; later text of the line is dropped.
  auto store = [&](std::size_t end) {
    if (slot < CChannelList::kTextCount) {
      const wchar_t* from = s + start;
      std::size_t n = end - start;
      // Every entity starts with '&': a text without one is stored as it is.
      if (amp && (decodeFields & (1u << slot))) {
        scratch.assign(from, n);
        DecodeEntitiesInPlace(scratch);
        from = scratch.data();
        n = scratch.size();
      }
      // The storage is kept when it is large enough (clear and append: no overlap checks), else
      // made to the size: growing would double it, and a spare refilled by longer and longer
      // lines would keep the most.
      std::wstring& field = texts[static_cast<std::size_t>(slot)];
      if (n <= field.capacity()) {
        field.clear();
        field.append(from, n);
      } else {
        field = std::wstring(from, n);
      }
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

// Items no list holds any more, process-wide: the refresh releases a list's old items on one
// list and refills them on the next refresh's copy.
struct SpareItemStore {
  std::mutex mutex;
  std::vector<std::shared_ptr<const CChannelList::CItem>> items;
  std::size_t most = kMinSpareItems;  // the largest list let go so far, at least kMinSpareItems
  std::atomic<bool> enabled{true};
};

// What a new spare starts as: a new item's state with every text empty, so that making one
// allocates nothing beside the item (the merge writes every text before it uses a spare).
const CChannelList::CItem& BlankSpare() {
  static const CChannelList::CItem blank = [] {
    CChannelList::CItem item;
    item.texts[CChannelList::kTextName] = std::wstring();
    return item;
  }();
  return blank;
}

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

void CChannelList::ReleaseSpareItems() {
  SpareItemStore& store = SpareItemsOfProcess();
  std::vector<std::shared_ptr<const CChannelList::CItem>> items;
  {
    std::lock_guard<std::mutex> g(store.mutex);
    items.swap(store.items);
  }
  // Freed outside the lock.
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
  if (out.empty()) out.push_back(std::make_shared<CItem>(BlankSpare()));
}

CChannelList::ItemPtr CChannelList::CopyOfItem(const CItem& item) {
  SpareItemStore& store = SpareItemsOfProcess();
  ItemPtr spare;
  if (store.enabled) {
    std::lock_guard<std::mutex> g(store.mutex);
    if (!store.items.empty()) {
      spare = std::move(store.items.back());
      store.items.pop_back();
    }
  }
  if (!spare) return std::make_shared<CItem>(item);
  try {
    const_cast<CItem&>(*spare) = item;  // only the store held it
  } catch (const std::bad_alloc&) {
    return std::make_shared<CItem>(item);  // the spare, half written, is freed
  }
  return spare;
}

// The items by hash of name and ID, kept in step with the list by the merges and the sorts and
// valid while the list's count of the writes it depends on (textsVersion_) and its number of
// items are what they were when it was made or when a merge last kept it in step. Each item has
// an entry, numbered in the order it came and never renumbered: a merge that erases items only
// marks their entries gone and moves the positions after them, so a YP that leaves channels out
// keeps the index, and a sort moves the positions alone, so the hints of each YP's line order
// hold however the list is sorted. Of items with the same name and ID the one that stands first
// is marked first. The entries sit in one flat open-addressed table of 32-bit hash tags; the names and
// IDs are compared in the items themselves. Beside it, per entry: whether no earlier entry
// holds the same name and ID, the YP by number, the merge that last listed it and its item's
// position; per YP its count of items and its entries, so that a merge looks for the channels
// its YP left out among that YP's entries alone. Everything is 32 bits wide: the index costs a
// small part of what the items do.
struct CChannelList::NameIdIndex {
  using Number = std::uint32_t;
  static constexpr Number kEmpty = UINT32_MAX;
  static constexpr Number kGone = UINT32_MAX;  // the position of an entry whose item was erased
  static constexpr Number kMostEntries = UINT32_MAX - 1;
  struct Slot {
    Number tag = 0;
    Number entry = kEmpty;
  };
  std::vector<Slot> slots;  // a power of two in size, at most half full
  std::size_t used = 0;
  std::vector<char> first;
  std::vector<Number> yps;     // into ypUrls
  std::vector<Number> stamps;  // the merge that last listed the entry, 0 for none
  std::vector<Number> walked;  // the merge that last looked for it among its YP's left out
  std::vector<Number> where;   // per entry, its item's position
  std::vector<Number> entryAt;  // per position, its item's entry
  // Per entry, the entry of the line that followed it when its YP last listed it (kEmpty for
  // none): where the next line is looked for first, as a YP lists its channels in the same
  // order each time while new ones stand at the end of the list.
  std::vector<Number> next;
  std::vector<std::wstring> ypUrls;
  std::vector<std::size_t> ypCounts;  // items per YP
  // Entries per YP, in the order they came to it; an entry gone or taken over by another YP is
  // dropped the next time its old YP's entries are walked.
  std::vector<std::vector<Number>> ypEntries;
  Number merges = 0;      // the stamp of the latest merge
  std::size_t gone = 0;   // entries whose items were erased
  std::uint64_t textsVersion = 0;

  explicit NameIdIndex(std::size_t expected) {
    std::size_t size = 16;
    while (size < expected * 2) size *= 2;
    slots.resize(size);
    first.reserve(expected);
    yps.reserve(expected);
    stamps.reserve(expected);
    walked.reserve(expected);
    where.reserve(expected);
    entryAt.reserve(expected);
    next.reserve(expected);
  }
  static Number Tag(const std::wstring& name, const std::wstring& id) {
    const std::size_t h = HashNameId(name, id);
    return static_cast<Number>(h ^ (h >> 32));
  }
  std::size_t Count() const { return entryAt.size(); }
  std::size_t Entries() const { return first.size(); }
  bool IsFor(const std::vector<ItemPtr>& current, std::uint64_t version) const {
    return textsVersion == version && Count() == current.size();
  }
  // Kept while the erased items' entries are fewer than the items; beyond that a new one is
  // smaller and quicker to search.
  bool WorthKeeping() const { return gone <= Count(); }
  // The number of a YP URL, given one when new.
  Number YpNumber(std::wstring_view url) {
    for (std::size_t k = ypUrls.size(); k-- > 0;)
      if (ypUrls[k] == url) return static_cast<Number>(k);
    ypCounts.reserve(ypUrls.size() + 1);
    ypEntries.reserve(ypUrls.size() + 1);
    ypUrls.emplace_back(url);
    ypCounts.push_back(0);
    ypEntries.emplace_back();
    return static_cast<Number>(ypUrls.size() - 1);
  }
  // The stamp of a new merge; after four billion of them every entry starts again unlisted.
  Number NextMerge() {
    if (++merges == 0) {
      std::fill(stamps.begin(), stamps.end(), 0u);
      std::fill(walked.begin(), walked.end(), 0u);
      merges = 1;
    }
    return merges;
  }
  // An entry for the item just appended to the list. All or nothing: the room is made first,
  // so a failed allocation leaves the index as it was.
  void Add(Number tag, Number yp, bool isFirst, Number stamp) {
    if (Entries() >= kMostEntries) throw std::bad_alloc();
    if ((used + 1) * 2 > slots.size()) Grow();
    Room(first, 1);
    Room(yps, 1);
    Room(stamps, 1);
    Room(walked, 1);
    Room(where, 1);
    Room(entryAt, 1);
    Room(next, 1);
    Room(ypEntries[yp], 1);
    const Number entry = static_cast<Number>(Entries());
    Place(tag, entry);
    first.push_back(isFirst ? 1 : 0);
    yps.push_back(yp);
    stamps.push_back(stamp);
    walked.push_back(0);
    where.push_back(static_cast<Number>(Count()));
    entryAt.push_back(entry);
    next.push_back(kEmpty);
    ypEntries[yp].push_back(entry);
    ++ypCounts[yp];
  }
  // The item at position at listed by this merge (stamp) for YP yp; true when it was yp's
  // before and had not been listed yet in this merge.
  bool List(std::size_t at, Number yp, Number stamp) {
    const Number entry = entryAt[at];
    if (stamps[entry] == stamp) return false;
    stamps[entry] = stamp;
    if (yps[entry] == yp) return true;
    --ypCounts[yps[entry]];
    ++ypCounts[yp];
    yps[entry] = yp;
    // A failure here leaves the entry listed: it is not aged by this merge, and the index is
    // made anew by the next.
    ypEntries[yp].push_back(entry);
    return false;
  }
  // Calls f with the position of every item of YP yp that the merge stamped left out, once
  // each, and drops from yp's entries those that are gone, another YP's or there twice (an
  // entry that went to another YP and came back).
  template <class F>
  void ForEachLeftOut(Number yp, Number stamp, F&& f) {
    std::vector<Number>& own = ypEntries[yp];
    std::size_t kept = 0;
    for (const Number entry : own) {
      if (where[entry] == kGone || yps[entry] != yp || walked[entry] == stamp) continue;
      walked[entry] = stamp;
      own[kept++] = entry;
      if (stamps[entry] != stamp) f(static_cast<std::size_t>(where[entry]));
    }
    own.resize(kept);
  }
  // Before the list erases the items at the positions given (ascending, their items still in
  // items): their entries are gone, an entry after each first one with its name and ID takes
  // its place, and the positions after them move up.
  void Erase(const std::vector<ItemPtr>& items, const std::vector<std::size_t>& positions) {
    if (positions.empty()) return;
    for (const std::size_t at : positions) {
      const Number entry = entryAt[at];
      where[entry] = kGone;
      --ypCounts[yps[entry]];
      ++gone;
    }
    for (const std::size_t at : positions) {
      const Number entry = entryAt[at];
      if (!first[entry]) continue;
      const CItem& item = *items[at];
      const std::wstring& name = item.texts[kTextName];
      const std::wstring& id = item.texts[kTextId];
      Number heir = kEmpty;
      ForEach(Tag(name, id), [&](Number other) {
        if ((heir == kEmpty || where[other] < where[heir]) && Holds(items, other, name, id)) heir = other;
      });
      if (heir != kEmpty) first[heir] = 1;
    }
    std::size_t to = positions.front();
    std::size_t next = 0;
    for (std::size_t at = positions.front(); at < entryAt.size(); ++at) {
      if (next < positions.size() && positions[next] == at) {
        ++next;
        continue;
      }
      where[entryAt[at]] = static_cast<Number>(to);
      entryAt[to++] = entryAt[at];
    }
    entryAt.resize(to);
  }
  // The entries moved with their items: order[k] is the position of the item that comes to
  // stand at k. All or nothing: the room is made first.
  void Reorder(const std::vector<std::uint32_t>& order) {
    std::vector<Number> moved(entryAt.size());
    for (std::size_t k = 0; k < moved.size(); ++k) {
      moved[k] = entryAt[order[k]];
      where[moved[k]] = static_cast<Number>(k);
    }
    entryAt.swap(moved);
  }
  // After a reorder: of each name and ID held more than once, the item now first is marked so.
  // Each such group has an entry not marked first, so only those are looked at.
  void MarkFirsts(const std::vector<ItemPtr>& items) {
    for (Number e = 0; e < Entries(); ++e) {
      if (first[e] || where[e] == kGone) continue;
      const CItem& item = *items[where[e]];
      const std::wstring& name = item.texts[kTextName];
      const std::wstring& id = item.texts[kTextId];
      Number best = kEmpty;
      ForEach(Tag(name, id), [&](Number other) {
        if (!Holds(items, other, name, id)) return;
        first[other] = 0;
        if (best == kEmpty || where[other] < where[best]) best = other;
      });
      first[best] = 1;  // e itself is among them
    }
  }
  // Whether the item of entry (one not gone) holds this name and ID.
  bool Holds(const std::vector<ItemPtr>& items, Number entry, const std::wstring& name, const std::wstring& id) const {
    const CItem& item = *items[where[entry]];
    return item.texts[kTextId] == id && item.texts[kTextName] == name;
  }
  // Calls f with every entry stored under tag whose item is in the list.
  template <class F>
  void ForEach(Number tag, F&& f) const {
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = tag & mask; slots[i].entry != kEmpty; i = (i + 1) & mask)
      if (slots[i].tag == tag && where[slots[i].entry] != kGone) f(slots[i].entry);
  }

 private:
  // Room for extra more elements, growing as push_back does.
  template <class V>
  static void Room(V& v, std::size_t extra) {
    if (v.capacity() - v.size() < extra) v.reserve(std::max(v.capacity() * 2, v.size() + extra));
  }
  void Place(Number tag, Number entry) {
    const std::size_t mask = slots.size() - 1;
    std::size_t i = tag & mask;
    while (slots[i].entry != kEmpty) i = (i + 1) & mask;
    slots[i] = {tag, entry};
    ++used;
  }
  void Grow() {
    std::vector<Slot> old(slots.size() * 2);
    old.swap(slots);
    used = 0;
    for (const Slot& slot : old)
      if (slot.entry != kEmpty) Place(slot.tag, slot.entry);
  }
};

void CChannelList::PutInOrder(const std::vector<std::uint32_t>& order) {
  Guard g(mutex_);
  if (order.size() != items_.size()) return;
  std::vector<ItemPtr> moved;
  moved.reserve(items_.size());  // a failure here leaves everything as it was
  const bool keep = nameIdIndex_ && nameIdIndex_->IsFor(items_, textsVersion_);
  if (keep) {
    try {
      nameIdIndex_->Reorder(order);
    } catch (const std::bad_alloc&) {
      nameIdIndex_.reset();
    }
  }
  for (const std::uint32_t from : order) moved.push_back(std::move(items_[from]));
  items_.swap(moved);
  if (keep && nameIdIndex_) nameIdIndex_->MarkFirsts(items_);
  if (!keep) ++textsVersion_;  // an index made before, not valid now, stays so
}

int CChannelList::ParseIndexLine(Texts* texts, std::wstring_view body, std::size_t* pos) const {
  if (!texts || !pos) return 0;
  Guard g(mutex_);
  std::wstring unused;
  return ParseLine(*texts, body.data(), body.size(), *pos, 0, unused);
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
  // and it knows every item's YP and the merge that last listed it, so the items need not be
  // visited unless one of them is aged.
  const std::wstring_view url(ypUrl);
  const std::wstring_view name(ypName);
  const bool indexValid = nameIdIndex_ && nameIdIndex_->IsFor(items_, textsVersion_) && nameIdIndex_->WorthKeeping();
  if (!indexValid) {
    for (ItemPtr& p : items_)
      if (p->missing) Own(p).missing = false;
  }
  // Set once the index stamps what this merge lists: then it tells which of the YP's items
  // were left out; before that (no memory for the index) all of them were.
  std::shared_ptr<NameIdIndex> stamped;
  std::uint32_t thisYp = 0;
  std::uint32_t stamp = 0;
  std::size_t hadBefore = 0;  // the YP's items before this merge
  std::size_t listedAgain = 0;  // of those, the ones listed

  bool merged = false;
  std::vector<ItemPtr> spares;
  std::vector<ItemPtr> released;
  try {
    // Items by hash of name and ID: the same first match as a search from the start, without
    // comparing every line against every channel. Kept from the last merge when still valid.
    if (!indexValid) {
      nameIdIndex_.reset();
      auto fresh = std::make_shared<NameIdIndex>(items_.size() + 1024);
      NameIdIndex::Number yp = 0;
      for (std::size_t j = 0; j < items_.size(); ++j) {
        const CItem& item = *items_[j];
        const std::wstring& itemName = item.texts[kTextName];
        const std::wstring& itemId = item.texts[kTextId];
        const NameIdIndex::Number tag = NameIdIndex::Tag(itemName, itemId);
        bool isFirst = true;
        fresh->ForEach(tag, [&](NameIdIndex::Number entry) {
          isFirst = isFirst && !fresh->Holds(items_, entry, itemName, itemId);
        });
        if (j == 0 || fresh->ypUrls[yp] != item.ypUrl) yp = fresh->YpNumber(item.ypUrl);
        fresh->Add(tag, yp, isFirst, 0);
      }
      fresh->textsVersion = textsVersion_;
      nameIdIndex_ = std::move(fresh);
    }
    NameIdIndex& index = *nameIdIndex_;
    thisYp = index.YpNumber(url);
    hadBefore = index.ypCounts[thisYp];
    stamp = index.NextMerge();
    stamped = nameIdIndex_;
    // A YP lists its channels in much the same order each time, and they stand in that order
    // in the list: the position after the last match is tried first.
    std::size_t guess = items_.size();
    NameIdIndex::Number previous = NameIdIndex::kEmpty;  // the entry of the line before
    // Where the line after the one of entry e is looked for first: where it was the last time,
    // else the next place.
    auto after = [&](NameIdIndex::Number e, std::size_t at) -> std::size_t {
      const NameIdIndex::Number n = index.next[e];
      if (n != NameIdIndex::kEmpty && index.where[n] != NameIdIndex::kGone) return index.where[n];
      return at + 1;
    };
    // This line's entry follows the last one's.
    auto follows = [&](NameIdIndex::Number e) {
      if (previous != NameIdIndex::kEmpty) index.next[previous] = e;
      previous = e;
    };
    // The tag is worked out only when the guess misses; tag is then set.
    auto findFirst = [&](const CItem& item, NameIdIndex::Number& tag, bool& tagged) -> std::size_t {
      const std::wstring& itemName = item.texts[kTextName];
      const std::wstring& itemId = item.texts[kTextId];
      if (guess < items_.size()) {
        const NameIdIndex::Number entry = index.entryAt[guess];
        if (index.first[entry] && index.Holds(items_, entry, itemName, itemId)) return guess;
      }
      tag = NameIdIndex::Tag(itemName, itemId);
      tagged = true;
      // Of the items with this name and ID, the one that stands first.
      NameIdIndex::Number best = NameIdIndex::kEmpty;
      index.ForEach(tag, [&](NameIdIndex::Number entry) {
        if ((best == NameIdIndex::kEmpty || index.where[entry] < index.where[best]) &&
            index.Holds(items_, entry, itemName, itemId))
          best = entry;
      });
      return best == NameIdIndex::kEmpty ? items_.size() : index.where[best];
    };
    // Read ahead, over the next lines: the name and ID of the item likely after the guess (what
    // the next line compares), whose place in the item was read ahead the line before, and that
    // place and the state carried over of the item likely after it.
    auto readAhead = [&](std::size_t at) {
      auto whole = [](const std::wstring& t) {
        const char* d = reinterpret_cast<const char*>(t.data());
        const std::size_t bytes = t.size() * sizeof(wchar_t);
        for (std::size_t off = 0; off < bytes; off += 64) __builtin_prefetch(d + off);
      };
      if (at >= items_.size()) return;
      const std::size_t second = after(index.entryAt[at], at);
      if (second >= items_.size()) return;
      const CItem* next = items_[second].get();
      whole(next->texts[kTextName]);
      whole(next->texts[kTextId]);
      const std::size_t third = after(index.entryAt[second], second);
      if (third >= items_.size()) return;
      const CItem* later = items_[third].get();
      __builtin_prefetch(&later->missingCount);
      __builtin_prefetch(&later->texts[kTextId]);
    };

    const std::wstring_view text(body);
    std::wstring decoded;  // the parser's room for decoding a text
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
      readAhead(guess);
      if (ParseLine(item.texts, text.data(), text.size(), pos, kDecodedTexts, decoded) != 18) continue;  // 18 separators write texts 0-18
      ClearItemForTexts(item);
      FillItem(item, name, url, ypNoAll, ypTextColor, ypBgColor);
      merged = true;
      NameIdIndex::Number tag = 0;
      bool tagged = false;
      const std::size_t at = findFirst(item, tag, tagged);
      ItemPtr fresh = std::move(spares.back());
      spares.pop_back();
      if (at < items_.size()) {
        const CItem& old = *items_[at];
        item.isNew = old.missingCount > endedThreshold;
        item.playing = old.playing;
        item.hasListeners = old.hasListeners;
        item.hasRelays = old.hasRelays;
        released.push_back(std::move(items_[at]));
        items_[at] = std::move(fresh);
        if (index.List(at, thisYp, stamp)) ++listedAgain;  // same name and ID: same hash, same first
        const NameIdIndex::Number e = index.entryAt[at];
        follows(e);
        guess = after(e, at);
      } else {
        if (!tagged) tag = NameIdIndex::Tag(item.texts[kTextName], item.texts[kTextId]);
        items_.push_back(std::move(fresh));
        // No item held its name and ID. A failure leaves the item without an entry: it was
        // listed, so the ageing passes it by, and the index is made anew by the next merge.
        index.Add(tag, thisYp, true, stamp);
        follows(static_cast<NameIdIndex::Number>(index.Entries() - 1));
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
      p.reset();
    }
  };
  // Ages an item the merge left out; false when it is to be erased instead (it is then left
  // as it is for the caller).
  auto age = [&](ItemPtr& p) {
    const std::wstring& id = p->texts[kTextId];
    if (id.empty() || id == kZeroId) return false;
    const int missingCount = p->missingCount < INT_MAX ? p->missingCount + 1 : p->missingCount;
    if (keepCount >= kKeepForever ||
        static_cast<long long>(missingCount) < static_cast<long long>(keepCount) + endedThreshold) {
      CItem& it = Own(p);
      it.missingCount = missingCount;
      it.isNew = false;
      return true;
    }
    return false;
  };
  // Erases the items at the positions given (ascending), keeping the order of the rest.
  auto eraseAt = [&](const std::vector<std::size_t>& erased) {
    if (erased.empty()) return;
    std::size_t to = erased.front();
    std::size_t next = 0;
    for (std::size_t at = to; at < items_.size(); ++at) {
      if (next < erased.size() && erased[next] == at) {
        ++next;
        release(items_[at]);
        continue;
      }
      items_[to++] = std::move(items_[at]);
    }
    items_.resize(to);
  };
  if (!stamped) {
    // Without the index every item of the YP was left out.
    std::size_t to = 0;
    for (std::size_t at = 0; at < items_.size(); ++at) {
      if (items_[at]->ypUrl == url && !age(items_[at])) {
        release(items_[at]);
        continue;
      }
      items_[to++] = std::move(items_[at]);
    }
    items_.resize(to);
  } else if (listedAgain < hadBefore) {
    std::vector<std::size_t> erased;
    bool noted = true;
    try {
      stamped->ForEachLeftOut(thisYp, stamp, [&](std::size_t at) {
        if (!age(items_[at])) erased.push_back(at);
      });
    } catch (const std::bad_alloc&) {
      noted = false;
    }
    if (noted) {
      std::sort(erased.begin(), erased.end());
      stamped->Erase(items_, erased);  // while the erased items are still there
      eraseAt(erased);
    } else {
      // Noting a position failed: the items not aged stay this time, and the index is made
      // anew next time.
      nameIdIndex_.reset();
    }
  }
  KeepSpareItems(released);
  KeepSpareItems(spares);
  return merged;
}
