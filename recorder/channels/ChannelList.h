#pragma once

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/types/WinTypes.h"
#include "recorder/channels/DownloadStats.h"

class ChannelSettings;

// An ordered, lock-guarded list of channels: the channel list of every YP, the download list,
// and the private copies the refresh and the filter pass work on.
//
// Every accessor takes the list's recursive mutex for its own duration; a caller that needs several
// calls to agree holds GetMutex() around them. Items are addressed by 0-based index, or by channel
// ID (text 1 in any letter case, first match). An index out of range never fails: it gives the
// neutral value each accessor documents (false, 0, -1, INT_MAX or white). Reads copy values out;
// no item pointer ever leaves the list.
class CChannelList {
 public:
  static constexpr int kTextCount = 20;
  using Texts = std::array<std::wstring, kTextCount>;

  // Positions of the texts: the fields of an index.txt line in their order; text 19 stays empty.
  enum TextIndex : int {
    kTextName = 0,
    kTextId = 1,
    kTextTip = 2,
    kTextContactUrl = 3,
    kTextGenre = 4,
    kTextDetail = 5,
    kTextListeners = 6,
    kTextRelays = 7,
    kTextBitrate = 8,
    kTextType = 9,
    kTextArtist = 10,
    kTextTitle = 11,
    kTextAlbum = 12,
    kTextTrackContactUrl = 13,
    kTextEncodedName = 14,
    kTextUptime = 15,
    kTextStatus = 16,
    kTextComment = 17,
    kTextDirect = 18,
    kTextUnused = 19,
  };

  static constexpr int kNoFilter = INT_MAX;
  static constexpr qvl::COLORREF kWhite = 0xFFFFFF;

  // Everything of a channel but its index texts (so that a merge can reset it apart from them).
  struct CItemFields {
    // The YP the channel came from; ypUrl is the key of the per-YP merge.
    std::wstring ypName;
    std::wstring ypUrl;
    bool ypNoAll = false;
    qvl::COLORREF ypTextColor = 0;
    qvl::COLORREF ypBgColor = kWhite;
    // Only one set apart (SetSummary); else GetSummary makes it: "[genre - detail] 「comment」 artist / title / album".
    std::wstring summary;
    // Name of the filter that decided the channel in the last filter pass.
    std::wstring filterName;
    std::int32_t listeners = 0;
    std::int32_t relays = 0;
    std::int32_t bitrate = 0;
    // Minutes from the uptime text ("25:01" -> 1501), -1 when it holds no "h:m".
    std::int32_t uptimeMinutes = -1;
    // 32 ASCII letters or digits, not all zeros.
    bool idValid = false;
    // Type is WMV, WMA or FLV in any letter case.
    bool typeKnown = false;
    // Download state (download list entries).
    bool stopRequested = false;
    bool downloadStarted = false;
    bool downloadActive = false;
    // The deciding download filter's execute and observe flags, consumed by the automatic downloads.
    bool downloadExecute = false;
    bool downloadObserve = false;
    std::int32_t retryCount = 0;
    // Results of the last filter pass.
    bool favoriteMatched = false;
    bool ignored = false;
    bool favoriteNoAll = false;
    bool ignoreHidden = false;
    bool notifyOn = false;
    bool alarmOn = false;
    std::wstring alarmPath;
    bool favoritePlayer = false;
    bool filterTextEnabled = false;
    qvl::COLORREF filterText = 0;
    bool filterBgEnabled = false;
    qvl::COLORREF filterBg = kWhite;
    // When false the filter orderings treat the channel as having no filter.
    bool filterSort = true;
    std::int32_t filterIndex = kNoFilter;
    std::int32_t downloadFilterIndex = kNoFilter;
    std::vector<std::int32_t> exclusiveFilters;
    std::vector<std::int32_t> matchedFilters;
    // Download state (download list entries).
    std::wstring filePath;
    std::wstring statusText;
    // Recorded stream time of the last progress report, 100-ns units.
    std::uint64_t sampleTime = 0;
    DownloadStats stats;
    // Seconds after local midnight; -1 for none.
    std::int32_t startTime = -1;
    std::int32_t endTime = -1;
    // Merges of its YP in a row without the channel; ended while above refresh.drop drop.
    std::int32_t missingCount = 0;
    bool isNew = true;
    // Absent from the index being merged; also the removal mark of RemoveMissing.
    bool missing = false;
    // Play state reported by the local PeerCast node; kept across merges.
    bool playing = false;
    bool hasListeners = false;
    bool hasRelays = false;

    friend bool operator==(const CItemFields&, const CItemFields&) = default;
  };

  // One channel. Lists copied from each other share their items until one of them writes to
  // an item: the writer then gets its own copy first.
  class CItem : public CItemFields {
   public:
    // A channel built from empty texts ("UNNAMED", no YP).
    CItem();
    // texts are already entity-decoded; an empty name becomes "UNNAMED". Null YP texts are empty.
    CItem(const wchar_t* ypName, const wchar_t* ypUrl, bool ypNoAll, qvl::COLORREF ypTextColor,
          qvl::COLORREF ypBgColor, Texts texts);
    CItem(const CItem&) = default;
    CItem& operator=(const CItem&) = default;
    CItem(CItem&&) noexcept = default;
    CItem& operator=(CItem&&) noexcept = default;

    // Index fields 0-18, text 19 always empty.
    Texts texts;
  };

  CChannelList();
  ~CChannelList();
  CChannelList(const CChannelList&) = delete;
  CChannelList& operator=(const CChannelList&) = delete;

  // The list's recursive mutex, for callers that hold it around several calls.
  std::recursive_mutex& GetMutex() const { return mutex_; }

  // ---- List operations ----
  int GetCount() const;
  bool IsValidIndex(int i) const;
  void Clear();
  void Reverse();
  // Replaces this list's items by the other's (shared until either writes) and copies both
  // counters; the merge's index comes along.
  void CopyFrom(const CChannelList& other);
  // Copies channel i of other in; when an item with its ID exists, only isNew, downloadExecute,
  // downloadObserve and ignored are refreshed. Index in this list, -1 for a bad index or empty ID.
  int AddFrom(const CChannelList& other, int i);
  // What an entry that is already there takes from the channel AddFrom brings again.
  static void RefreshCandidate(CItem& entry, const CItem& channel);
  void AddAllFrom(const CChannelList& other);
  // Appends a copy of the item; its index.
  int AddItem(const CItem& item);
  // Copies item i out; false out of range or for a null output.
  bool GetItem(int i, CItem* out) const;
  // Calls f(i, item) for every item under the lock, for passes that read many fields of each
  // item at once. f must not keep the reference.
  template <class F>
  void ForEachItem(F&& f) const {
    std::lock_guard<std::recursive_mutex> g(mutex_);
    for (std::size_t i = 0; i < items_.size(); ++i) f(static_cast<int>(i), std::as_const(*items_[i]));
  }
  // As ForEachItem, and before item i is visited, ahead(item, near) is called for the items
  // further on that f will read next (near false 8 places on, true 4 places on): a pass over a
  // long list waits on memory more than it works, and ahead can prefetch what f reads.
  template <class F, class Ahead>
  void ForEachItemReadingAhead(F&& f, Ahead&& ahead) const {
    std::lock_guard<std::recursive_mutex> g(mutex_);
    const std::size_t n = items_.size();
    for (std::size_t i = 0; i < n; ++i) {
      if (i + 8 < n) ahead(std::as_const(*items_[i + 8]), false);
      if (i + 4 < n) ahead(std::as_const(*items_[i + 4]), true);
      f(static_cast<int>(i), std::as_const(*items_[i]));
    }
  }
  // Calls f(item) on item i under the lock, for writers of many fields at once; false for a
  // bad index.
  template <class F>
  bool ModifyItem(int i, F&& f) {
    std::lock_guard<std::recursive_mutex> g(mutex_);
    if (i < 0 || static_cast<std::size_t>(i) >= items_.size()) return false;
    ++textsVersion_;  // f may change a name or an ID
    f(Own(items_[static_cast<std::size_t>(i)]));
    return true;
  }
  // Calls f(i, item) for every item under the lock, for passes that work out new fields for
  // many items: f returns the fields item i is to have (its texts kept), or null to leave it.
  // An item that already has them is not written, so a list copied from this one still
  // shares it.
  template <class F>
  void UpdateFields(F&& f) {
    std::lock_guard<std::recursive_mutex> g(mutex_);
    for (std::size_t i = 0; i < items_.size(); ++i) {
      const CItem& item = *items_[i];
      const CItemFields* fields = f(static_cast<int>(i), item);
      if (!fields || static_cast<const CItemFields&>(item) == *fields) continue;
      if (fields->missing && !item.missing) ++textsVersion_;  // see textsVersion_
      static_cast<CItemFields&>(Own(items_[i])) = *fields;
    }
  }
  void SetMissing(int i, bool value);
  void SetMissingAll(bool value);
  bool GetMissing(int i) const;
  void RemoveMissing();
  void SetNewForYellowPage(const wchar_t* url, bool value);
  bool SetYellowPageNoAll(const wchar_t* name, const wchar_t* url, bool value);
  bool SetPlayStateById(const wchar_t* id, bool listeners, bool relays);
  bool ClearPlayState(int i);
  void ClearPlayStateAll();
  int IncrementDownloadCount();
  int GetDownloadCount() const;

  // ---- Texts ----
  // Text k < 20 of item i; false for a bad k, index or null output (output untouched).
  bool GetText(int i, int k, std::wstring* out) const;
  bool GetTexts(int i, Texts* out) const;
  // Replaces the twenty texts, nothing derived from them.
  bool SetTexts(int i, const Texts& texts);
  bool GetName(int i, std::wstring* out) const;
  bool GetId(int i, std::wstring* out) const;
  bool GetTip(int i, std::wstring* out) const;
  bool GetContactUrl(int i, std::wstring* out) const;
  bool GetGenre(int i, std::wstring* out) const;
  bool GetDetail(int i, std::wstring* out) const;
  bool GetTypeText(int i, std::wstring* out) const;
  bool GetArtist(int i, std::wstring* out) const;
  bool GetTitle(int i, std::wstring* out) const;
  bool GetAlbum(int i, std::wstring* out) const;
  bool GetUptimeText(int i, std::wstring* out) const;
  bool GetComment(int i, std::wstring* out) const;

  // ---- YP fields ----
  bool GetYellowPageName(int i, std::wstring* out) const;
  bool GetYellowPageUrl(int i, std::wstring* out) const;
  bool GetYellowPageNoAll(int i) const;
  qvl::COLORREF GetYellowPageTextColor(int i) const;  // 0 out of range
  bool SetYellowPageTextColor(int i, qvl::COLORREF value);
  qvl::COLORREF GetYellowPageBgColor(int i) const;  // white out of range
  bool SetYellowPageBgColor(int i, qvl::COLORREF value);

  // ---- Summary, numbers, validity ----
  bool GetSummary(int i, std::wstring* out) const;
  bool SetSummary(int i, const wchar_t* value);
  bool GetFilterName(int i, std::wstring* out) const;
  bool SetFilterName(int i, const wchar_t* value);
  int GetListeners(int i) const;  // -1 out of range, and the three below
  int GetRelays(int i) const;
  int GetBitrate(int i) const;
  int GetUptimeMinutes(int i) const;
  bool SetListeners(int i, int value);
  bool SetRelays(int i, int value);
  bool SetBitrate(int i, int value);
  bool SetUptimeMinutes(int i, int value);
  bool GetIdValid(int i) const;
  bool GetTypeKnown(int i) const;

  // ---- Filter results ----
  bool GetDownloadExecute(int i) const;
  bool SetDownloadExecute(int i, bool value);
  bool GetDownloadObserve(int i) const;
  bool SetDownloadObserve(int i, bool value);
  bool GetFavorite(int i) const;
  bool SetFavorite(int i, bool value);
  bool GetIgnored(int i) const;
  bool SetIgnored(int i, bool value);
  bool GetFavoriteNoAll(int i) const;
  bool SetFavoriteNoAll(int i, bool value);
  bool GetIgnoreHidden(int i) const;
  bool SetIgnoreHidden(int i, bool value);
  bool GetNotify(int i) const;
  bool SetNotify(int i, bool value);
  bool GetAlarmEnabled(int i) const;
  bool SetAlarmEnabled(int i, bool value);
  bool GetAlarmPath(int i, std::wstring* out) const;
  bool SetAlarmPath(int i, const wchar_t* value);
  bool GetFavoritePlayer(int i) const;
  bool SetFavoritePlayer(int i, bool value);
  bool GetFilterTextColorEnabled(int i) const;
  bool SetFilterTextColorEnabled(int i, bool value);
  bool GetFilterBgColorEnabled(int i) const;
  bool SetFilterBgColorEnabled(int i, bool value);
  qvl::COLORREF GetFilterTextColor(int i) const;  // 0 out of range
  bool SetFilterTextColor(int i, qvl::COLORREF value);
  qvl::COLORREF GetFilterBgColor(int i) const;  // white out of range
  bool SetFilterBgColor(int i, qvl::COLORREF value);
  bool GetFilterSort(int i) const;  // false out of range
  bool SetFilterSort(int i, bool value);
  int GetFilterIndex(int i) const;  // INT_MAX out of range
  bool SetFilterIndex(int i, int value);
  int GetDownloadFilterIndex(int i) const;  // INT_MAX out of range
  bool SetDownloadFilterIndex(int i, int value);
  bool HasExclusiveFilter(int i, int k) const;
  bool AddExclusiveFilter(int i, int k);
  bool ClearExclusiveFilters(int i);
  bool HasMatchedFilter(int i, int k) const;
  bool AddMatchedFilter(int i, int k);
  bool ClearMatchedFilters(int i);

  // ---- Ageing and play state ----
  int GetMissingCount(int i) const;  // INT_MAX out of range
  bool SetMissingCount(int i, int value);
  bool GetNew(int i) const;
  bool SetNew(int i, bool value);
  bool GetPlaying(int i) const;
  bool SetPlaying(int i);
  bool GetHasListeners(int i) const;
  bool GetHasRelays(int i) const;

  // ---- Download list ----
  // Index of the first item whose ID is id in any letter case; -1 for none or a null id.
  int IndexOfId(const wchar_t* id) const;
  // The slot rule: false when entry i may take a slot now, true when it must wait.
  bool MustWait(int i, int maxSlots) const;
  bool MustWaitById(const wchar_t* id, int maxSlots) const;
  bool MoveUp(int i);
  bool MoveDown(int i);
  bool SetPlayingById(const wchar_t* id);
  int DecrementDownloadCount();
  int GetActiveCount() const;
  int IncrementActiveCount();
  int DecrementActiveCount();

  bool GetDownloadStarted(int i) const;
  bool SetDownloadStarted(int i, bool value);
  bool ClearDownloadStartedById(const wchar_t* id);
  bool GetDownloadActive(int i) const;
  bool SetDownloadActive(int i, bool value);
  bool SetDownloadActiveById(const wchar_t* id, bool value);
  bool IsStopRequested(int i) const;
  bool SetStopRequested(int i, bool value);
  bool IsStopRequestedById(const wchar_t* id) const;
  bool SetStopRequestedById(const wchar_t* id, bool value);
  // Sets retryCount to 0 and returns it.
  int ResetRetryCount(int i);
  int GetRetryCount(int i) const;  // 0 out of range, like every download getter
  int IncrementRetryCount(int i);  // the new value
  int GetRetryCountById(const wchar_t* id) const;
  int IncrementRetryCountById(const wchar_t* id);
  bool GetFilePath(int i, std::wstring* out) const;
  bool SetFilePathById(const wchar_t* id, const wchar_t* value);
  bool GetStatusText(int i, std::wstring* out) const;
  bool SetStatusTextById(const wchar_t* id, const wchar_t* value);
  std::uint64_t GetSampleTime(int i) const;
  // 0 is not stored (the call gives false).
  bool SetSampleTimeById(const wchar_t* id, std::uint64_t value);
  bool GetStats(int i, DownloadStats* out) const;
  // A null record is not stored.
  bool SetStatsById(const wchar_t* id, const DownloadStats* stats);
  int GetStartTime(int i) const;
  bool SetStartTimeById(const wchar_t* id, int value);
  int GetEndTime(int i) const;
  bool SetEndTimeById(const wchar_t* id, int value);

  // ---- YP index merge ----
  // Merges one YP's index.txt body: replaces the channels it lists (same name and ID, any YP),
  // appends new ones and ages the YP's channels it no longer lists; keepCount is refresh.drop
  // delete. The ended threshold is read from settings (the process-wide view when null) now.
  // True when at least one channel line was merged; false and no change for a null text.
  bool UpdateFromIndexText(const wchar_t* ypName, const wchar_t* ypUrl, bool ypNoAll,
                           qvl::COLORREF ypTextColor, qvl::COLORREF ypBgColor, const wchar_t* body,
                           int keepCount, const ChannelSettings* settings = nullptr);
  // Reads one line of body from *pos into *texts (passed empty) and moves *pos past it and its
  // line end. The number of "<>" separators seen (at most 20); 0 at the end or for a null argument.
  int ParseIndexLine(Texts* texts, std::wstring_view body, std::size_t* pos) const;
  // Decodes &amp; &lt; &gt; &quot; &#039; in place, repeatedly; false for a null text.
  bool DecodeEntities(std::wstring* text) const;

  // ---- Sorting (stable, in place; defined with the sort comparators) ----
  // The items put in the order given (order[k]: the position now of the item to stand at k, a
  // permutation of every position); the merge's index, when valid, moves with them
  // (ChannelListMerge.cpp). The sorts' last step; an order of another size is ignored.
  void PutInOrder(const std::vector<std::uint32_t>& order);
  void SortByField(int kind, bool descending);
  void SortByYellowPageName(bool descending);
  void SortByYellowPageUrl(bool descending);
  void SortByFilter(bool descending);
  void SortByGenreDetail(bool descending);
  void SortByTrack(bool descending);
  // The keys (kind, descending) applied in turn as the sorts above apply them, in one pass.
  void SortByKeys(const std::vector<std::pair<int, bool>>& keys);

  // Whether items no list holds any more are kept, with their strings' storage, for the next
  // merges to refill instead of making new ones (on by default). Off only to compare the two.
  static void SetItemReuse(bool on);
  // Frees the items kept for reuse (reuse stays on): between two refreshes minutes apart they
  // would hold as much memory as the list itself.
  static void ReleaseSpareItems();

 private:
  // Items are shared between lists and never written while shared: see Own.
  using ItemPtr = std::shared_ptr<const CItem>;

  // The item to write: first copied when another list shares it. Only under the lock.
  static CItem& Own(ItemPtr& p) {
    if (p.use_count() > 1) p = CopyOfItem(*p);
    return const_cast<CItem&>(*p);  // every item is made non-const
  }
  // A copy of item: a spare refilled when there is one (ChannelListMerge.cpp), so that a pass
  // that writes shared items reuses the storage of released ones instead of adding its own.
  static ItemPtr CopyOfItem(const CItem& item);
  const CItem* At(int i) const;
  CItem* MutableAt(int i);
  const CItem* FindById(const wchar_t* id) const;
  CItem* MutableById(const wchar_t* id);
  // Helpers of the accessors: run f on item i (or the item with id) under the lock, or give
  // the fallback.
  template <class R, class F>
  R ReadAt(int i, R fallback, F f) const;
  template <class F>
  bool WriteAt(int i, F f);
  // Sets one field of item i, leaving the item alone when it already holds the value.
  template <class M, class V>
  bool SetField(int i, M field, const V& value);
  template <class R, class F>
  R ReadById(const wchar_t* id, R fallback, F f) const;
  template <class F>
  bool WriteById(const wchar_t* id, F f);
  bool CopyText(int i, std::wstring* out, std::wstring CItem::*field) const;
  bool StoreText(int i, const wchar_t* value, std::wstring CItem::*field);
  bool CopyIndexText(int i, int k, std::wstring* out) const;
  // An item back to a new one's state but for texts 0-18, which the caller writes all of;
  // assignment keeps the storage of its strings.
  static void ClearItemForTexts(CItem& it);
  // The YP fields and everything derived from the texts (summary, numbers, validity, "UNNAMED").
  static void FillItem(CItem& it, std::wstring_view ypName, std::wstring_view ypUrl, bool ypNoAll,
                       qvl::COLORREF ypTextColor, qvl::COLORREF ypBgColor);
  // The spare items (ChannelListMerge.cpp): Keep takes the items of released that no one else
  // holds; Take appends up to n spares, a new item when there are none.
  static void KeepSpareItems(std::vector<ItemPtr>& released);
  static void TakeSpareItems(std::vector<ItemPtr>& out, std::size_t n);

  // The name and ID index of the YP merge, kept between merges; it checks itself against the
  // items it was made for (ChannelListMerge.cpp). A copy of the list takes it along: the
  // refresh's copy from the published list, and the published list from the copy it takes
  // back, so it is never copied. A list whose index was taken makes a new one if it merges.
  struct NameIdIndex;
  mutable std::shared_ptr<NameIdIndex> nameIdIndex_;
  // Counts the writes the index depends on: a name or an ID written in place, a missing mark
  // set, and every change of which item stands where (added, removed, moved) that the index
  // is not told of; a sort tells it.
  std::uint64_t textsVersion_ = 0;

  mutable std::recursive_mutex mutex_;
  std::vector<ItemPtr> items_;
  std::int32_t downloadCount_ = 0;
  std::int32_t activeCount_ = 0;
};
