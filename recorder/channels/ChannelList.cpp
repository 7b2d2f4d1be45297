/*
 * Keeps an ordered, thread-safe list of channel entries that serves both channel lists and a
 * download queue. Entries are held by shared pointer: copying a list copies pointers, and a writer
 * passes through Own first so that it does not change another list's entry. FillItem turns an
 * entry's raw texts into numbers and validity flags; after that, accessors by index go through
 * ReadAt, WriteAt and SetField, and those by ID first find the index with IndexOfId. The mutex is
 * recursive because locked methods call each other. MustWait combines the entries' flags, their
 * order and the active count to hand out download slots.
 */
#include "recorder/channels/ChannelList.h"

#include <algorithm>
#include <cwctype>

#include "recorder/channels/ChannelId.h"

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Clamps instead of wrapping: 3000000000 becomes INT_MAX.
int Saturate(long long v) {
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

// Digits from p on as a non-negative value, capped just past the int range so a long run of
// digits cannot overflow.
long long ReadDigits(const std::wstring& s, std::size_t p, std::size_t* end) {
  // One past INT_MAX is just enough for both signs: negated it is exactly INT_MIN, and as a
  // positive value Saturate brings it back to INT_MAX.
  constexpr long long kCap = static_cast<long long>(INT_MAX) + 1;
  long long v = 0;
  for (; p < s.size() && IsDigit(s[p]); ++p) v = std::min(v * 10 + (s[p] - L'0'), kCap);
  *end = p;
  return v;
}

// The C library's wide atoi: leading blanks, an optional sign, digits up to the first other
// character, 0 when there are none; out-of-range values saturate instead of overflowing.
int ParseInt(const std::wstring& s) {
  std::size_t p = 0;
  while (p < s.size() && std::iswspace(s[p])) ++p;
  bool negative = false;
  // The sign is consumed even when no digit follows, so "-" and "-x" both give 0.
  if (p < s.size() && (s[p] == L'+' || s[p] == L'-')) negative = s[p++] == L'-';
  std::size_t end = 0;
  long long v = ReadDigits(s, p, &end);
  return Saturate(negative ? -v : v);
}

// First match of "([0-9]+)[^0-9]+([0-9]+)": the first run of digits and the next one after it.
// "1:02:03" gives 62, "25:01" 1501, "12" -1.
int ParseUptimeMinutes(const std::wstring& s) {
  std::size_t p = 0;
  while (p < s.size() && !IsDigit(s[p])) ++p;
  // -1 means the text has no hours and minutes pair, which keeps it apart from a real uptime of 0
  // minutes.
  if (p == s.size()) return -1;
  std::size_t end = 0;
  long long hours = ReadDigits(s, p, &end);
  p = end;
  while (p < s.size() && !IsDigit(s[p])) ++p;
  if (p == s.size()) return -1;
  long long minutes = ReadDigits(s, p, &end);
  // Both parts are capped near 2^31, so the product and sum fit easily in a long long before they
  // are saturated.
  return Saturate(hours * 60 + minutes);
}

// "^[0-9A-Za-z]{32}$" and not "^0{32}$".
bool IsValidId(const std::wstring& id) {
  if (id.size() != 32) return false;
  // Without a branch per character: it runs for every line of every refresh.
  bool alnum = true;
  bool allZero = true;
  for (wchar_t c : id) {
    // Clearing bit 0x20 maps a-z onto A-Z, so one range test covers both cases. The unsigned
    // subtraction turns anything below the range into a huge value, which fails the same single
    // comparison.
    const wchar_t upper = c & ~static_cast<wchar_t>(0x20);
    alnum &= static_cast<unsigned>(c - L'0') < 10u || static_cast<unsigned>(upper - L'A') < 26u;
    allZero &= c == L'0';
  }
  // The all-zero test matters only for a string of 32 characters, since other lengths have already
  // returned.
  return alnum && !allZero;
}

// The second argument must already be in upper case, because only s is folded. The final size
// check rejects a longer text, so "FLVX" does not equal "FLV".
bool EqualsAsciiNoCase(const std::wstring& s, const wchar_t* upper) {
  std::size_t n = 0;
  for (; upper[n] != 0; ++n) {
    if (n >= s.size()) return false;
    wchar_t c = s[n];
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    if (c != upper[n]) return false;
  }
  return n == s.size();
}

bool IsKnownType(const std::wstring& type) {
  return EqualsAsciiNoCase(type, L"WMV") || EqualsAsciiNoCase(type, L"WMA") ||
         EqualsAsciiNoCase(type, L"FLV");
}

// "[G - D] 「C」 A / T / B", each part left out when empty; built into s in at most one
// allocation (none when s has the room).
void BuildSummaryInto(const CChannelList::Texts& t, std::wstring& s) {
  const std::wstring& g = t[CChannelList::kTextGenre];
  const std::wstring& d = t[CChannelList::kTextDetail];
  const std::wstring& c = t[CChannelList::kTextComment];
  const std::wstring& a = t[CChannelList::kTextArtist];
  const std::wstring& title = t[CChannelList::kTextTitle];
  const std::wstring& b = t[CChannelList::kTextAlbum];
  s.clear();
  // Made to the size when it must grow: reserve would double it, and an item refilled again
  // and again would keep the most.
  const std::size_t most = g.size() + d.size() + c.size() + a.size() + title.size() + b.size() + 16;
  // The fixed characters come to at most 15: 5 for the brackets and dash, 3 for the comment's
  // space and quotes, 3 each after that for artist and title, and 1 before the album. The 16 in
  // the sum covers them, so the appends below do not reallocate.
  if (most > s.capacity()) {
    std::wstring room;
    room.reserve(most);
    s.swap(room);
  }
  const bool gd = !g.empty() || !d.empty();
  if (gd) {
    s += L'[';
    s += g;
    if (!g.empty() && !d.empty()) s += L" - ";
    s += d;
    s += L']';
  }
  if (!c.empty()) {
    if (gd) s += L' ';
    s += L'「';
    s += c;
    s += L'」';
  }
  // Tracks whether something has already been written, so that a space goes between parts and
  // never in front of the first one.
  bool before = gd || !c.empty();
  if (!a.empty()) {
    if (before) s += L' ';
    s += a;
    // The slash is written by the part before it and only if a later part exists. With artist "A",
    // no title and album "B" the result is "A / B", not "A / / B".
    if (!title.empty() || !b.empty()) s += L" /";
    before = true;
  }
  if (!title.empty()) {
    if (before) s += L' ';
    s += title;
    if (!b.empty()) s += L" /";
    before = true;
  }
  if (!b.empty()) {
    if (before) s += L' ';
    s += b;
  }
}

bool Contains(const std::vector<std::int32_t>& v, int k) {
  return std::find(v.begin(), v.end(), k) != v.end();
}

}  // namespace

// ---- Item ----

CChannelList::CItem::CItem() : CItem(nullptr, nullptr, false, 0, kWhite, Texts{}) {}

// The texts are moved in before the body runs, because FillItem reads them to derive the numbers.
// Null name and url count as empty.
CChannelList::CItem::CItem(const wchar_t* name, const wchar_t* url, bool noAll,
                           qvl::COLORREF textColor, qvl::COLORREF bgColor, Texts t)
    : texts(std::move(t)) {
  FillItem(*this, name ? name : L"", url ? url : L"", noAll, textColor, bgColor);
}

// Resets everything but the texts, so an item can be used again for a new set of them.
void CChannelList::ClearItemForTexts(CItem& it) {
  static const CItemFields blank;
  // The cast limits the assignment to the CItemFields part. The strings in texts, other than the
  // one cleared below, keep their old content until they are overwritten.
  static_cast<CItemFields&>(it) = blank;
  it.texts[kTextUnused].clear();
}

// Expects it.texts to be filled already and derives the numeric and validity fields from them.
// Calling it before the texts are in place would parse whatever they held earlier.
void CChannelList::FillItem(CItem& it, std::wstring_view name, std::wstring_view url, bool noAll,
                            qvl::COLORREF textColor, qvl::COLORREF bgColor) {
  const Texts& t = it.texts;
  it.ypName.assign(name);
  it.ypUrl.assign(url);
  it.ypNoAll = noAll;
  it.ypTextColor = textColor;
  it.ypBgColor = bgColor;
  it.listeners = ParseInt(t[kTextListeners]);
  it.relays = ParseInt(t[kTextRelays]);
  it.bitrate = ParseInt(t[kTextBitrate]);
  it.uptimeMinutes = ParseUptimeMinutes(t[kTextUptime]);
  it.idValid = IsValidId(t[kTextId]);
  it.typeKnown = IsKnownType(t[kTextType]);
  // Done last and only for an empty name, so name lookups and displays have some text to work
  // with.
  if (it.texts[kTextName].empty()) it.texts[kTextName] = L"UNNAMED";
}

// ---- Helpers ----

CChannelList::CChannelList() = default;
CChannelList::~CChannelList() { KeepSpareItems(items_); }

// For reading only: the item may be shared with another list. The pointer is good only while the
// caller holds the mutex.
const CChannelList::CItem* CChannelList::At(int i) const {
  if (i < 0 || static_cast<std::size_t>(i) >= items_.size()) return nullptr;
  return items_[static_cast<std::size_t>(i)].get();
}

// For writing: Own is applied before the pointer is handed out, since CopyFrom leaves two lists
// pointing at the same items.
CChannelList::CItem* CChannelList::MutableAt(int i) {
  if (i < 0 || static_cast<std::size_t>(i) >= items_.size()) return nullptr;
  return &Own(items_[static_cast<std::size_t>(i)]);
}

// An unknown or null ID becomes index -1, which At turns into a null pointer, so one check covers
// both kinds of failure.
const CChannelList::CItem* CChannelList::FindById(const wchar_t* id) const { return At(IndexOfId(id)); }

CChannelList::CItem* CChannelList::MutableById(const wchar_t* id) { return MutableAt(IndexOfId(id)); }

// The lock is held while f runs, so f sees the item in one consistent state. The fallback is
// returned for an index out of range and cannot be told apart from an equal stored value.
template <class R, class F>
R CChannelList::ReadAt(int i, R fallback, F f) const {
  Guard g(mutex_);
  const CItem* item = At(i);
  return item ? static_cast<R>(f(*item)) : fallback;
}

// Own is applied even when f ends up changing nothing; for a plain field SetField avoids that.
// Returns false only for an index out of range.
template <class F>
bool CChannelList::WriteAt(int i, F f) {
  Guard g(mutex_);
  CItem* item = MutableAt(i);
  if (!item) return false;
  f(*item);
  return true;
}

// True means the index exists, not that something changed. The text version is not touched here,
// so this is not the way to change the texts.
template <class M, class V>
bool CChannelList::SetField(int i, M field, const V& value) {
  Guard g(mutex_);
  const CItem* item = At(i);
  if (!item) return false;
  // A write that changes nothing leaves a shared item shared.
  if (!(item->*field == value)) Own(items_[static_cast<std::size_t>(i)]).*field = value;
  return true;
}

template <class R, class F>
R CChannelList::ReadById(const wchar_t* id, R fallback, F f) const {
  Guard g(mutex_);
  const CItem* item = FindById(id);
  return item ? static_cast<R>(f(*item)) : fallback;
}

template <class F>
bool CChannelList::WriteById(const wchar_t* id, F f) {
  Guard g(mutex_);
  CItem* item = MutableById(id);
  if (!item) return false;
  f(*item);
  return true;
}

bool CChannelList::CopyText(int i, std::wstring* out, std::wstring CItem::*field) const {
  if (!out) return false;
  Guard g(mutex_);
  const CItem* item = At(i);
  if (!item) return false;
  *out = item->*field;
  return true;
}

// The value stays a raw pointer down to SetField, where the wstring comparison looks at the
// characters and not at the address.
bool CChannelList::StoreText(int i, const wchar_t* value, std::wstring CItem::*field) {
  if (!value) return false;
  return SetField(i, field, value);
}

// k is checked before it is used as an array index; on any failure *out keeps its previous
// content.
bool CChannelList::CopyIndexText(int i, int k, std::wstring* out) const {
  if (!out || k < 0 || k >= kTextCount) return false;
  Guard g(mutex_);
  const CItem* item = At(i);
  if (!item) return false;
  *out = item->texts[static_cast<std::size_t>(k)];
  return true;
}

// ---- List operations ----

int CChannelList::GetCount() const {
  Guard g(mutex_);
  return static_cast<int>(items_.size());
}

bool CChannelList::IsValidIndex(int i) const {
  Guard g(mutex_);
  return At(i) != nullptr;
}

// Only the entries go: the download and active counts keep their values.
void CChannelList::Clear() {
  Guard g(mutex_);
  KeepSpareItems(items_);
  items_.clear();
  ++textsVersion_;
}

// Positions change here, so the text version moves on even though no text was written.
void CChannelList::Reverse() {
  Guard g(mutex_);
  std::reverse(items_.begin(), items_.end());
  ++textsVersion_;
}

void CChannelList::CopyFrom(const CChannelList& other) {
  if (&other == this) return;  // copying onto itself would first destroy what it copies
  // Both locks at once, deadlock-free even when two threads copy in opposite directions.
  std::scoped_lock g(mutex_, other.mutex_);
  // Copy into a new sequence first so a failed allocation leaves this list as it was.
  std::vector<ItemPtr> copy;
  copy.reserve(other.items_.size());
  // Copies pointers, not items. Both lists share each entry until one of them writes to it through
  // Own.
  for (const ItemPtr& p : other.items_) copy.push_back(p);
  items_.swap(copy);
  KeepSpareItems(copy);  // the items this list held before
  nameIdIndex_ = std::move(other.nameIdIndex_);
  textsVersion_ = other.textsVersion_;
  downloadCount_ = other.downloadCount_;
  activeCount_ = other.activeCount_;
}

// Adds channel i of the other list under its ID, or refreshes the entry that already has that ID
// in any letter case. Returns the entry's index here, or -1 when the source does not exist or has
// no ID, since it could not be found again later.
int CChannelList::AddFrom(const CChannelList& other, int i) {
  std::scoped_lock g(mutex_, other.mutex_);
  const CItem* source = other.At(i);
  if (!source || source->texts[kTextId].empty()) return -1;
  int j = IndexOfId(source->texts[kTextId].c_str());
  if (j >= 0) {
    RefreshCandidate(Own(items_[static_cast<std::size_t>(j)]), *source);
    return j;
  }
  // A fresh copy of the item rather than a shared pointer, so the new entry starts out belonging
  // to this list alone.
  items_.push_back(std::make_shared<CItem>(*source));
  ++textsVersion_;
  return static_cast<int>(items_.size()) - 1;
}

// Takes over only the new mark and the filter outcome. Texts, file path, retry count and the
// started and active flags stay, so a download already in progress is not reset by a repeated add.
void CChannelList::RefreshCandidate(CItem& entry, const CItem& channel) {
  entry.isNew = channel.isNew;
  entry.downloadExecute = channel.downloadExecute;
  entry.downloadObserve = channel.downloadObserve;
  entry.ignored = channel.ignored;
}

void CChannelList::AddAllFrom(const CChannelList& other) {
  std::scoped_lock g(mutex_, other.mutex_);
  // The count is read once, under both locks. AddFrom takes the same locks again, which the
  // recursive mutexes allow.
  int n = other.GetCount();
  for (int i = 0; i < n; ++i) AddFrom(other, i);
}

// Unlike AddFrom, this neither requires an ID nor looks for an existing one, so duplicates are
// possible.
int CChannelList::AddItem(const CItem& item) {
  Guard g(mutex_);
  items_.push_back(std::make_shared<CItem>(item));
  ++textsVersion_;
  return static_cast<int>(items_.size()) - 1;
}

bool CChannelList::GetItem(int i, CItem* out) const {
  if (!out) return false;
  Guard g(mutex_);
  const CItem* item = At(i);
  if (!item) return false;
  *out = *item;
  return true;
}

// A missing mark is a write the merge's index depends on (see textsVersion_).
void CChannelList::SetMissing(int i, bool value) {
  WriteAt(i, [&](CItem& it) {
    it.missing = value;
    if (value) ++textsVersion_;
  });
}

void CChannelList::SetMissingAll(bool value) {
  Guard g(mutex_);
  // The version moves on even if each entry was marked already; clearing the marks leaves it
  // alone, as in SetMissing.
  if (value) ++textsVersion_;
  for (ItemPtr& p : items_)
    if (p->missing != value) Own(p).missing = value;
}

bool CChannelList::GetMissing(int i) const {
  return ReadAt(i, false, [](const CItem& it) { return it.missing; });
}

// Later entries move down, so indexes obtained before this call no longer point at the same
// channels.
void CChannelList::RemoveMissing() {
  Guard g(mutex_);
  std::erase_if(items_, [](const ItemPtr& p) { return p->missing; });
  ++textsVersion_;
}

// Matches on the URL alone, so YPs that share a URL under different names are all affected;
// SetYellowPageNoAll compares both.
void CChannelList::SetNewForYellowPage(const wchar_t* url, bool value) {
  if (!url) return;
  Guard g(mutex_);
  for (ItemPtr& p : items_) {
    if (p->ypUrl == url && p->isNew != value) Own(p).isNew = value;
  }
}

// True says the arguments were usable, even when no entry belongs to that YP.
bool CChannelList::SetYellowPageNoAll(const wchar_t* name, const wchar_t* url, bool value) {
  if (!name || !url) return false;
  Guard g(mutex_);
  for (ItemPtr& p : items_) {
    if (p->ypName == name && p->ypUrl == url && p->ypNoAll != value) Own(p).ypNoAll = value;
  }
  return true;
}

// Sets all three flags in one step under the lock, so a reader never sees new listener state
// beside old relay state. Only the first entry with the ID is changed.
bool CChannelList::SetPlayStateById(const wchar_t* id, bool listeners, bool relays) {
  return WriteById(id, [&](CItem& it) {
    it.playing = true;
    it.hasListeners = listeners;
    it.hasRelays = relays;
  });
}

bool CChannelList::ClearPlayState(int i) {
  return WriteAt(i, [](CItem& it) { it.playing = it.hasListeners = it.hasRelays = false; });
}

void CChannelList::ClearPlayStateAll() {
  Guard g(mutex_);
  for (ItemPtr& p : items_) {
    // Entries that are clear already are skipped before Own, so they stay shared.
    if (!p->playing && !p->hasListeners && !p->hasRelays) continue;
    CItem& it = Own(p);
    it.playing = it.hasListeners = it.hasRelays = false;
  }
}

int CChannelList::IncrementDownloadCount() {
  Guard g(mutex_);
  return ++downloadCount_;
}

int CChannelList::GetDownloadCount() const {
  Guard g(mutex_);
  return downloadCount_;
}

// ---- Texts ----

bool CChannelList::GetText(int i, int k, std::wstring* out) const { return CopyIndexText(i, k, out); }

bool CChannelList::GetTexts(int i, Texts* out) const {
  if (!out) return false;
  Guard g(mutex_);
  const CItem* item = At(i);
  if (!item) return false;
  *out = item->texts;
  return true;
}

// Replaces the texts only. The numbers and validity flags that FillItem derived are separate
// fields and keep their values.
bool CChannelList::SetTexts(int i, const Texts& texts) {
  Guard g(mutex_);
  // Equal texts count as success without a write, which keeps the item shared and the version
  // unchanged.
  if (const CItem* item = At(i); item && item->texts == texts) return true;
  return WriteAt(i, [&](CItem& it) {
    it.texts = texts;
    ++textsVersion_;
  });
}

bool CChannelList::GetName(int i, std::wstring* out) const { return CopyIndexText(i, kTextName, out); }
bool CChannelList::GetId(int i, std::wstring* out) const { return CopyIndexText(i, kTextId, out); }
bool CChannelList::GetTip(int i, std::wstring* out) const { return CopyIndexText(i, kTextTip, out); }
bool CChannelList::GetContactUrl(int i, std::wstring* out) const {
  return CopyIndexText(i, kTextContactUrl, out);
}
bool CChannelList::GetGenre(int i, std::wstring* out) const { return CopyIndexText(i, kTextGenre, out); }
bool CChannelList::GetDetail(int i, std::wstring* out) const {
  return CopyIndexText(i, kTextDetail, out);
}
bool CChannelList::GetTypeText(int i, std::wstring* out) const {
  return CopyIndexText(i, kTextType, out);
}
bool CChannelList::GetArtist(int i, std::wstring* out) const {
  return CopyIndexText(i, kTextArtist, out);
}
bool CChannelList::GetTitle(int i, std::wstring* out) const { return CopyIndexText(i, kTextTitle, out); }
bool CChannelList::GetAlbum(int i, std::wstring* out) const { return CopyIndexText(i, kTextAlbum, out); }
bool CChannelList::GetUptimeText(int i, std::wstring* out) const {
  return CopyIndexText(i, kTextUptime, out);
}
bool CChannelList::GetComment(int i, std::wstring* out) const {
  return CopyIndexText(i, kTextComment, out);
}

// ---- YP fields ----

bool CChannelList::GetYellowPageName(int i, std::wstring* out) const {
  return CopyText(i, out, &CItem::ypName);
}
bool CChannelList::GetYellowPageUrl(int i, std::wstring* out) const {
  return CopyText(i, out, &CItem::ypUrl);
}
bool CChannelList::GetYellowPageNoAll(int i) const {
  return ReadAt(i, false, [](const CItem& it) { return it.ypNoAll; });
}
qvl::COLORREF CChannelList::GetYellowPageTextColor(int i) const {
  return ReadAt(i, qvl::COLORREF{0}, [](const CItem& it) { return it.ypTextColor; });
}
bool CChannelList::SetYellowPageTextColor(int i, qvl::COLORREF value) {
  return SetField(i, &CItem::ypTextColor, value);
}
qvl::COLORREF CChannelList::GetYellowPageBgColor(int i) const {
  return ReadAt(i, kWhite, [](const CItem& it) { return it.ypBgColor; });
}
bool CChannelList::SetYellowPageBgColor(int i, qvl::COLORREF value) {
  return SetField(i, &CItem::ypBgColor, value);
}

// ---- Summary, numbers, validity ----

// Made from the texts when asked for (no item keeps one of its own unless one was set): a
// large list would hold a second copy of its details in every item, twice over a refresh.
bool CChannelList::GetSummary(int i, std::wstring* out) const {
  if (!out) return false;
  Guard g(mutex_);
  const CItem* item = At(i);
  if (!item) return false;
  // An empty stored summary means "none set", so SetSummary with an empty text brings back the one
  // built from the texts.
  if (item->summary.empty()) {
    BuildSummaryInto(item->texts, *out);
  } else {
    *out = item->summary;
  }
  return true;
}
bool CChannelList::SetSummary(int i, const wchar_t* value) { return StoreText(i, value, &CItem::summary); }
bool CChannelList::GetFilterName(int i, std::wstring* out) const {
  return CopyText(i, out, &CItem::filterName);
}
bool CChannelList::SetFilterName(int i, const wchar_t* value) {
  return StoreText(i, value, &CItem::filterName);
}
// -1 stands for an index out of range; a text without digits was parsed as 0.
int CChannelList::GetListeners(int i) const {
  return ReadAt(i, -1, [](const CItem& it) { return it.listeners; });
}
int CChannelList::GetRelays(int i) const {
  return ReadAt(i, -1, [](const CItem& it) { return it.relays; });
}
int CChannelList::GetBitrate(int i) const {
  return ReadAt(i, -1, [](const CItem& it) { return it.bitrate; });
}
// Here -1 has two meanings: an index out of range, or an uptime text without an hours and minutes
// pair.
int CChannelList::GetUptimeMinutes(int i) const {
  return ReadAt(i, -1, [](const CItem& it) { return it.uptimeMinutes; });
}
bool CChannelList::SetListeners(int i, int value) {
  return SetField(i, &CItem::listeners, value);
}
bool CChannelList::SetRelays(int i, int value) {
  return SetField(i, &CItem::relays, value);
}
bool CChannelList::SetBitrate(int i, int value) {
  return SetField(i, &CItem::bitrate, value);
}
bool CChannelList::SetUptimeMinutes(int i, int value) {
  return SetField(i, &CItem::uptimeMinutes, value);
}
bool CChannelList::GetIdValid(int i) const {
  return ReadAt(i, false, [](const CItem& it) { return it.idValid; });
}
bool CChannelList::GetTypeKnown(int i) const {
  return ReadAt(i, false, [](const CItem& it) { return it.typeKnown; });
}

// ---- Filter results ----

#define QVL_BOOL_FIELD(Getter, Setter, field)                               \
  bool CChannelList::Getter(int i) const {                                  \
    return ReadAt(i, false, [](const CItem& it) { return it.field; });      \
  }                                                                         \
  bool CChannelList::Setter(int i, bool value) {                            \
    return SetField(i, &CItem::field, value);                               \
  }

// Getters answer false for an index out of range. Setters go through SetField, so storing the
// value already there leaves a shared item shared.
QVL_BOOL_FIELD(GetDownloadExecute, SetDownloadExecute, downloadExecute)
QVL_BOOL_FIELD(GetDownloadObserve, SetDownloadObserve, downloadObserve)
QVL_BOOL_FIELD(GetFavorite, SetFavorite, favoriteMatched)
QVL_BOOL_FIELD(GetIgnored, SetIgnored, ignored)
QVL_BOOL_FIELD(GetFavoriteNoAll, SetFavoriteNoAll, favoriteNoAll)
QVL_BOOL_FIELD(GetIgnoreHidden, SetIgnoreHidden, ignoreHidden)
QVL_BOOL_FIELD(GetNotify, SetNotify, notifyOn)
QVL_BOOL_FIELD(GetAlarmEnabled, SetAlarmEnabled, alarmOn)
QVL_BOOL_FIELD(GetFavoritePlayer, SetFavoritePlayer, favoritePlayer)
QVL_BOOL_FIELD(GetFilterTextColorEnabled, SetFilterTextColorEnabled, filterTextEnabled)
QVL_BOOL_FIELD(GetFilterBgColorEnabled, SetFilterBgColorEnabled, filterBgEnabled)
QVL_BOOL_FIELD(GetFilterSort, SetFilterSort, filterSort)
QVL_BOOL_FIELD(GetNew, SetNew, isNew)
QVL_BOOL_FIELD(GetDownloadStarted, SetDownloadStarted, downloadStarted)
QVL_BOOL_FIELD(GetDownloadActive, SetDownloadActive, downloadActive)
QVL_BOOL_FIELD(IsStopRequested, SetStopRequested, stopRequested)

#undef QVL_BOOL_FIELD

bool CChannelList::GetAlarmPath(int i, std::wstring* out) const {
  return CopyText(i, out, &CItem::alarmPath);
}
bool CChannelList::SetAlarmPath(int i, const wchar_t* value) {
  return StoreText(i, value, &CItem::alarmPath);
}
qvl::COLORREF CChannelList::GetFilterTextColor(int i) const {
  return ReadAt(i, qvl::COLORREF{0}, [](const CItem& it) { return it.filterText; });
}
bool CChannelList::SetFilterTextColor(int i, qvl::COLORREF value) {
  return SetField(i, &CItem::filterText, value);
}
qvl::COLORREF CChannelList::GetFilterBgColor(int i) const {
  return ReadAt(i, kWhite, [](const CItem& it) { return it.filterBg; });
}
bool CChannelList::SetFilterBgColor(int i, qvl::COLORREF value) {
  return SetField(i, &CItem::filterBg, value);
}
int CChannelList::GetFilterIndex(int i) const {
  return ReadAt(i, kNoFilter, [](const CItem& it) { return it.filterIndex; });
}
bool CChannelList::SetFilterIndex(int i, int value) {
  return SetField(i, &CItem::filterIndex, value);
}
int CChannelList::GetDownloadFilterIndex(int i) const {
  return ReadAt(i, kNoFilter, [](const CItem& it) { return it.downloadFilterIndex; });
}
bool CChannelList::SetDownloadFilterIndex(int i, int value) {
  return SetField(i, &CItem::downloadFilterIndex, value);
}
bool CChannelList::HasExclusiveFilter(int i, int k) const {
  return ReadAt(i, false, [&](const CItem& it) { return Contains(it.exclusiveFilters, k); });
}
// No check for duplicates: adding k twice stores it twice, which HasExclusiveFilter does not
// notice.
bool CChannelList::AddExclusiveFilter(int i, int k) {
  return WriteAt(i, [&](CItem& it) { it.exclusiveFilters.push_back(k); });
}
// Goes through SetField with an empty vector, so an entry without filters is not copied just to be
// cleared.
bool CChannelList::ClearExclusiveFilters(int i) {
  return SetField(i, &CItem::exclusiveFilters, std::vector<std::int32_t>());
}
bool CChannelList::HasMatchedFilter(int i, int k) const {
  return ReadAt(i, false, [&](const CItem& it) { return Contains(it.matchedFilters, k); });
}
bool CChannelList::AddMatchedFilter(int i, int k) {
  return WriteAt(i, [&](CItem& it) { it.matchedFilters.push_back(k); });
}
bool CChannelList::ClearMatchedFilters(int i) {
  return SetField(i, &CItem::matchedFilters, std::vector<std::int32_t>());
}

// ---- Ageing and play state ----

int CChannelList::GetMissingCount(int i) const {
  return ReadAt(i, INT_MAX, [](const CItem& it) { return it.missingCount; });
}
bool CChannelList::SetMissingCount(int i, int value) {
  return SetField(i, &CItem::missingCount, value);
}
bool CChannelList::GetPlaying(int i) const {
  return ReadAt(i, false, [](const CItem& it) { return it.playing; });
}
// Can only switch the flag on; ClearPlayState and ClearPlayStateAll switch it off.
bool CChannelList::SetPlaying(int i) {
  return SetField(i, &CItem::playing, true);
}
bool CChannelList::GetHasListeners(int i) const {
  return ReadAt(i, false, [](const CItem& it) { return it.hasListeners; });
}
bool CChannelList::GetHasRelays(int i) const {
  return ReadAt(i, false, [](const CItem& it) { return it.hasRelays; });
}

// ---- Download list ----

int CChannelList::IndexOfId(const wchar_t* id) const {
  if (!id) return -1;
  Guard g(mutex_);
  for (std::size_t j = 0; j < items_.size(); ++j) {
    if (SameChannelId(items_[j]->texts[kTextId], id)) return static_cast<int>(j);
  }
  return -1;
}

// Tells whether entry i has to wait for a download slot. With maxSlots 3 and 1 active there are 2
// free slots: an entry with one waiting entry ahead of it may start, one with two ahead must wait.
// An index out of range must wait.
bool CChannelList::MustWait(int i, int maxSlots) const {
  Guard g(mutex_);
  const CItem* entry = At(i);
  if (!entry) return true;
  // Waiting means started by the user or a filter's outcome but not yet active.
  auto waiting = [](const CItem& it) { return it.downloadStarted && !it.downloadActive; };
  bool selfWaiting = waiting(*entry);
  // Free slots go to the waiting entries in list order.
  long long n = 0;
  for (std::size_t j = 0; j < items_.size(); ++j) {
    // A waiting entry counts only those ahead of it. An entry that is not waiting itself never
    // breaks out, so it queues behind all the waiting ones.
    if (selfWaiting && static_cast<int>(j) == i) break;
    if (waiting(*items_[j])) ++n;
  }
  long long a = activeCount_;
  // Widened to long long so the subtraction cannot overflow for extreme slot limits.
  return !(a < maxSlots && n < static_cast<long long>(maxSlots) - a);
}

// Holds the lock over both steps, so the index cannot shift between the search and the check. An
// unknown ID must wait.
bool CChannelList::MustWaitById(const wchar_t* id, int maxSlots) const {
  Guard g(mutex_);
  int i = IndexOfId(id);
  return i < 0 || MustWait(i, maxSlots);
}

// Changes the entry's turn as well as its place, because MustWait serves waiting entries in list
// order.
bool CChannelList::MoveUp(int i) {
  Guard g(mutex_);
  if (!At(i) || i == 0) return false;
  std::swap(items_[static_cast<std::size_t>(i)], items_[static_cast<std::size_t>(i) - 1]);
  ++textsVersion_;
  return true;
}

bool CChannelList::MoveDown(int i) {
  Guard g(mutex_);
  // The first test also keeps i + 1 from overflowing, since it is evaluated only for an index that
  // exists.
  if (!At(i) || !At(i + 1)) return false;
  std::swap(items_[static_cast<std::size_t>(i)], items_[static_cast<std::size_t>(i) + 1]);
  ++textsVersion_;
  return true;
}

bool CChannelList::SetPlayingById(const wchar_t* id) {
  return WriteById(id, [](CItem& it) { it.playing = true; });
}

// Not clamped at 0, so each decrement needs its matching increment.
int CChannelList::DecrementDownloadCount() {
  Guard g(mutex_);
  return --downloadCount_;
}

int CChannelList::GetActiveCount() const {
  Guard g(mutex_);
  return activeCount_;
}

int CChannelList::IncrementActiveCount() {
  Guard g(mutex_);
  return ++activeCount_;
}

// MustWait subtracts this count from the slot limit, so a missed decrement would hold a slot for
// good.
int CChannelList::DecrementActiveCount() {
  Guard g(mutex_);
  return --activeCount_;
}

bool CChannelList::ClearDownloadStartedById(const wchar_t* id) {
  return WriteById(id, [](CItem& it) { it.downloadStarted = false; });
}

// Changes the entry's flag only. The active count is kept separately, and MustWait reads both, so
// the caller has to update the two together.
bool CChannelList::SetDownloadActiveById(const wchar_t* id, bool value) {
  return WriteById(id, [&](CItem& it) { it.downloadActive = value; });
}

bool CChannelList::IsStopRequestedById(const wchar_t* id) const {
  return ReadById(id, false, [](const CItem& it) { return it.stopRequested; });
}

bool CChannelList::SetStopRequestedById(const wchar_t* id, bool value) {
  return WriteById(id, [&](CItem& it) { it.stopRequested = value; });
}

// Returns 0 whether or not the entry exists, so the result does not tell if anything was reset.
int CChannelList::ResetRetryCount(int i) {
  SetField(i, &CItem::retryCount, 0);
  return 0;
}

int CChannelList::GetRetryCount(int i) const {
  return ReadAt(i, 0, [](const CItem& it) { return it.retryCount; });
}

// Returns the new count, or 0 when there is no such entry. It writes through MutableAt directly
// because the caller needs the incremented value from the same locked step.
int CChannelList::IncrementRetryCount(int i) {
  Guard g(mutex_);
  CItem* item = MutableAt(i);
  return item ? ++item->retryCount : 0;
}

int CChannelList::GetRetryCountById(const wchar_t* id) const {
  return ReadById(id, 0, [](const CItem& it) { return it.retryCount; });
}

// The search and the increment share one lock, so two threads retrying the same ID cannot lose a
// count.
int CChannelList::IncrementRetryCountById(const wchar_t* id) {
  Guard g(mutex_);
  CItem* item = MutableById(id);
  return item ? ++item->retryCount : 0;
}

bool CChannelList::GetFilePath(int i, std::wstring* out) const { return CopyText(i, out, &CItem::filePath); }

// A null value is refused before the search, because assigning a null pointer to a wstring is
// undefined.
bool CChannelList::SetFilePathById(const wchar_t* id, const wchar_t* value) {
  if (!value) return false;
  return WriteById(id, [&](CItem& it) { it.filePath = value; });
}

bool CChannelList::GetStatusText(int i, std::wstring* out) const {
  return CopyText(i, out, &CItem::statusText);
}

bool CChannelList::SetStatusTextById(const wchar_t* id, const wchar_t* value) {
  if (!value) return false;
  return WriteById(id, [&](CItem& it) { it.statusText = value; });
}

std::uint64_t CChannelList::GetSampleTime(int i) const {
  return ReadAt(i, std::uint64_t{0}, [](const CItem& it) { return it.sampleTime; });
}

bool CChannelList::SetSampleTimeById(const wchar_t* id, std::uint64_t value) {
  // 0 is refused because GetSampleTime returns it for an index out of range.
  if (value == 0) return false;
  return WriteById(id, [&](CItem& it) { it.sampleTime = value; });
}

bool CChannelList::GetStats(int i, DownloadStats* out) const {
  if (!out) return false;
  // The lambda copies the stats and returns true; for an index out of range it does not run, so
  // the fallback false comes back and *out is untouched.
  return ReadAt(i, false, [&](const CItem& it) {
    *out = it.stats;
    return true;
  });
}

bool CChannelList::SetStatsById(const wchar_t* id, const DownloadStats* stats) {
  if (!stats) return false;
  // Copies the whole struct under the lock, so GetStats never returns a mix of two samples.
  return WriteById(id, [&](CItem& it) { it.stats = *stats; });
}

// 0 is also the answer for an index out of range, so it does not prove that the entry exists;
// GetEndTime works the same way.
int CChannelList::GetStartTime(int i) const {
  return ReadAt(i, 0, [](const CItem& it) { return it.startTime; });
}

bool CChannelList::SetStartTimeById(const wchar_t* id, int value) {
  return WriteById(id, [&](CItem& it) { it.startTime = value; });
}

int CChannelList::GetEndTime(int i) const {
  return ReadAt(i, 0, [](const CItem& it) { return it.endTime; });
}

bool CChannelList::SetEndTimeById(const wchar_t* id, int value) {
  return WriteById(id, [&](CItem& it) { it.endTime = value; });
}
