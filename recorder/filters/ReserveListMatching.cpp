// The filter pass and the per-channel work of one matching filter.
//
// A pattern that is only literal texts joined by "|" (most are) is not handed to the regex
// engine: the literals of every filter go into one automaton per case and width option, each
// searched text is read once per pass, and a filter's test looks up which of its literals were
// found in which fields. Everything else is still a Boost regex.

#include <array>
#include <cstdint>
#include <exception>
#include <locale>
#include <optional>
#include <utility>
#include <vector>

#include "platform/text/MultiLiteralMatcher.h"
#include "platform/text/WidthFold.h"
#include "recorder/channels/ChannelId.h"
#include "recorder/channels/ChannelList.h"
#include "recorder/channels/ChannelSettings.h"
#include "recorder/channels/SearchField.h"
#include "recorder/channels/TextUtilities.h"
#include "recorder/filters/FilterField.h"
#include "recorder/filters/ReserveList.h"

namespace {

using Filter = CReserveList::CItem;
using ChannelItem = CChannelList::CItem;

using Pattern = std::optional<boost::wregex>;

// What the range and condition tests read of a channel.
struct ChannelFacts {
  std::int32_t uptimeMinutes, bitrate, listeners, relays;
  bool isNew, playing, hasListeners, hasRelays;
};

// True when a range or condition test rejects the channel.
bool Rejects(const Filter& f, const ChannelFacts& c) {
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

// The fields (bit n: search field n) an AND or NOT flag set selects.
std::uint32_t SubSearchFields(std::int32_t flags) {
  return (static_cast<std::uint32_t>(flags) >> 1) & ((1u << kSearchFieldCount) - 1);
}

std::uint32_t BaseFields(const Filter& f) {
  const auto baseFlags = BaseSearchFieldFlags();
  std::uint32_t fields = 0;
  for (int n = 0; n < kSearchFieldCount; ++n)
    if (f.*baseFlags[n]) fields |= 1u << n;
  return fields;
}

// The channels of one pass: their facts and each searched text. A text is read where its item
// holds it (the items are neither released nor have their texts written while the pass runs),
// and folded to half-width each time it is asked for so: the pass keeps no copy of the texts.
class PassTexts {
 public:
  PassTexts(std::uint32_t rawFields, std::uint32_t foldedFields, int channels) {
    slot_.fill(-1);
    for (int n = 0; n < kSearchFieldCount; ++n)
      if ((rawFields | foldedFields) & (1u << n)) slot_[n] = fieldCount_++;
    const auto count = static_cast<std::size_t>(channels);
    facts_.reserve(count);
    ids_.reserve(count);
    texts_.reserve(count * static_cast<std::size_t>(fieldCount_));
  }
  void Add(const ChannelItem& it) {
    ids_.push_back(&it.texts[CChannelList::kTextId]);
    facts_.push_back({it.uptimeMinutes, it.bitrate, it.listeners, it.relays, it.isNew, it.playing,
                      it.hasListeners, it.hasRelays});
    for (int n = 0; n < kSearchFieldCount; ++n)
      if (slot_[n] >= 0) texts_.push_back(&SearchFieldText(it, n));
  }
  int Count() const { return static_cast<int>(facts_.size()); }
  const ChannelFacts& Facts(int c) const { return facts_[c]; }
  // Channels with the same ID (in any letter case) have the same group; -1 for an empty ID.
  // Worked out for the channels asked for alone (the candidates of the pass, a few of all).
  int Group(int c) {
    if (groups_.empty()) {
      groups_.assign(ids_.size(), kNoGroupYet);
      std::size_t size = 16;
      while (size < ids_.size() * 2) size *= 2;
      groupTable_.assign(size, -1);
    }
    int& group = groups_[static_cast<std::size_t>(c)];
    if (group == kNoGroupYet) group = ids_[static_cast<std::size_t>(c)]->empty() ? -1 : GroupOf(*ids_[static_cast<std::size_t>(c)]);
    return group;
  }
  // The groups given so far.
  int GroupCount() const { return static_cast<int>(groupIds_.size()); }
  // Text n of channel c, folded to half-width with width; a folded one is good until the next.
  const std::wstring& Text(int c, int n, bool width) const {
    static const std::wstring kNone;
    if (slot_[n] < 0) return kNone;
    const std::wstring& text =
        *texts_[static_cast<std::size_t>(c) * static_cast<std::size_t>(fieldCount_) + static_cast<std::size_t>(slot_[n])];
    if (!width) return text;
    try {
      if (qvl::text::FoldToHalfWidthInto(text, folded_)) return folded_;
    } catch (const std::exception&) {
      // Searched unfolded, as a fold that fails leaves the text.
    }
    return text;
  }

 private:
  // The group of an ID, a new one for an ID not met yet in any letter case.
  int GroupOf(const std::wstring& id) {
    const std::size_t mask = groupTable_.size() - 1;
    for (std::size_t i = ChannelIdHash(id) & mask;; i = (i + 1) & mask) {
      const int group = groupTable_[i];
      if (group < 0) {
        groupTable_[i] = static_cast<int>(groupIds_.size());
        groupIds_.push_back(&id);
        return groupTable_[i];
      }
      if (SameChannelId(*groupIds_[static_cast<std::size_t>(group)], id)) return group;
    }
  }

  std::array<int, kSearchFieldCount> slot_;  // per field its place among a channel's texts, -1 when not read
  int fieldCount_ = 0;
  std::vector<ChannelFacts> facts_;
  static constexpr int kNoGroupYet = -2;
  std::vector<const std::wstring*> ids_;
  std::vector<int> groups_;                    // per channel, once one is asked for
  std::vector<int> groupTable_;                // open-addressed, at most half full
  std::vector<const std::wstring*> groupIds_;  // per group, the first ID met
  std::vector<const std::wstring*> texts_;
  mutable std::wstring folded_;
};

// One test of a filter in a pass: off, never matching (empty or a syntax error), a regex, or
// literals looked up in the pass's automaton under `key`.
struct Test {
  enum Kind { kOff, kInvalid, kRegex, kLiteral } kind = kOff;
  std::uint32_t fields = 0;
  Pattern regex;
  int key = -1;
};

// Which fields of which channels each literal key was found in, in channel order, read back
// with one forward cursor per key.
class LiteralHits {
 public:
  int NewKey() {
    lists_.emplace_back();
    cursors_.push_back(0);
    return static_cast<int>(lists_.size()) - 1;
  }
  void Add(int key, int c, int n) {
    auto& list = lists_[key];
    if (!list.empty() && list.back().first == c) {
      list.back().second |= 1u << n;
    } else {
      list.emplace_back(c, 1u << n);
    }
  }
  std::uint32_t Fields(int key, int c) {
    const auto& list = lists_[key];
    std::size_t& k = cursors_[key];
    while (k < list.size() && list[k].first < c) ++k;
    return k < list.size() && list[k].first == c ? list[k].second : 0;
  }

 private:
  std::vector<std::vector<std::pair<int, std::uint32_t>>> lists_;
  std::vector<std::size_t> cursors_;
};

// The four case and width options, one automaton each.
constexpr int VariantOf(const Filter& f) { return (f.width ? 1 : 0) | (f.icase ? 2 : 0); }

struct Variant {
  qvl::text::MultiLiteralMatcher matcher;
  std::uint32_t fields = 0;
};

// Folds case the way the regex engine's icase does: the locale's tolower per character.
void FoldCase(std::wstring& text, const std::ctype<wchar_t>& ctype) {
  if (!text.empty()) ctype.tolower(text.data(), text.data() + text.size());
}

// The locale's tolower of every character met, worked out once a pass each: the texts of every
// channel are folded at every pass, the case table of the locale read for each character.
class LowerCaseMemo {
 public:
  explicit LowerCaseMemo(const std::ctype<wchar_t>& ctype) : ctype_(ctype) {}
  void Fold(std::wstring& text) {
    for (wchar_t& c : text) {
      const auto u = static_cast<std::uint32_t>(c);
      if (u >= kSize) {
        c = ctype_.tolower(c);
        continue;
      }
      if (table_.empty()) table_.assign(kSize, kUnknown);
      wchar_t& lower = table_[u];
      if (lower == kUnknown) lower = ctype_.tolower(c);
      c = lower;
    }
  }

 private:
  static constexpr std::uint32_t kSize = 0x10000;
  static constexpr wchar_t kUnknown = static_cast<wchar_t>(-1);  // no character's lower case
  const std::ctype<wchar_t>& ctype_;
  std::vector<wchar_t> table_;
};

// One filter's tests as a pass compiled them.
struct CompiledFilter {
  int index;
  Test base, andTest, notTest;
};

// The matching of one pass: every test compiled once (literal ones into the automaton of their
// case and width option, the rest as regexes), each searched text of each channel read once and
// scanned once per option, then the tests looked up per channel. The filter pass runs it over
// all filters and channels, MatchSubSearch over one of each, so both apply one rule.
class FilterMatcher {
 public:
  explicit FilterMatcher(CReserveList::Matching matching) : matching_(matching) {}

  // The AND and NOT tests of a filter, and its base test when asked for; none when the base
  // test can never match (an empty base expression or a syntax error).
  std::optional<CompiledFilter> Compile(int index, const Filter& f, bool withBase) {
    CompiledFilter c{index, {}, {}, {}};
    if (withBase) {
      if (f.search.empty()) return std::nullopt;
      CompileTest(f, f.search, BaseFields(f), c.base);
      if (c.base.kind == Test::kInvalid) return std::nullopt;
    }
    if (f.notFlags & CReserveList::kSubSearchEnable) CompileTest(f, f.notSearch, SubSearchFields(f.notFlags), c.notTest);
    if (f.andFlags & CReserveList::kSubSearchEnable) CompileTest(f, f.andSearch, SubSearchFields(f.andFlags), c.andTest);
    return c;
  }

  // Takes the channels the tests run over, after every Compile; channel c is the c-th visited.
  template <class ForEachChannel>
  void Read(int count, ForEachChannel&& forEachChannel) {
    texts_.emplace(rawFields_, foldedFields_, count);
    forEachChannel([this](const ChannelItem& it) { texts_->Add(it); });
    std::wstring lowered;
    for (int v = 0; v < 4; ++v) {
      Variant& variant = variants_[v];
      if (variant.matcher.Empty()) continue;
      variant.matcher.Build();
      const bool width = (v & 1) != 0;
      const bool icase = (v & 2) != 0;
      for (int c = 0; c < texts_->Count(); ++c) {
        for (int n = 0; n < kSearchFieldCount; ++n) {
          if ((variant.fields & (1u << n)) == 0) continue;
          const std::wstring* text = &texts_->Text(c, n, width);
          if (text->empty()) continue;
          if (icase) {
            lowered = *text;
            lowerCase_.Fold(lowered);
            text = &lowered;
          }
          variant.matcher.Scan(*text, [&](int key) { hits_.Add(key, c, n); });
        }
      }
    }
  }
  const PassTexts& Texts() const { return *texts_; }
  PassTexts& Texts() { return *texts_; }

  // The AND or NOT test of a filter against channel c: the AND test passes a channel it finds,
  // the NOT test one it does not find; one that is on but empty, does not compile or selects no
  // field rejects every channel as AND test and none as NOT test. Channels are asked in order.
  bool PassesSubTest(const CompiledFilter& c, bool andTest, bool width, int channel) {
    const Test& t = andTest ? c.andTest : c.notTest;
    if (t.kind == Test::kOff) return true;
    if (t.kind == Test::kInvalid) return !andTest;
    return Found(t, width, channel) == andTest;
  }
  // Whether filter f matches channel c: the range and condition tests, the NOT and AND tests,
  // then the base search.
  bool Matches(const CompiledFilter& c, const Filter& f, int channel) {
    return !Rejects(f, texts_->Facts(channel)) && PassesSubTest(c, false, f.width, channel) &&
           PassesSubTest(c, true, f.width, channel) && Found(c.base, f.width, channel);
  }

 private:
  void CompileTest(const Filter& f, const std::wstring& expression, std::uint32_t fields, Test& t) {
    t.fields = fields;
    (f.width ? foldedFields_ : rawFields_) |= fields;
    if (expression.empty()) {
      t.kind = Test::kInvalid;
      return;
    }
    if (matching_ == CReserveList::Matching::kLiteral) {
      if (auto literals = LiteralAlternatives(PrepareRegexPattern(expression, f.width))) {
        Variant& v = variants_[VariantOf(f)];
        t.kind = Test::kLiteral;
        t.key = hits_.NewKey();
        v.fields |= fields;
        for (std::wstring& literal : *literals) {
          if (f.icase) FoldCase(literal, ctype_);
          v.matcher.Add(literal, t.key);
        }
        return;
      }
    }
    t.regex = CompileRegexWithOptions(expression, f.icase, f.width);
    t.kind = t.regex ? Test::kRegex : Test::kInvalid;
  }
  bool Found(const Test& t, bool width, int c) {
    if (t.kind == Test::kLiteral) return (hits_.Fields(t.key, c) & t.fields) != 0;
    for (int n = 0; n < kSearchFieldCount; ++n)
      if ((t.fields & (1u << n)) && RegexSearch(*t.regex, texts_->Text(c, n, width))) return true;
    return false;
  }

  CReserveList::Matching matching_;
  std::array<Variant, 4> variants_;
  LiteralHits hits_;
  const std::locale locale_;  // the one the regexes of this pass are compiled in
  const std::ctype<wchar_t>& ctype_ = std::use_facet<std::ctype<wchar_t>>(locale_);
  LowerCaseMemo lowerCase_{ctype_};
  std::uint32_t rawFields_ = 0, foldedFields_ = 0;
  std::optional<PassTexts> texts_;
};

// The download candidates of a pass and the ignore candidates that veto them, by channel ID
// (as a group number: channels with the same ID share one). Each filter's candidates are
// collected, then moved behind the earlier ones, replacing any with the same ID, so the
// lowest-index filter's copy of a channel survives. Only download candidates keep a copy of the
// channel as it was when its filter matched.
class PassCandidates {
 public:
  explicit PassCandidates(int groups) : passAt_(groups, -1), filterAt_(groups, -1) {}

  // A channel of the filter being applied; item is the channel as the filter left it, null
  // for an ignore candidate.
  void Add(int group, std::shared_ptr<ChannelItem> item) {
    if (group < 0) return;
    const int at = filterAt_[group];
    if (at >= 0) {
      // As CChannelList::AddFrom keeps an ID it already holds.
      if (Record& r = filter_[at]; r.item && item) CChannelList::RefreshCandidate(*r.item, *item);
      return;
    }
    filterAt_[group] = static_cast<int>(filter_.size());
    filter_.push_back({group, std::move(item)});
  }

  void EndFilter() {
    for (auto r = filter_.rbegin(); r != filter_.rend(); ++r) {
      if (const int old = passAt_[r->group]; old >= 0) pass_[old].group = -1;
      passAt_[r->group] = static_cast<int>(pass_.size());
      filterAt_[r->group] = -1;
      pass_.push_back(std::move(*r));
    }
    filter_.clear();
  }

  // The download candidates in their final order; the vetoed are left out.
  void AppendTo(CChannelList& downloads) const {
    CChannelList list;
    for (auto r = pass_.rbegin(); r != pass_.rend(); ++r)
      if (r->group >= 0 && r->item && !r->item->ignored) list.AddItem(*r->item);
    downloads.AddAllFrom(list);
  }

 private:
  struct Record {
    int group;                    // -1 once replaced
    std::shared_ptr<ChannelItem> item;  // null for an ignore candidate
  };
  std::vector<Record> pass_;
  std::vector<Record> filter_;
  std::vector<int> passAt_;
  std::vector<int> filterAt_;
};

// Writes the results of a matching filter onto the channel in one go; true when the channel
// becomes a download (or vetoing ignore) candidate.
bool WriteResults(const Filter& f, int index, int dropLimit, CChannelList::CItemFields& it) {
  it.filterName = f.name;
  if (f.exclusive) it.exclusiveFilters.push_back(index);
  it.matchedFilters.push_back(index);
  it.filterIndex = index;
  if (f.download) it.downloadFilterIndex = index;
  it.filterTextEnabled = f.enableText;
  it.filterText = f.text;
  it.filterBgEnabled = f.enableBg;
  it.filterBg = f.bg;
  it.filterSort = f.sort;

  const bool qualifies = it.idValid && it.typeKnown && it.missingCount <= dropLimit;
  if (f.ignore) {
    it.ignored = true;
    it.ignoreHidden = f.hide;
    it.notifyOn = false;
    it.alarmOn = false;
    it.alarmPath.clear();
    it.favoriteMatched = false;
    it.favoriteNoAll = false;
    it.favoritePlayer = false;
    if (!qualifies) return false;
    it.downloadExecute = false;
    it.downloadObserve = false;
    return true;
  }
  it.ignored = false;
  it.ignoreHidden = false;
  it.notifyOn = f.notify;
  it.alarmOn = f.enableAlarm;
  it.alarmPath = f.alarm;
  if (f.favorite) {
    it.favoriteMatched = true;
    it.favoriteNoAll = f.noAll;
    it.favoritePlayer = f.player;
  }
  if (!f.download || !qualifies) return false;
  it.downloadExecute = f.execute;
  it.downloadObserve = f.observe;
  return true;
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
  FilterMatcher matcher(Matching::kLiteral);
  const auto compiled = matcher.Compile(index, f, false);
  ChannelItem item;
  channels.GetItem(channel, &item);  // a channel out of range has no texts
  matcher.Read(1, [&](auto&& add) { add(item); });
  return matcher.PassesSubTest(*compiled, andTest, f.width, 0);
}

void CReserveList::ApplyActions(int index, CChannelList& channels, int channel,
                                CChannelList& candidates) const {
  std::lock_guard guard(mutex_);
  if (!IsValidIndex(index)) return;
  const Filter& f = *items_[index];
  const int dropLimit = DropLimit();
  bool candidate = false;
  channels.ModifyItem(channel, [&](ChannelItem& it) { candidate = WriteResults(f, index, dropLimit, it); });
  if (candidate) candidates.AddFrom(channels, channel);
}

void CReserveList::ApplyFilters(CChannelList* channels, CChannelList* downloads,
                                Matching matching) const {
  std::lock_guard guard(mutex_);
  if (!channels || !downloads) return;
  std::lock_guard channelGuard(channels->GetMutex());

  const int channelCount = channels->GetCount();

  // Every filter that can match, last to first: each match overwrites what the later ones wrote.
  FilterMatcher matcher(matching);
  std::vector<CompiledFilter> compiled;
  for (int index = GetCount() - 1; index >= 0; --index) {
    const Filter& f = *items_[index];
    if (!f.enable) continue;
    if (!f.favorite && !f.download && !f.ignore) continue;
    if (auto c = matcher.Compile(index, f, true)) compiled.push_back(std::move(*c));
  }
  matcher.Read(channelCount, [&](auto&& add) {
    // What PassTexts::Add reads: the item's facts and text headers.
    channels->ForEachItemReadingAhead([&](int, const ChannelItem& it) { add(it); },
                                      [](const ChannelItem& it, bool near) {
                                        if (near) return;
                                        __builtin_prefetch(&it.uptimeMinutes);
                                        __builtin_prefetch(&it.isNew);
                                        __builtin_prefetch(&it.texts[CChannelList::kTextId]);
                                        __builtin_prefetch(&it.texts[CChannelList::kTextGenre]);
                                      });
  });

  // Channel by channel, every filter's results are worked out apart from the item, which is
  // written only when they differ from what it holds: a pass that decides as the last one did
  // leaves the items shared with the published list. The candidates are noted per filter, then
  // taken filter by filter as if each filter ran over all channels in turn.
  struct Found {
    int channel;
    std::shared_ptr<ChannelItem> item;  // as the filter left it; null for an ignore candidate
  };
  std::vector<std::vector<Found>> found(compiled.size());
  const int dropLimit = DropLimit();
  CChannelList::CItemFields results;
  channels->UpdateFields([&](int channel, const ChannelItem& it) -> const CChannelList::CItemFields* {
    bool matched = false;
    for (std::size_t k = 0; k < compiled.size(); ++k) {
      const CompiledFilter& c = compiled[k];
      const Filter& f = *items_[c.index];
      if (!matcher.Matches(c, f, channel)) continue;
      if (!matched) {
        results = it;
        results.exclusiveFilters.clear();
        results.matchedFilters.clear();
        matched = true;
      }
      if (!WriteResults(f, c.index, dropLimit, results)) continue;
      std::shared_ptr<ChannelItem> item;
      if (!f.ignore) {
        item = std::make_shared<ChannelItem>(it);
        static_cast<CChannelList::CItemFields&>(*item) = results;
      }
      found[k].push_back({channel, std::move(item)});
    }
    if (matched) return &results;
    // Only the lists of matching filters start again at every pass.
    if (it.exclusiveFilters.empty() && it.matchedFilters.empty()) return nullptr;
    results = it;
    results.exclusiveFilters.clear();
    results.matchedFilters.clear();
    return &results;
  });

  for (const std::vector<Found>& filterFound : found)
    for (const Found& f : filterFound) matcher.Texts().Group(f.channel);
  PassCandidates candidates(matcher.Texts().GroupCount());
  for (std::vector<Found>& filterFound : found) {
    for (Found& f : filterFound) candidates.Add(matcher.Texts().Group(f.channel), std::move(f.item));
    candidates.EndFilter();
  }

  // An ignore candidate only vetoes the download candidates of later filters.
  std::lock_guard downloadGuard(downloads->GetMutex());
  candidates.AppendTo(*downloads);
}
