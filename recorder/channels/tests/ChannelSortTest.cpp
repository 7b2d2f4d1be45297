/*
 * Checks the ordering of channel lists and of the smaller CSortList. SortChannels sorts the list
 * in place by one kind of key and keeps equal channels in their existing order. Sorts can
 * therefore be chained: the key applied last is the main order and earlier ones settle its ties.
 * Two tests compare the real sort with a slower equivalent, one recomputing keys at every
 * comparison, the other sorting once per key. The rest use small lists whose order can be checked
 * by hand.
 */
#include "recorder/channels/ChannelSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/text/Collation.h"
#include "recorder/channels/ChannelList.h"
#include "recorder/channels/MenuSortItem.h"
#include "recorder/channels/SortList.h"
#include "recorder/channels/tests/ViewTestChannels.h"

namespace {

using Names = std::vector<std::wstring>;

// Reads all texts, replaces one and writes them back. The index is a current row, so after a sort
// it may mean another channel. Numbers parsed when the item was built are not refreshed by this.
void SetText(CChannelList& list, int i, int k, const std::wstring& value) {
  CChannelList::Texts texts;
  list.GetTexts(i, &texts);
  texts[k] = value;
  list.SetTexts(i, texts);
}

CChannelList& Listed(CChannelList& list, const Names& names) {
  std::vector<viewtest::Channel> channels;
  for (const auto& name : names) channels.push_back({name});
  viewtest::Fill(list, channels);
  return list;
}

TEST(ChannelSort, NamesIgnoreCaseAndEqualKeysKeepTheirOrderBothWays) {
  CChannelList list;
  Listed(list, {L"b", L"B2", L"a", L"A", L"b"});
  // Marks the second of the two channels named "b", so the checks on the genre can tell which of
  // the equals came first.
  SetText(list, 4, CChannelList::kTextGenre, L"second b");
  SortChannels(list, CChannelList::kTextName, false);
  EXPECT_EQ(viewtest::Names(list), (Names{L"a", L"A", L"b", L"b", L"B2"}));
  std::wstring genre;
  list.GetGenre(3, &genre);
  EXPECT_EQ(genre, L"second b");
  SortChannels(list, CChannelList::kTextName, true);
  // The equal names keep their order in the descending sort as well: the marked "b" is still the
  // second one. Sorting upwards and then reversing would swap the two.
  EXPECT_EQ(viewtest::Names(list), (Names{L"B2", L"b", L"b", L"a", L"A"}));
  list.GetGenre(2, &genre);
  EXPECT_EQ(genre, L"second b");
}

// Keys made once a sort give the order of a sort that works the keys out at every comparison,
// ties kept where they stood, in both directions, over one list sorted by key after key.
TEST(ChannelSort, KeysMadeOnceOrderAsKeysMadeAtEveryComparison) {
  const std::vector<std::wstring> names = {L"配信", L"ch", L"CH", L"Ch2", L"あ", L"ア", L""};
  // Chosen for number parsing: "3" and "03" are equal, " 7" skips its blank and "x" reads as 0. As
  // plain text they would order differently.
  const std::vector<std::wstring> counts = {L"3", L"03", L"-1", L"x", L"12", L" 7"};
  CChannelList list;
  for (int n = 0; n < 60; ++n) {
    CChannelList::Texts texts;
    texts[CChannelList::kTextName] = names[n * 7 % names.size()];
    // The id is unique and is not one of the sort kinds tried, so it identifies each channel when
    // the two orders are compared.
    texts[CChannelList::kTextId] = std::to_wstring(n);
    texts[CChannelList::kTextGenre] = names[n * 5 % names.size()];
    texts[CChannelList::kTextDetail] = counts[n % counts.size()];
    texts[CChannelList::kTextListeners] = counts[n * 11 % counts.size()];
    texts[CChannelList::kTextArtist] = names[n % 3];
    texts[CChannelList::kTextTitle] = counts[n % 4];
    list.AddItem(CChannelList::CItem(L"YP", L"http://yp.example/", false, 0, 0xFFFFFF, texts));
  }
  const qvl::text::Collator collator;
  using Texts = CChannelList::Texts;
  // The comparison with its joined texts and numbers worked out each time.
  auto textOf = [](int kind, const Texts& t) -> std::wstring {
    // These two kinds compare several texts joined into one string, with no separator between
    // them.
    if (kind == kSortKindGenreDetail) return t[CChannelList::kTextGenre] + t[CChannelList::kTextDetail];
    if (kind == kSortKindTrack) return t[CChannelList::kTextArtist] + t[CChannelList::kTextTitle] + t[CChannelList::kTextAlbum];
    return t[kind < 0 ? CChannelList::kTextName : kind];
  };
  auto before = [&](int kind, bool descending, const Texts& a, const Texts& b) {
    // A negative kind means the name in ascending order, whatever direction was asked for.
    if (kind < 0) descending = false;
    if (kind == CChannelList::kTextListeners) {
      const long long x = std::wcstoll(a[kind].c_str(), nullptr, 10), y = std::wcstoll(b[kind].c_str(), nullptr, 10);
      return descending ? x > y : x < y;
    }
    const int order = collator.Compare(textOf(kind, a), textOf(kind, b));
    return descending ? order > 0 : order < 0;
  };
  // Starts in the list's own order and is then sorted with the same keys, round after round. It is
  // not rebuilt between rounds, so ties in each round depend on the earlier ones, just as they do
  // in the list.
  std::vector<Texts> model;
  for (int i = 0; i < list.GetCount(); ++i) {
    Texts t;
    list.GetTexts(i, &t);
    model.push_back(t);
  }
  const int kinds[] = {CChannelList::kTextName, CChannelList::kTextListeners, CChannelList::kTextGenre,
                       kSortKindGenreDetail,    kSortKindTrack,               -1};
  for (const int kind : kinds) {
    for (const bool descending : {false, true}) {
      SCOPED_TRACE("kind " + std::to_string(kind) + (descending ? " descending" : " ascending"));
      SortChannels(list, kind, descending);
      std::stable_sort(model.begin(), model.end(),
                       [&](const Texts& a, const Texts& b) { return before(kind, descending, a, b); });
      for (int i = 0; i < list.GetCount(); ++i) {
        std::wstring id;
        list.GetText(i, CChannelList::kTextId, &id);
        ASSERT_EQ(id, model[static_cast<std::size_t>(i)][CChannelList::kTextId]) << "at " << i;
      }
    }
  }
}

// Keys sorted by together in one pass order the list as the same keys applied one after the
// other: every kind (the filter order's two keys, an empty key, kinds outside the table), both
// directions, repeated kinds, over channels with many equal keys.
TEST(ChannelSort, KeysTogetherOrderAsKeysOneAfterTheOther) {
  const std::vector<std::wstring> texts = {L"配信", L"ch", L"CH", L"Ch2", L"あ", L"ア", L"", L"10", L"9", L"-1", L" 7", L"x"};
  const std::vector<std::wstring> uptimes = {L"1:05", L"", L"12:00", L"0:59", L"x"};
  auto build = [&](CChannelList& list) {
    for (int n = 0; n < 80; ++n) {
      CChannelList::Texts t;
      // The index is at most 4 + 6 = 10, inside the 12 texts. Each column takes at most five
      // different values over the 80 channels, which gives the many ties that make the order of
      // the keys matter.
      for (int k = 0; k < 19; ++k) t[static_cast<std::size_t>(k)] = texts[static_cast<std::size_t>((n * (k + 3) + k) % 5 + k % 7)];
      t[CChannelList::kTextId] = std::to_wstring(n);
      t[CChannelList::kTextUptime] = uptimes[static_cast<std::size_t>(n * 3 % uptimes.size())];
      const std::wstring yp = n % 3 == 0 ? L"YP" : L"yp";
      const std::wstring url = L"http://yp" + std::to_wstring(n % 2) + L".example/";
      CChannelList::CItem item(yp.c_str(), url.c_str(), false, 0, 0xFFFFFF, t);
      // Every fourth channel has no filter and the rest use 0, 1 or 2, so both the filter key and
      // the download filter behind it have ties to settle.
      item.filterIndex = n % 4 == 0 ? CChannelList::kNoFilter : n % 3;
      item.downloadFilterIndex = n % 5 == 0 ? CChannelList::kNoFilter : n % 2;
      item.filterSort = n % 7 != 0;
      list.AddItem(item);
    }
  };
  std::uint32_t seed = 12345;
  auto next = [&](std::uint32_t below) {
    // A small linear congruential generator with a fixed seed, so a failing list of keys comes
    // back on the next run. The multiplication wraps in unsigned arithmetic, which is well
    // defined, and the shift drops the low bits, which vary least in such a generator.
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % below;
  };
  for (int round = 0; round < 60; ++round) {
    std::vector<std::pair<int, bool>> keys;
    const std::uint32_t count = next(5);
    // Gives kinds from -2 to 24, which reaches past the table at both ends. The count drawn above
    // can be 0, and an empty key list must leave the order as it was.
    for (std::uint32_t k = 0; k < count; ++k) keys.emplace_back(static_cast<int>(next(27)) - 2, next(2) != 0);
    if (round == 0) keys = {{-1, false}, {CChannelList::kTextListeners, false}, {kSortKindFilter, true}};  // the sort menu's first entry
    CChannelList together, apart;
    build(together);
    build(apart);
    SortChannelsByKeys(together, keys);
    // One stable sort per key, in sequence, is the definition the single pass is held to: the last
    // key in the list is the strongest.
    for (const auto& [kind, descending] : keys) SortChannels(apart, kind, descending);
    std::string trace;
    for (const auto& [kind, descending] : keys) trace += std::to_string(kind) + (descending ? "d " : "a ");
    SCOPED_TRACE(trace);
    for (int i = 0; i < together.GetCount(); ++i) {
      std::wstring a, b;
      together.GetId(i, &a);
      apart.GetId(i, &b);
      ASSERT_EQ(a, b) << "at " << i;
    }
  }
}

TEST(ChannelSort, NumbersAreNumeric) {
  CChannelList list;
  Listed(list, {L"ten", L"nine", L"minus", L"none"});
  // As text "10" would come before "9". As numbers they follow -1 and "x", which has no digits and
  // counts as 0.
  const Names relays = {L"10", L"9", L"-1", L"x"};
  for (int i = 0; i < 4; ++i) SetText(list, i, CChannelList::kTextRelays, relays[i]);
  SortChannels(list, CChannelList::kTextRelays, false);
  EXPECT_EQ(viewtest::Names(list), (Names{L"minus", L"none", L"nine", L"ten"}));
}

TEST(ChannelSort, UptimeWithoutMinutesComesFirst) {
  CChannelList list;
  Listed(list, {L"long", L"unknown", L"short"});
  // The key is the stored number of minutes, not the uptime text, so setting the number is enough.
  // An unknown uptime is held as -1 and so sorts below every real one.
  list.SetUptimeMinutes(0, 754);
  list.SetUptimeMinutes(1, -1);
  list.SetUptimeMinutes(2, 5);
  SortChannels(list, CChannelList::kTextUptime, false);
  EXPECT_EQ(viewtest::Names(list), (Names{L"unknown", L"short", L"long"}));
}

TEST(ChannelSort, FilterOrder) {
  CChannelList list;
  Listed(list, {L"C", L"B", L"A", L"unsorted"});
  list.SetFilterIndex(1, 1);
  list.SetFilterIndex(2, 0);
  list.SetFilterIndex(3, 0);
  // Has filter 0 but is switched out of filter sorting, so it is placed as if it had no filter. It
  // ties with C and stays behind it in both directions.
  list.SetFilterSort(3, false);
  SortChannels(list, kSortKindFilter, false);
  EXPECT_EQ(viewtest::Names(list), (Names{L"A", L"B", L"C", L"unsorted"}));
  SortChannels(list, kSortKindFilter, true);
  EXPECT_EQ(viewtest::Names(list), (Names{L"C", L"unsorted", L"B", L"A"}));
}

// The first two channels share filter 0, so the download filter decides between them and 1 comes
// before 5. The third has filter 1 and follows whatever its download filter is.
TEST(ChannelSort, FilterOrderThenDownloadFilter) {
  CChannelList list;
  Listed(list, {L"f0 d5", L"f0 d1", L"f1"});
  list.SetFilterIndex(0, 0);
  list.SetDownloadFilterIndex(0, 5);
  list.SetFilterIndex(1, 0);
  list.SetDownloadFilterIndex(1, 1);
  list.SetFilterIndex(2, 1);
  SortChannels(list, kSortKindFilter, false);
  EXPECT_EQ(viewtest::Names(list), (Names{L"f0 d1", L"f0 d5", L"f1"}));
}

TEST(ChannelSort, TheLastKeyAppliedIsThePrimaryOrder) {
  CChannelList list;
  Listed(list, {L"b", L"a", L"c", L"d"});
  const Names genres = {L"talk", L"game", L"talk", L"game"};
  for (int i = 0; i < 4; ++i) SetText(list, i, CChannelList::kTextGenre, genres[i]);
  // Sorting by name gives a, b, c, d, and the -1 in the middle changes nothing here. The genre
  // sort then puts "game" (a, d) before "talk" (b, c), each pair still in name order.
  ApplySortKeys(list, {CChannelList::kTextName, -1, CChannelList::kTextGenre}, {0, 0, 0});
  EXPECT_EQ(viewtest::Names(list), (Names{L"a", L"d", L"b", L"c"}));
}

TEST(ChannelSort, CompositeAndYellowPageKeys) {
  CChannelList list;
  Listed(list, {L"x", L"y"});
  SetText(list, 0, CChannelList::kTextGenre, L"ab");
  SetText(list, 0, CChannelList::kTextDetail, L"c");
  SetText(list, 1, CChannelList::kTextGenre, L"a");
  SetText(list, 1, CChannelList::kTextDetail, L"bd");
  // Comparing the genre first would put y ahead, since "a" sorts before "ab". The joined texts put
  // x first.
  SortChannels(list, kSortKindGenreDetail, false);  // "abc" < "abd"
  EXPECT_EQ(viewtest::Names(list), (Names{L"x", L"y"}));
  SortChannels(list, kSortKindGenreDetail, true);
  EXPECT_EQ(viewtest::Names(list), (Names{L"y", L"x"}));
  // Row 0 is y by now, because the descending sort has just swapped the two. The artist "Z"
  // therefore goes to y, and x, with an empty track text, moves to the front.
  SetText(list, 0, CChannelList::kTextArtist, L"Z");
  SortChannels(list, kSortKindTrack, false);
  EXPECT_EQ(viewtest::Names(list), (Names{L"x", L"y"}));
}

TEST(ChannelSort, KindsOutsideTheTable) {
  CChannelList list;
  Listed(list, {L"b", L"a", L"c"});
  list.SortByField(-1, true);  // name, ascending whatever was asked
  EXPECT_EQ(viewtest::Names(list), (Names{L"a", L"b", L"c"}));
  // A kind past the table leaves the order alone; a descending sort by any real text would have
  // shown itself by turning the names around.
  SortChannels(list, 24, true);
  EXPECT_EQ(viewtest::Names(list), (Names{L"a", L"b", L"c"}));
  SortChannels(list, -5, true);
  EXPECT_EQ(viewtest::Names(list), (Names{L"a", L"b", L"c"}));
  CChannelList one;
  Listed(one, {L"only"});
  SortChannels(one, 0, true);
  EXPECT_EQ(viewtest::Names(one), Names{L"only"});
}

TEST(SortList, FilterThenDownloadFilterThenInsertion) {
  CSortList list;
  const std::array<const wchar_t*, 5> texts = {L"f", L"n", L"s", L"", L""};
  // The arguments are filter, download filter, a tag that identifies the entry, and the five
  // texts.
  list.Add(INT_MAX, INT_MAX, 0, texts);  // no filter: last
  list.Add(1, INT_MAX, 1, texts);
  list.Add(0, 3, 2, texts);
  list.Add(1, INT_MAX, 3, texts);
  list.Add(0, INT_MAX, 4, texts);
  list.Add(0, 3, 5, {L"a", nullptr, L"c", L"d", L"e"});
  // The weaker key has to be sorted first. This step gives tags 2, 5, 0, 1, 3, 4, and the sort by
  // filter then gives 2, 5, 4, 1, 3, 0, leaving equal filters in the order made here. Swapping the
  // calls would make the download filter the main order.
  list.SortByDownloadFilterIndex();
  list.SortByFilterIndex();
  std::vector<int> tags;
  for (int i = 0; i < list.GetCount(); ++i) tags.push_back(list.GetTag(i));
  EXPECT_EQ(tags, (std::vector<int>{2, 5, 4, 1, 3, 0}));
  std::wstring text = L"kept";
  EXPECT_TRUE(list.GetText(1, 0, &text));
  EXPECT_EQ(text, L"");  // one missing text stores all five empty
  EXPECT_TRUE(list.GetText(0, 1, &text));
  EXPECT_EQ(text, L"n");
  EXPECT_FALSE(list.GetText(6, 0, &text));
  EXPECT_FALSE(list.GetText(0, 5, &text));
  // A bad row answers -1 here, while INT_MAX is a real stored value that means no filter.
  EXPECT_EQ(list.GetFilterIndex(6), -1);
  EXPECT_EQ(list.GetDownloadFilterIndex(-1), -1);
}

TEST(MenuSortItem, Defaults) {
  EXPECT_EQ(MenuSortItem{}.name, L"ソート");
  EXPECT_EQ(MenuSortItem{}.targets, (std::array<int, 3>{-1, -1, -1}));
}

}  // namespace
