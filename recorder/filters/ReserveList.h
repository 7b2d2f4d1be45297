/*
 * Holds the filters as an ordered list of value records behind one recursive mutex and gives
 * access to them by index. The one-line accessors go through private helpers that lock, check the
 * index and reach the field by member pointer, so a new field needs a member and a pair of
 * accessors. ApplyFilters holds the same mutex for its whole run, so an edit from another thread
 * waits until the pass ends. An index names a position, not a filter: moves and removals change
 * what it refers to, so callers combining several calls hold GetMutex across them.
 */
#pragma once

#include <boost/regex.hpp>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/types/WinTypes.h"

class CChannelList;
class ChannelSettings;

// The ordered filter list. The earliest filter has the last word: the filter pass visits the
// filters from the last to the first and every match overwrites the results written before.
class CReserveList {
 public:
  // One filter, one "item" of Filter.xml. The members are in the stored field order and their
  // initialisers are the defaults of an item whose stored keys are missing.
  struct CItem {
    // The pass skips a disabled filter before compiling its expressions, so a broken pattern in it
    // has no effect.
    bool enable = false;
    // Favorite, download and ignore are the actions. An enabled filter with none of them is
    // skipped by the pass.
    bool favorite = false;
    bool download = false;
    // Takes precedence over the other two: a match clears the favourite and notification results
    // written so far, and makes a qualifying channel a veto against the download candidates of
    // filters further down the list.
    bool ignore = false;
    std::wstring name;
    // The base expression. If it is empty or does not compile, the filter matches no channel,
    // whatever its other tests say.
    std::wstring search;
    // The matching reads search and not this text.
    std::wstring source;
    // The flags from here to tip choose the fields the base expression is tried on. A hit in one
    // selected field is enough; with none selected the filter matches nothing.
    bool channelName = true;
    bool genre = false;
    bool detail = false;
    bool comment = false;
    bool artist = false;
    bool title = false;
    bool album = false;
    bool ypName = false;
    bool ypUrl = false;
    bool contactUrl = false;
    bool trackContactUrl = false;
    bool type = false;
    bool status = false;
    bool id = false;
    bool tip = false;
    // Applies to the base, AND and NOT expressions alike, as does width.
    bool icase = true;
    // Channel texts are folded to half-width before the search and the pattern is prepared to
    // suit, so full-width and half-width forms can match each other.
    bool width = true;
    // The default 2 means off, with the first field selected. As an example, 5 is binary 101: bit
    // 0 switches the test on and bit 2 selects the second field.
    std::int32_t andFlags = 1 << 1;
    // With the test on, a channel must contain this in a selected field. An empty or invalid
    // expression then rejects every channel.
    std::wstring andSearch;
    std::wstring andSource;
    std::int32_t notFlags = 1 << 1;
    // With the test on, a channel that contains this is rejected. An empty or invalid expression
    // rejects none, the opposite of the AND test.
    std::wstring notSearch;
    std::wstring notSource;
    // Keeps the filter out of the strip that RebuildFilterTabs makes; its channels are still
    // matched.
    bool noTab = false;
    // Copied to the channel by a matching favourite filter that does not ignore, together with
    // player.
    bool noAll = false;
    // A match adds the filter's index to the channel's exclusiveFilters as well as to its
    // matchedFilters.
    bool exclusive = true;
    bool player = false;
    // The switch is written to the channel on each match even when false, so a filter higher in
    // the list also turns off a colour set by one further down. The background works the same way.
    bool enableText = false;
    qvl::COLORREF text = 0;
    bool enableBg = false;
    // White; COLORREF keeps blue, green and red in its low three bytes.
    qvl::COLORREF bg = 0xFFFFFF;
    // Written on each match whatever the action, so the earliest matching filter decides.
    bool sort = true;
    // Execute and observe reach the channel only from a download filter that does not ignore, and
    // only if the channel qualifies: valid ID, known type and a missing count within DropLimit.
    bool execute = true;
    bool observe = true;
    // Has an effect only together with ignore; other matches reset the channel's hidden state to
    // false.
    bool hide = false;
    // An ignore filter turns notification and alarm off on the channel regardless of these values.
    bool notify = true;
    bool enableAlarm = false;
    std::wstring alarm;
    // Each bound has its own switch, and a bound that is off keeps its number without testing it.
    // Both ends are inclusive: with 60 and 120 enabled, uptimes of 60 and 120 minutes pass while
    // 59 and 121 are rejected.
    bool timeEnableMin = false;
    // In minutes, compared with the channel's uptime.
    std::int32_t timeMin = 0;
    bool timeEnableMax = false;
    std::int32_t timeMax = 0;
    // The bitrate, listener and relay ranges follow the rule of the time range. A minimum above
    // the maximum, with both enabled, rejects every channel.
    bool bitrateEnableMin = false;
    std::int32_t bitrateMin = 0;
    bool bitrateEnableMax = false;
    std::int32_t bitrateMax = 0;
    bool listenerEnableMin = false;
    std::int32_t listenerMin = 0;
    bool listenerEnableMax = false;
    std::int32_t listenerMax = 0;
    bool relayEnableMin = false;
    std::int32_t relayMin = 0;
    bool relayEnableMax = false;
    std::int32_t relayMax = 0;
    // The conditions come in opposite pairs and all that are set must hold. Setting both of a pair
    // rejects every channel, since one of the two fails; setting neither leaves the property
    // untested.
    bool requireNew = false;
    bool requireNotNew = false;
    bool requirePlay = false;
    bool requireNotPlay = false;
    bool requireListener = false;
    bool requireNotListener = false;
    bool requireRelay = false;
    bool requireNotRelay = false;
    // Never stored: set only between the steps of a delete.
    bool deleteMark = false;

    // Compares deleteMark too, so a marked filter differs from an otherwise equal unmarked one.
    friend bool operator==(const CItem&, const CItem&) = default;
  };

  // Bits of andFlags and notFlags: bit 0 switches the test on, bits 1-15 select the fields in
  // the order of the base search's field flags.
  static constexpr std::int32_t kSubSearchEnable = 1;

  CReserveList() = default;
  // The mutex cannot be copied; AppendCopy transfers single filters between lists instead.
  CReserveList(const CReserveList&) = delete;
  CReserveList& operator=(const CReserveList&) = delete;

  // Callers that read or write several values consistently hold this around their calls.
  std::recursive_mutex& GetMutex() const { return mutex_; }

  // Where the filter pass reads the ended threshold (refresh.drop drop); null, the default, is
  // the process-wide view.
  void SetSettings(const ChannelSettings* settings);

  // The number is current only while the caller holds GetMutex; a loop over indexes needs the lock
  // around it.
  int GetCount() const;
  bool IsValidIndex(int index) const;
  // Appends a filter made of every field of `values`; deleteMark starts false.
  void AddItem(const CItem& values);
  // Copies one whole filter out; false when the index is out of range.
  bool GetItem(int index, CItem* out) const;
  // Replaces every stored field of one filter at once (its delete mark stays), so a filter pass
  // never sees an edit half written; false when the index is out of range.
  bool SetItem(int index, const CItem& values);
  // Appends a separate copy of the source filter, delete mark included. False for a bad index or
  // when memory runs out.
  bool AppendCopy(const CReserveList& source, int index);
  // A smaller index means a later visit in the pass, so moving up raises precedence. False for the
  // first filter.
  bool MoveUp(int index);
  bool MoveDown(int index);
  // First step of a delete: clear old marks, mark by index, then call RemoveMarked. A mark does
  // not keep the filter out of a pass.
  bool MarkForDelete(int index);
  void ClearDeleteMarks();
  // Filters behind a removed one move forward, so indexes held from before, including tab keys, no
  // longer fit.
  void RemoveMarked();

  // Searches `text` for `pattern`; with the filter's width option the text is folded to
  // half-width in place first. Any failure of the search counts as no match.
  bool MatchText(int index, std::wstring& text, const boost::wregex& pattern,
                 boost::regex_constants::match_flag_type flags) const;

  // How the pass searches: patterns that are only literal alternatives by a substring
  // automaton, or every pattern by the regex engine (the plain reference the fast path is
  // checked against).
  enum class Matching { kLiteral, kRegexOnly };
  // The filter pass: see the .cpp. Null lists do nothing.
  void ApplyFilters(CChannelList* channels, CChannelList* downloads,
                    Matching matching = Matching::kLiteral) const;
  // The AND test (andTest true) or the NOT test of filter `index` against one channel, run by
  // the pass's own matching.
  bool MatchSubSearch(int index, CChannelList& channels, int channel, bool andTest) const;
  // Writes the results of matching filter `index` onto one channel, as the pass writes them, and
  // may add a candidate.
  void ApplyActions(int index, CChannelList& channels, int channel, CChannelList& candidates) const;

  // An index out of range reads as false here and in the other bool getters, the same as a stored
  // false; callers that must tell them apart use IsValidIndex under the lock. Setters return
  // whether the index was valid, not whether the value changed.
  bool GetEnabled(int i) const { return Get(i, &CItem::enable); }
  bool SetEnabled(int i, bool v) { return Set(i, &CItem::enable, v); }
  bool GetFavorite(int i) const { return Get(i, &CItem::favorite); }
  bool SetFavorite(int i, bool v) { return Set(i, &CItem::favorite, v); }
  bool GetDownload(int i) const { return Get(i, &CItem::download); }
  bool SetDownload(int i, bool v) { return Set(i, &CItem::download, v); }
  bool GetIgnore(int i) const { return Get(i, &CItem::ignore); }
  bool SetIgnore(int i, bool v) { return Set(i, &CItem::ignore, v); }
  // The text getters return whether out was filled and leave it unchanged on failure. The text
  // setters refuse a null pointer.
  bool GetName(int i, std::wstring* out) const { return GetText(i, &CItem::name, out); }
  bool SetName(int i, const wchar_t* v) { return SetText(i, &CItem::name, v); }
  bool GetSearch(int i, std::wstring* out) const { return GetText(i, &CItem::search, out); }
  bool SetSearch(int i, const wchar_t* v) { return SetText(i, &CItem::search, v); }
  bool GetSearchSource(int i, std::wstring* out) const { return GetText(i, &CItem::source, out); }
  bool SetSearchSource(int i, const wchar_t* v) { return SetText(i, &CItem::source, v); }
  bool GetSearchChannelName(int i) const { return Get(i, &CItem::channelName); }
  bool SetSearchChannelName(int i, bool v) { return Set(i, &CItem::channelName, v); }
  bool GetSearchGenre(int i) const { return Get(i, &CItem::genre); }
  bool SetSearchGenre(int i, bool v) { return Set(i, &CItem::genre, v); }
  bool GetSearchDetail(int i) const { return Get(i, &CItem::detail); }
  bool SetSearchDetail(int i, bool v) { return Set(i, &CItem::detail, v); }
  bool GetSearchComment(int i) const { return Get(i, &CItem::comment); }
  bool SetSearchComment(int i, bool v) { return Set(i, &CItem::comment, v); }
  bool GetSearchArtist(int i) const { return Get(i, &CItem::artist); }
  bool SetSearchArtist(int i, bool v) { return Set(i, &CItem::artist, v); }
  bool GetSearchTitle(int i) const { return Get(i, &CItem::title); }
  bool SetSearchTitle(int i, bool v) { return Set(i, &CItem::title, v); }
  bool GetSearchAlbum(int i) const { return Get(i, &CItem::album); }
  bool SetSearchAlbum(int i, bool v) { return Set(i, &CItem::album, v); }
  bool GetSearchYpName(int i) const { return Get(i, &CItem::ypName); }
  bool SetSearchYpName(int i, bool v) { return Set(i, &CItem::ypName, v); }
  bool GetSearchYpUrl(int i) const { return Get(i, &CItem::ypUrl); }
  bool SetSearchYpUrl(int i, bool v) { return Set(i, &CItem::ypUrl, v); }
  bool GetSearchContactUrl(int i) const { return Get(i, &CItem::contactUrl); }
  bool SetSearchContactUrl(int i, bool v) { return Set(i, &CItem::contactUrl, v); }
  bool GetSearchTrackContactUrl(int i) const { return Get(i, &CItem::trackContactUrl); }
  bool SetSearchTrackContactUrl(int i, bool v) { return Set(i, &CItem::trackContactUrl, v); }
  bool GetSearchType(int i) const { return Get(i, &CItem::type); }
  bool SetSearchType(int i, bool v) { return Set(i, &CItem::type, v); }
  bool GetSearchStatus(int i) const { return Get(i, &CItem::status); }
  bool SetSearchStatus(int i, bool v) { return Set(i, &CItem::status, v); }
  bool GetSearchId(int i) const { return Get(i, &CItem::id); }
  bool SetSearchId(int i, bool v) { return Set(i, &CItem::id, v); }
  bool GetSearchTip(int i) const { return Get(i, &CItem::tip); }
  bool SetSearchTip(int i, bool v) { return Set(i, &CItem::tip, v); }
  bool GetIgnoreCase(int i) const { return Get(i, &CItem::icase); }
  bool SetIgnoreCase(int i, bool v) { return Set(i, &CItem::icase, v); }
  bool GetIgnoreWidth(int i) const { return Get(i, &CItem::width); }
  bool SetIgnoreWidth(int i, bool v) { return Set(i, &CItem::width, v); }
  // A bad index gives 0, which also reads as a switched-off test.
  std::int32_t GetAndFlags(int i) const { return Get(i, &CItem::andFlags); }
  // Replaces the whole flag word. Changing one bit takes a read and a write, with GetMutex held
  // around both so that no other edit is lost.
  bool SetAndFlags(int i, std::int32_t v) { return Set(i, &CItem::andFlags, v); }
  bool GetAndSearch(int i, std::wstring* out) const { return GetText(i, &CItem::andSearch, out); }
  bool SetAndSearch(int i, const wchar_t* v) { return SetText(i, &CItem::andSearch, v); }
  bool GetAndSearchSource(int i, std::wstring* out) const { return GetText(i, &CItem::andSource, out); }
  bool SetAndSearchSource(int i, const wchar_t* v) { return SetText(i, &CItem::andSource, v); }
  std::int32_t GetNotFlags(int i) const { return Get(i, &CItem::notFlags); }
  bool SetNotFlags(int i, std::int32_t v) { return Set(i, &CItem::notFlags, v); }
  bool GetNotSearch(int i, std::wstring* out) const { return GetText(i, &CItem::notSearch, out); }
  bool SetNotSearch(int i, const wchar_t* v) { return SetText(i, &CItem::notSearch, v); }
  bool GetNotSearchSource(int i, std::wstring* out) const { return GetText(i, &CItem::notSource, out); }
  bool SetNotSearchSource(int i, const wchar_t* v) { return SetText(i, &CItem::notSource, v); }
  bool GetFavoriteNoTab(int i) const { return Get(i, &CItem::noTab); }
  bool SetFavoriteNoTab(int i, bool v) { return Set(i, &CItem::noTab, v); }
  bool GetFavoriteNoAll(int i) const { return Get(i, &CItem::noAll); }
  bool SetFavoriteNoAll(int i, bool v) { return Set(i, &CItem::noAll, v); }
  bool GetFavoriteExclusive(int i) const { return Get(i, &CItem::exclusive); }
  bool SetFavoriteExclusive(int i, bool v) { return Set(i, &CItem::exclusive, v); }
  bool GetFavoritePlayer(int i) const { return Get(i, &CItem::player); }
  bool SetFavoritePlayer(int i, bool v) { return Set(i, &CItem::player, v); }
  bool GetTextColorEnabled(int i) const { return Get(i, &CItem::enableText); }
  bool SetTextColorEnabled(int i, bool v) { return Set(i, &CItem::enableText, v); }
  qvl::COLORREF GetTextColor(int i) const { return Get(i, &CItem::text); }
  bool SetTextColor(int i, qvl::COLORREF v) { return Set(i, &CItem::text, v); }
  bool GetBgColorEnabled(int i) const { return Get(i, &CItem::enableBg); }
  bool SetBgColorEnabled(int i, bool v) { return Set(i, &CItem::enableBg, v); }
  // A bad index gives 0, which is black, and not the white default of a stored filter.
  qvl::COLORREF GetBgColor(int i) const { return Get(i, &CItem::bg); }
  bool SetBgColor(int i, qvl::COLORREF v) { return Set(i, &CItem::bg, v); }
  bool GetSort(int i) const { return Get(i, &CItem::sort); }
  bool SetSort(int i, bool v) { return Set(i, &CItem::sort, v); }
  bool GetDownloadExecute(int i) const { return Get(i, &CItem::execute); }
  bool SetDownloadExecute(int i, bool v) { return Set(i, &CItem::execute, v); }
  bool GetDownloadObserve(int i) const { return Get(i, &CItem::observe); }
  bool SetDownloadObserve(int i, bool v) { return Set(i, &CItem::observe, v); }
  bool GetIgnoreHide(int i) const { return Get(i, &CItem::hide); }
  bool SetIgnoreHide(int i, bool v) { return Set(i, &CItem::hide, v); }
  bool GetNotify(int i) const { return Get(i, &CItem::notify); }
  bool SetNotify(int i, bool v) { return Set(i, &CItem::notify, v); }
  bool GetAlarmEnabled(int i) const { return Get(i, &CItem::enableAlarm); }
  bool SetAlarmEnabled(int i, bool v) { return Set(i, &CItem::enableAlarm, v); }
  bool GetAlarm(int i, std::wstring* out) const { return GetText(i, &CItem::alarm, out); }
  bool SetAlarm(int i, const wchar_t* v) { return SetText(i, &CItem::alarm, v); }
  bool GetTimeMinEnabled(int i) const { return Get(i, &CItem::timeEnableMin); }
  bool SetTimeMinEnabled(int i, bool v) { return Set(i, &CItem::timeEnableMin, v); }
  // The number is returned whether or not its bound is enabled; GetTimeMinEnabled tells if it
  // counts. The other range values behave alike.
  std::int32_t GetTimeMin(int i) const { return Get(i, &CItem::timeMin); }
  bool SetTimeMin(int i, std::int32_t v) { return Set(i, &CItem::timeMin, v); }
  bool GetTimeMaxEnabled(int i) const { return Get(i, &CItem::timeEnableMax); }
  bool SetTimeMaxEnabled(int i, bool v) { return Set(i, &CItem::timeEnableMax, v); }
  std::int32_t GetTimeMax(int i) const { return Get(i, &CItem::timeMax); }
  bool SetTimeMax(int i, std::int32_t v) { return Set(i, &CItem::timeMax, v); }
  bool GetBitrateMinEnabled(int i) const { return Get(i, &CItem::bitrateEnableMin); }
  bool SetBitrateMinEnabled(int i, bool v) { return Set(i, &CItem::bitrateEnableMin, v); }
  std::int32_t GetBitrateMin(int i) const { return Get(i, &CItem::bitrateMin); }
  bool SetBitrateMin(int i, std::int32_t v) { return Set(i, &CItem::bitrateMin, v); }
  bool GetBitrateMaxEnabled(int i) const { return Get(i, &CItem::bitrateEnableMax); }
  bool SetBitrateMaxEnabled(int i, bool v) { return Set(i, &CItem::bitrateEnableMax, v); }
  std::int32_t GetBitrateMax(int i) const { return Get(i, &CItem::bitrateMax); }
  bool SetBitrateMax(int i, std::int32_t v) { return Set(i, &CItem::bitrateMax, v); }
  bool GetListenerMinEnabled(int i) const { return Get(i, &CItem::listenerEnableMin); }
  bool SetListenerMinEnabled(int i, bool v) { return Set(i, &CItem::listenerEnableMin, v); }
  std::int32_t GetListenerMin(int i) const { return Get(i, &CItem::listenerMin); }
  bool SetListenerMin(int i, std::int32_t v) { return Set(i, &CItem::listenerMin, v); }
  bool GetListenerMaxEnabled(int i) const { return Get(i, &CItem::listenerEnableMax); }
  bool SetListenerMaxEnabled(int i, bool v) { return Set(i, &CItem::listenerEnableMax, v); }
  std::int32_t GetListenerMax(int i) const { return Get(i, &CItem::listenerMax); }
  bool SetListenerMax(int i, std::int32_t v) { return Set(i, &CItem::listenerMax, v); }
  bool GetRelayMinEnabled(int i) const { return Get(i, &CItem::relayEnableMin); }
  bool SetRelayMinEnabled(int i, bool v) { return Set(i, &CItem::relayEnableMin, v); }
  std::int32_t GetRelayMin(int i) const { return Get(i, &CItem::relayMin); }
  bool SetRelayMin(int i, std::int32_t v) { return Set(i, &CItem::relayMin, v); }
  bool GetRelayMaxEnabled(int i) const { return Get(i, &CItem::relayEnableMax); }
  bool SetRelayMaxEnabled(int i, bool v) { return Set(i, &CItem::relayEnableMax, v); }
  std::int32_t GetRelayMax(int i) const { return Get(i, &CItem::relayMax); }
  bool SetRelayMax(int i, std::int32_t v) { return Set(i, &CItem::relayMax, v); }
  bool GetRequireNew(int i) const { return Get(i, &CItem::requireNew); }
  bool SetRequireNew(int i, bool v) { return Set(i, &CItem::requireNew, v); }
  bool GetRequireNotNew(int i) const { return Get(i, &CItem::requireNotNew); }
  bool SetRequireNotNew(int i, bool v) { return Set(i, &CItem::requireNotNew, v); }
  bool GetRequirePlay(int i) const { return Get(i, &CItem::requirePlay); }
  bool SetRequirePlay(int i, bool v) { return Set(i, &CItem::requirePlay, v); }
  bool GetRequireNotPlay(int i) const { return Get(i, &CItem::requireNotPlay); }
  bool SetRequireNotPlay(int i, bool v) { return Set(i, &CItem::requireNotPlay, v); }
  bool GetRequireListener(int i) const { return Get(i, &CItem::requireListener); }
  bool SetRequireListener(int i, bool v) { return Set(i, &CItem::requireListener, v); }
  bool GetRequireNotListener(int i) const { return Get(i, &CItem::requireNotListener); }
  bool SetRequireNotListener(int i, bool v) { return Set(i, &CItem::requireNotListener, v); }
  bool GetRequireRelay(int i) const { return Get(i, &CItem::requireRelay); }
  bool SetRequireRelay(int i, bool v) { return Set(i, &CItem::requireRelay, v); }
  bool GetRequireNotRelay(int i) const { return Get(i, &CItem::requireNotRelay); }
  bool SetRequireNotRelay(int i, bool v) { return Set(i, &CItem::requireNotRelay, v); }

 private:
  // Copies the field out under the lock, so the result stays usable after another thread edits or
  // removes the filter.
  template <class T>
  T Get(int i, T CItem::*field) const {
    std::lock_guard guard(mutex_);
    // T{} is false or 0, which need not be the field's default in CItem: notify defaults to true
    // but reads false for a bad index.
    return IsValidIndex(i) ? items_[i].get()->*field : T{};
  }
  // T is deduced from both the field and the value, so the two types must agree exactly, which is
  // why the accessors for numbers take std::int32_t.
  template <class T>
  bool Set(int i, T CItem::*field, T value) {
    std::lock_guard guard(mutex_);
    if (!IsValidIndex(i)) return false;
    // Writes into the existing item, so one call changes a single field. SetItem is the way to
    // change several in one step.
    items_[i].get()->*field = value;
    return true;
  }
  bool GetText(int i, std::wstring CItem::*field, std::wstring* out) const;
  // Copies the characters into the field, so the caller's buffer need not outlive the call.
  bool SetText(int i, std::wstring CItem::*field, const wchar_t* value);
  // The highest missing count at which a channel still qualifies as a candidate. Comes from
  // settings_ if set, else from the current process-wide settings, else 0.
  int DropLimit() const;

  // Mutable so that const readers can lock it, and recursive because public methods call each
  // other and callers may already hold it through GetMutex.
  mutable std::recursive_mutex mutex_;
  // Entries are not null: AddItem and AppendCopy are where the list grows, and both store a
  // freshly made item. Holding pointers makes a move a swap of two pointers instead of whole
  // filters.
  std::vector<std::shared_ptr<CItem>> items_;
  // Not owned; the object has to outlive its use here, or be replaced through SetSettings first.
  const ChannelSettings* settings_ = nullptr;
};
