// The filter pass and the per-channel work of one matching filter.

#include <array>
#include <optional>
#include <unordered_set>
#include <vector>

#include "recorder/channels/ChannelList.h"
#include "recorder/channels/ChannelSettings.h"
#include "recorder/channels/SearchField.h"
#include "recorder/channels/TextUtilities.h"
#include "recorder/filters/FilterField.h"
#include "recorder/filters/ReserveList.h"

namespace {

using Filter = CReserveList::CItem;

// The AND or NOT test over texts handed out by `fieldText(n)` (already folded when the pattern
// ignores width). A test that is on but empty, does not compile or selects no field rejects
// every channel as AND test and none as NOT test.
using Pattern = std::optional<boost::wregex>;

template <class FieldText>
bool RunSubTest(std::int32_t flags, const Pattern& pattern, bool andTest, FieldText&& fieldText) {
  if ((flags & CReserveList::kSubSearchEnable) == 0) return true;
  if (!pattern) return !andTest;
  for (int n = 0; n < kSearchFieldCount; ++n) {
    if ((flags & (std::int32_t{1} << (n + 1))) == 0) continue;
    if (RegexSearch(*pattern, fieldText(n))) return andTest;
  }
  return !andTest;
}

// True when a range or condition test rejects the channel.
bool Rejects(const Filter& f, const CChannelList::CItem& c) {
  if (f.timeEnableMax && c.uptimeMinutes > f.timeMax) return true;
  if (f.timeEnableMin && c.uptimeMinutes < f.timeMin) return true;
  if (f.bitrateEnableMax && c.bitrate > f.bitrateMax) return true;
  if (f.bitrateEnableMin && c.bitrate < f.bitrateMin) return true;
  if (f.listenerEnableMax && c.listeners > f.listenerMax) return true;
  if (f.listenerEnableMin && c.listeners < f.listenerMin) return true;
  if (f.relayEnableMax && c.relays > f.relayMax) return true;
  if (f.relayEnableMin && c.relays < f.relayMin) return true;
  if (f.requireNew && !c.isNew) return true;
  if (f.requireNotNew && c.isNew) return true;
  if (f.requirePlay && !c.playing) return true;
  if (f.requireNotPlay && c.playing) return true;
  if (f.requireListener && !c.hasListeners) return true;
  if (f.requireNotListener && c.hasListeners) return true;
  if (f.requireRelay && !c.hasRelays) return true;
  if (f.requireNotRelay && c.hasRelays) return true;
  return false;
}

// A sub-search expression compiled once per filter per pass; none when it is off, empty or does
// not compile.
Pattern CompileSubSearch(std::int32_t flags, const std::wstring& expression, const Filter& f) {
  if ((flags & CReserveList::kSubSearchEnable) == 0 || expression.empty()) return std::nullopt;
  return CompileRegexWithOptions(expression, f.icase, f.width);
}

// The channels of one pass with each searched text folded at most once.
class PassTexts {
 public:
  explicit PassTexts(const CChannelList& list) {
    const int count = list.GetCount();
    items_.resize(count);
    folded_.resize(count);
    for (int i = 0; i < count; ++i) list.GetItem(i, &items_[i]);
  }
  int Count() const { return static_cast<int>(items_.size()); }
  const CChannelList::CItem& Item(int c) const { return items_[c]; }
  const std::wstring& Text(int c, int n, bool width) {
    if (!width) return SearchFieldText(items_[c], n);
    std::optional<std::wstring>& slot = folded_[c][n];
    if (!slot) {
      slot = SearchFieldText(items_[c], n);
      ToHalfWidth(*slot);
    }
    return *slot;
  }

 private:
  std::vector<CChannelList::CItem> items_;
  std::vector<std::array<std::optional<std::wstring>, kSearchFieldCount>> folded_;
};

// Moves the filter's candidates to the end of the pass candidates, replacing any earlier
// candidate with the same ID (so the lowest-index filter's copy of a channel survives).
void MergeCandidates(CChannelList& filterCandidates, CChannelList& passCandidates) {
  // The missing flag is the removal mark; a channel copied in with it set must not be dropped.
  filterCandidates.SetMissingAll(false);
  filterCandidates.Reverse();
  std::unordered_set<std::wstring> ids;
  std::wstring id;
  for (int j = 0; j < filterCandidates.GetCount(); ++j)
    if (filterCandidates.GetId(j, &id)) ids.insert(id);
  for (int j = 0; j < passCandidates.GetCount(); ++j)
    if (passCandidates.GetId(j, &id) && ids.contains(id)) passCandidates.SetMissing(j, true);
  passCandidates.RemoveMissing();
  passCandidates.AddAllFrom(filterCandidates);
}

}  // namespace

int CReserveList::DropLimit() const {
  if (settings_) return settings_->RefreshDropDrop();
  const auto current = ChannelSettings::Current();
  return current ? current->RefreshDropDrop() : 0;
}

bool CReserveList::MatchSubSearch(int index, CChannelList& channels, int channel,
                                  bool andTest) const {
  std::lock_guard guard(mutex_);
  if (!IsValidIndex(index)) return andTest ? false : true;
  const Filter& f = *items_[index];
  const std::int32_t flags = andTest ? f.andFlags : f.notFlags;
  const std::wstring& expression = andTest ? f.andSearch : f.notSearch;
  const Pattern pattern = CompileSubSearch(flags, expression, f);
  std::wstring text;
  return RunSubTest(flags, pattern, andTest,
                    [&](int n) -> const std::wstring& {
                      text.clear();
                      GetSearchFieldText(channels, channel, n, &text);
                      if (f.width) ToHalfWidth(text);
                      return text;
                    });
}

void CReserveList::ApplyActions(int index, CChannelList& channels, int channel,
                                CChannelList& candidates) const {
  std::lock_guard guard(mutex_);
  if (!IsValidIndex(index)) return;
  const Filter& f = *items_[index];
  std::lock_guard channelGuard(channels.GetMutex());
  const int c = channel;
  channels.SetFilterName(c, f.name.c_str());
  if (f.exclusive) channels.AddExclusiveFilter(c, index);
  channels.AddMatchedFilter(c, index);
  channels.SetFilterIndex(c, index);
  if (f.download) channels.SetDownloadFilterIndex(c, index);
  channels.SetFilterTextColorEnabled(c, f.enableText);
  channels.SetFilterTextColor(c, f.text);
  channels.SetFilterBgColorEnabled(c, f.enableBg);
  channels.SetFilterBgColor(c, f.bg);
  channels.SetFilterSort(c, f.sort);

  const bool qualifies = channels.GetIdValid(c) && channels.GetTypeKnown(c) &&
                         channels.GetMissingCount(c) <= DropLimit();
  if (f.ignore) {
    channels.SetIgnored(c, true);
    channels.SetIgnoreHidden(c, f.hide);
    channels.SetNotify(c, false);
    channels.SetAlarmEnabled(c, false);
    channels.SetAlarmPath(c, L"");
    channels.SetFavorite(c, false);
    channels.SetFavoriteNoAll(c, false);
    channels.SetFavoritePlayer(c, false);
    if (qualifies) {
      channels.SetDownloadExecute(c, false);
      channels.SetDownloadObserve(c, false);
      candidates.AddFrom(channels, c);
    }
    return;
  }
  channels.SetIgnored(c, false);
  channels.SetIgnoreHidden(c, false);
  channels.SetNotify(c, f.notify);
  channels.SetAlarmEnabled(c, f.enableAlarm);
  channels.SetAlarmPath(c, f.alarm.c_str());
  if (f.favorite) {
    channels.SetFavorite(c, true);
    channels.SetFavoriteNoAll(c, f.noAll);
    channels.SetFavoritePlayer(c, f.player);
  }
  if (f.download && qualifies) {
    channels.SetDownloadExecute(c, f.execute);
    channels.SetDownloadObserve(c, f.observe);
    candidates.AddFrom(channels, c);
  }
}

void CReserveList::ApplyFilters(CChannelList* channels, CChannelList* downloads) const {
  std::lock_guard guard(mutex_);
  if (!channels || !downloads) return;
  std::lock_guard channelGuard(channels->GetMutex());

  const int channelCount = channels->GetCount();
  for (int c = 0; c < channelCount; ++c) {
    channels->ClearExclusiveFilters(c);
    channels->ClearMatchedFilters(c);
  }

  PassTexts texts(*channels);
  const auto baseFlags = BaseSearchFieldFlags();
  CChannelList passCandidates;
  CChannelList filterCandidates;

  for (int index = GetCount() - 1; index >= 0; --index) {
    const Filter& f = *items_[index];
    if (!f.enable) continue;
    if (!f.favorite && !f.download && !f.ignore) continue;
    if (f.search.empty()) continue;
    filterCandidates.Clear();

    // A syntax error leaves the pattern invalid: the filter then matches no channel.
    const Pattern base = CompileRegexWithOptions(f.search, f.icase, f.width);
    if (!base) continue;
    const Pattern notPattern = CompileSubSearch(f.notFlags, f.notSearch, f);
    const Pattern andPattern = CompileSubSearch(f.andFlags, f.andSearch, f);

    for (int c = 0; c < channelCount; ++c) {
      if (Rejects(f, texts.Item(c))) continue;
      auto fieldText = [&](int n) -> const std::wstring& { return texts.Text(c, n, f.width); };
      if (!RunSubTest(f.notFlags, notPattern, false, fieldText)) continue;
      if (!RunSubTest(f.andFlags, andPattern, true, fieldText)) continue;
      for (int n = 0; n < kSearchFieldCount; ++n) {
        if (!(f.*baseFlags[n])) continue;
        if (RegexSearch(*base, fieldText(n))) {
          ApplyActions(index, *channels, c, filterCandidates);
          break;
        }
      }
    }
    MergeCandidates(filterCandidates, passCandidates);
  }

  // An ignore candidate only vetoes the download candidates of later filters.
  for (int j = 0; j < passCandidates.GetCount(); ++j)
    if (passCandidates.GetIgnored(j)) passCandidates.SetMissing(j, true);
  passCandidates.RemoveMissing();
  passCandidates.Reverse();

  std::lock_guard downloadGuard(downloads->GetMutex());
  downloads->AddAllFrom(passCandidates);
}
