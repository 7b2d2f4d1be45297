/*
 * Runs CReserveList::ApplyFilters over small channel lists built in place and checks what it
 * leaves on the channels and in the download list. Each test builds a Pass, may plant older state
 * in it, runs the filters and reads the results back through the list getters. A filter is known
 * by its position in the list, and that position drives the outcome: the lowest matching index
 * decides name and colour, and an ignore filter vetoes a download filter placed after it. Results
 * the pass does not rewrite stay as they were, which is why several tests plant values first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "recorder/channels/ChannelList.h"
#include "recorder/channels/MemoryChannelSettings.h"
#include "recorder/filters/ReserveList.h"
#include "recorder/filters/tests/FilterTestChannels.h"

namespace {

using namespace filtertest;
using Item = CReserveList::CItem;
using NameList = std::vector<std::wstring>;

// One set of inputs and outputs for a pass. The filters are given the address of the settings
// member, so a test may still change the settings between construction and Run, and a Pass should
// not be copied.
struct Pass {
  CReserveList filters;
  CChannelList channels;
  CChannelList downloads;
  MemoryChannelSettings settings;

  Pass(const std::vector<Item>& fs, const std::vector<Channel>& chs) {
    // Filters go in by order of the vector, so the indexes the tests expect are positions in fs.
    for (const Item& f : fs) filters.AddItem(f);
    Fill(channels, chs);
    filters.SetSettings(&settings);
  }
  // The download list is not emptied first: a second Run, or rows a test added beforehand, meet
  // the pass as existing entries.
  void Run() { filters.ApplyFilters(&channels, &downloads); }
  // Gives the matching filters in ascending order, whatever order the channel stores them in. It
  // asks only about indexes the filter list has, so a leftover index beyond its end would not show
  // here.
  std::vector<int> Matched(int c) const {
    std::vector<int> out;
    for (int k = 0; k < filters.GetCount(); ++k)
      if (channels.HasMatchedFilter(c, k)) out.push_back(k);
    return out;
  }
};

TEST(FilterPass, NullListsDoNothing) {
  Pass p({Download(L"d", L"A")}, {{L"A", 1}});
  p.filters.ApplyFilters(nullptr, &p.downloads);
  p.filters.ApplyFilters(&p.channels, nullptr);
  EXPECT_EQ(p.downloads.GetCount(), 0);
  // INT_MAX is the filter index of a channel no filter has decided. The filter would match channel
  // A, so any work done in spite of the null list would show as index 0.
  EXPECT_EQ(p.channels.GetFilterIndex(0), INT_MAX);
}

TEST(FilterPass, WithoutEnabledFiltersOnlyTheFilterSequencesAreEmptied) {
  auto off = Favorite(L"f", L"A");
  off.enable = false;
  Pass p({off}, {{L"A", 1}});
  // Index 4 lies beyond the single filter, so it stands for what an earlier pass with a longer
  // list left behind.
  p.channels.AddMatchedFilter(0, 4);
  p.channels.AddExclusiveFilter(0, 4);
  p.channels.SetFilterIndex(0, 4);
  p.Run();
  EXPECT_FALSE(p.channels.HasMatchedFilter(0, 4));
  EXPECT_FALSE(p.channels.HasExclusiveFilter(0, 4));
  EXPECT_EQ(p.channels.GetFilterIndex(0), 4);  // other results stay
  EXPECT_FALSE(p.channels.GetFavorite(0));
}

// Filters that never match, whatever the channel.
TEST(FilterPass, FiltersThatNeverMatch) {
  // The pattern does occur in the name of channel 0, so what is tested is that a text match alone
  // does not make this filter count.
  auto notifyOnly = Filter(L"n", L"A");
  auto emptySearch = Favorite(L"e", L"");
  // Flags 3 switch the AND test on for the name, where it would succeed; the empty base search
  // must still stop the filter.
  emptySearch.andFlags = 3;
  emptySearch.andSearch = L"A";
  // An unclosed group does not compile as a regex. It has to count as no match and must not break
  // off the pass.
  auto syntaxError = Favorite(L"s", L"(");
  auto noField = Favorite(L"x", L"A");
  noField.channelName = false;
  auto newAndNotNew = Favorite(L"nn", L"A");
  newAndNotNew.requireNew = newAndNotNew.requireNotNew = true;
  for (const Item& f : {notifyOnly, emptySearch, syntaxError, noField, newAndNotNew}) {
    // The second filter and channel show that a filter which cannot match spoils nothing after it:
    // channel B must still end with filter index 1.
    Pass p({f, Favorite(L"next", L"B")}, {{L"A", 1}, {L"B", 2}});
    p.Run();
    EXPECT_EQ(p.channels.GetFilterIndex(0), INT_MAX) << f.name;
    EXPECT_FALSE(p.channels.GetNotify(0)) << f.name;
    EXPECT_EQ(p.channels.GetFilterIndex(1), 1) << f.name << ": the pass goes on";
  }
}

TEST(FilterPass, ABlankSearchIsNotEmpty) {
  // A single space is an ordinary pattern: it is found in "A B" and not in "AB".
  Pass p({Favorite(L"f", L" ")}, {{L"A B", 1}, {L"AB", 2}});
  p.Run();
  EXPECT_TRUE(p.channels.GetFavorite(0));
  EXPECT_FALSE(p.channels.GetFavorite(1));
}

TEST(FilterPass, UptimeBoundsAreInclusiveAndMinusOneIsBelowEverything) {
  // The pattern "." matches any name of at least one character, so in these filters the uptime
  // bound alone decides.
  auto upper = Favorite(L"u", L".");
  upper.timeEnableMax = true;
  upper.timeMax = 60;
  auto lowerZero = Favorite(L"l", L".");
  lowerZero.timeEnableMin = true;
  lowerZero.timeMin = 0;
  auto upperZero = Favorite(L"z", L".");
  upperZero.timeEnableMax = true;
  upperZero.timeMax = 0;
  struct Case {
    Item filter;
    int uptime;
    bool passes;
  };
  // With a maximum of 60, an uptime of 60 passes and 61 fails. An uptime of -1 is compared like
  // any other number: it is under a maximum of 0 and fails a minimum of 0.
  for (const Case& c : std::vector<Case>{{upper, 60, true},
                                         {upper, 61, false},
                                         {upperZero, -1, true},
                                         {lowerZero, -1, false},
                                         {lowerZero, 0, true}}) {
    Channel ch{L"A", 1};
    ch.uptime = c.uptime;
    Pass p({c.filter}, {ch});
    p.Run();
    EXPECT_EQ(p.channels.GetFavorite(0), c.passes) << c.filter.name << " " << c.uptime;
  }
}

// Filters 1 and 3 both match. The pass visits 3 before 1, so what filter 1 writes replaces blue's
// name, index and colour, while the list of matches keeps both.
TEST(FilterPass, TheEarliestFilterDecidesAndEveryMatchIsListed) {
  auto red = Favorite(L"red", L"A");
  red.enableText = true;
  red.text = 0x0000FF;
  auto blue = Favorite(L"blue", L"A");
  blue.enableText = true;
  blue.text = 0xFF0000;
  // Without this flag blue is still listed as a match but stays out of the channel's exclusive
  // filters.
  blue.exclusive = false;
  Pass p({Favorite(L"other", L"Z"), red, Favorite(L"other", L"Z"), blue}, {{L"A", 1}});
  p.Run();
  std::wstring name;
  p.channels.GetFilterName(0, &name);
  EXPECT_EQ(name, L"red");
  EXPECT_EQ(p.channels.GetFilterIndex(0), 1);
  EXPECT_EQ(p.channels.GetFilterTextColor(0), 0x0000FFu);
  EXPECT_EQ(p.Matched(0), (std::vector<int>{1, 3}));
  EXPECT_TRUE(p.channels.HasExclusiveFilter(0, 1));
  EXPECT_FALSE(p.channels.HasExclusiveFilter(0, 3));
  // Visit order: highest index first.
  CChannelList::CItem item;
  p.channels.GetItem(0, &item);
  EXPECT_EQ(item.matchedFilters, (std::vector<std::int32_t>{3, 1}));
}

// The results of a pass are worked out apart from the channels and written only where they
// differ: a second pass over the same list gives the same results (no filter listed twice),
// a pass over a copy leaves the list it was copied from as it was, and a channel no filter
// matches any more has its filter lists emptied.
TEST(FilterPass, APassAgainChangesNothingAndAPassOnACopyLeavesTheOriginal) {
  auto red = Favorite(L"red", L"A");
  red.enableText = true;
  red.text = 0x0000FF;
  Pass p({Favorite(L"other", L"Z"), red, Download(L"d", L"A"), Favorite(L"all", L".")}, {{L"A", 1}, {L"B", 2}});
  p.Run();
  // Stores each item as its CItemFields, so that two states of a list can be compared whole with
  // ==.
  auto fields = [](const CChannelList& list) {
    std::vector<CChannelList::CItemFields> out;
    for (int i = 0; i < list.GetCount(); ++i) {
      CChannelList::CItem item;
      list.GetItem(i, &item);
      out.push_back(item);
    }
    return out;
  };
  // The reference for both later checks: the repeated pass and the pass over the copy must leave
  // p.channels equal to it.
  const auto first = fields(p.channels);
  ASSERT_EQ(p.Matched(0), (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(p.downloads.GetCount(), 1);
  p.Run();
  EXPECT_TRUE(fields(p.channels) == first) << "the same pass again";
  EXPECT_EQ(p.downloads.GetCount(), 1);

  CChannelList copy;
  copy.CopyFrom(p.channels);
  // After these two edits channel A is matched by filter 2 alone, since "^$" fits only an empty
  // name, and channel B by none. A's index therefore moves from 1 to 2, while B keeps the 3 of the
  // first pass with both its filter lists empty.
  auto off = red;
  off.enable = false;
  p.filters.SetItem(1, off);
  auto none = Favorite(L"all", L"^$");
  p.filters.SetItem(3, none);
  p.filters.ApplyFilters(&copy, &p.downloads);
  EXPECT_TRUE(fields(p.channels) == first) << "the list the copy shares its items with";
  CChannelList::CItem b;
  copy.GetItem(1, &b);
  EXPECT_TRUE(b.matchedFilters.empty());
  EXPECT_TRUE(b.exclusiveFilters.empty());
  EXPECT_EQ(b.filterIndex, 3) << "other results stay";
  CChannelList::CItem a;
  copy.GetItem(0, &a);
  EXPECT_EQ(a.matchedFilters, (std::vector<std::int32_t>{2}));
  EXPECT_EQ(a.filterIndex, 2);
}

// Two filters share the outcome here. Download filter 1 is the lowest match and gives the name and
// index; the favourite, player and noAll marks come from filter 3, although it does not decide the
// channel.
TEST(FilterPass, FavouriteResultsComeFromTheLowestFavouriteFilter) {
  auto favourite = Favorite(L"fav", L"A");
  favourite.player = true;
  favourite.noAll = true;
  Pass p({Filter(L"x", L"Z"), Download(L"dl", L"A"), Filter(L"x", L"Z"), favourite},
         {{L"A", 1}});
  p.Run();
  EXPECT_TRUE(p.channels.GetFavorite(0));
  EXPECT_TRUE(p.channels.GetFavoritePlayer(0));
  EXPECT_TRUE(p.channels.GetFavoriteNoAll(0));
  std::wstring name;
  p.channels.GetFilterName(0, &name);
  EXPECT_EQ(name, L"dl");
  EXPECT_EQ(p.channels.GetFilterIndex(0), 1);
  EXPECT_EQ(p.channels.GetDownloadFilterIndex(0), 1);
  EXPECT_EQ(Names(p.downloads), NameList{L"A"});
}

// Both roles match at once, and the ignore role suppresses the favourite mark and the notification
// too.
TEST(FilterPass, IgnoreBeatsFavouriteInOneFilter) {
  auto both = Favorite(L"b", L"A");
  both.ignore = true;
  both.hide = true;
  Pass p({both}, {{L"A", 1}});
  p.Run();
  EXPECT_TRUE(p.channels.GetIgnored(0));
  EXPECT_TRUE(p.channels.GetIgnoreHidden(0));
  EXPECT_FALSE(p.channels.GetFavorite(0));
  EXPECT_FALSE(p.channels.GetNotify(0));
}

TEST(FilterPass, AnIgnoreFilterWithDownloadOnlyVetoes) {
  auto f = Ignore(L"i", L"A");
  f.download = true;
  Pass p({f}, {{L"A", 1}});
  // Planted so that the veto has something to clear: a vetoed channel must lose an execute mark
  // left by an earlier pass. The index of the download filter is recorded all the same.
  p.channels.SetDownloadExecute(0, true);
  p.Run();
  EXPECT_TRUE(p.channels.GetIgnored(0));
  EXPECT_EQ(p.channels.GetDownloadFilterIndex(0), 0);
  EXPECT_FALSE(p.channels.GetDownloadExecute(0));
  EXPECT_EQ(p.downloads.GetCount(), 0);
}

// The ignore veto by position, and the download-list order.
TEST(FilterPass, DownloadCandidatesByFilterOrder) {
  struct Case {
    const char* what;
    std::vector<Item> filters;
    std::vector<Channel> channels;
    NameList downloads;
  };
  // A veto depends on position: ignore at 1 stops download at 2, but download at 1 is not stopped
  // by ignore at 2. Rows are grouped by the lowest download filter that matches, so B (filter 0)
  // comes before A (filter 4) against channel order, and B is not added again for filter 4. Inside
  // one group the channel order C3, C1, C2 stays unsorted.
  const std::vector<Case> cases = {
      {"ignore before download vetoes",
       {Filter(L"x", L"Z"), Ignore(L"i", L"A"), Download(L"d", L"A")},
       {{L"A", 1}},
       {}},
      {"download before ignore wins",
       {Filter(L"x", L"Z"), Download(L"d", L"A"), Ignore(L"i", L"A")},
       {{L"A", 1}},
       {L"A"}},
      {"grouped by filter, first filter first",
       {Download(L"d0", L"B"), Filter(L"x", L"Z"), Filter(L"x", L"Z"), Filter(L"x", L"Z"),
        Download(L"d4", L"A|B")},
       {{L"A", 1}, {L"B", 2}},
       {L"B", L"A"}},
      {"channel order inside one filter",
       {Download(L"d", L"C")},
       {{L"C3", 3}, {L"C1", 1}, {L"C2", 2}},
       {L"C3", L"C1", L"C2"}},
      {"not qualifying: no ID, unknown type",
       {Download(L"d", L"A")},
       {{L"A0", 0}, {L"A1", 1, L"MP3"}, {L"A2", 2, L"wma"}},
       {L"A2"}},
  };
  for (const Case& c : cases) {
    Pass p(c.filters, c.channels);
    p.Run();
    EXPECT_EQ(Names(p.downloads), c.downloads) << c.what;
  }
}

// Unlike a vetoed channel, one with an unsuitable type has its marks left alone: the planted
// observe mark survives, and execute is not set although the filter matched and its index is
// recorded.
TEST(FilterPass, AChannelThatDoesNotQualifyKeepsItsDownloadMarks) {
  Pass p({Download(L"d", L"A")}, {{L"A", 1, L"MP3"}});
  p.channels.SetDownloadObserve(0, true);
  p.Run();
  EXPECT_EQ(p.channels.GetDownloadFilterIndex(0), 0);
  EXPECT_FALSE(p.channels.GetDownloadExecute(0));
  EXPECT_TRUE(p.channels.GetDownloadObserve(0));
  EXPECT_EQ(p.downloads.GetCount(), 0);
}

TEST(FilterPass, EndedChannelsQualifyOnlyWithinTheDropLimit) {
  Channel absent{L"A", 1};
  absent.missingCount = 1;
  // The channel has been missing once. A limit of 0 rules it out and a limit of 1 lets it in, so
  // the limit is also the expected number of rows.
  for (int drop : {0, 1}) {
    Pass p({Download(L"d", L"A")}, {absent});
    p.settings.SetRefreshDropDrop(drop);
    p.Run();
    EXPECT_EQ(p.downloads.GetCount(), drop) << drop;
  }
}

// The ID in either letter case is one channel (IDs are hexadecimal).
TEST(FilterPass, TheSameIdFromTwoYellowPagesGivesOneCandidate) {
  for (const bool lowerCase : {false, true}) {
    Channel first{L"A", 7};
    first.ypName = L"YP1";
    first.isNew = false;
    Channel second{L"A", 7};
    second.ypName = L"YP2";
    second.isNew = true;
    second.lowerCaseId = lowerCase;
    auto f = Download(L"d", L"A");
    f.execute = true;
    f.observe = false;
    Pass p({f}, {first, second});
    p.Run();
    // The one row blends both channels: its texts come from the first, it is new because the
    // second is, and execute and observe come from the filter.
    ASSERT_EQ(p.downloads.GetCount(), 1) << lowerCase;
    std::wstring yp;
    p.downloads.GetYellowPageName(0, &yp);
    EXPECT_EQ(yp, L"YP1");
    EXPECT_TRUE(p.downloads.GetNew(0));
    EXPECT_TRUE(p.downloads.GetDownloadExecute(0));
    EXPECT_FALSE(p.downloads.GetDownloadObserve(0));
  }
}

TEST(FilterPass, AnEntryAlreadyInTheDownloadListIsRefreshedNotDuplicated) {
  for (const bool lowerCase : {false, true}) {
    Channel channel{L"A", 1};
    channel.lowerCaseId = lowerCase;
    Pass p({Download(L"d", L"A")}, {channel});
    // The row stands for a recording under way. The filter pass may renew its marks but not its
    // name, status text or ID; bringing the name up to date is left to ApplyChannelState.
    CChannelList::CItem old = MakeItem({L"old name", 1});
    old.isNew = false;
    old.statusText = L"録画中";
    p.downloads.AddItem(old);
    p.Run();
    ASSERT_EQ(p.downloads.GetCount(), 1) << lowerCase;
    std::wstring text;
    p.downloads.GetName(0, &text);
    EXPECT_EQ(text, L"old name");
    p.downloads.GetStatusText(0, &text);
    EXPECT_EQ(text, L"録画中");
    p.downloads.GetId(0, &text);
    EXPECT_EQ(text, Id(1)) << "the row keeps the ID it records under";
    EXPECT_TRUE(p.downloads.GetNew(0));
    EXPECT_TRUE(p.downloads.GetDownloadExecute(0));
  }
}

// An ignore filter before a download filter vetoes the channel also when the two YPs write its
// ID in different letter case.
TEST(FilterPass, AnIgnoreFilterVetoesTheChannelInEitherLetterCase) {
  Channel upper{L"A", 3};
  upper.ypName = L"YP1";
  Channel lower{L"A", 3};
  lower.ypName = L"YP2";
  lower.lowerCaseId = true;
  auto ignore = Ignore(L"i", L"A");
  // Searching the YP name alone makes the ignore filter match just the second channel, while the
  // download filter matches both. The veto goes by ID, so the first channel gets no row either,
  // yet only the second is marked ignored.
  ignore.ypName = true;
  ignore.channelName = false;
  ignore.search = L"YP2";
  Pass p({ignore, Download(L"d", L"A")}, {upper, lower});
  p.Run();
  EXPECT_EQ(p.downloads.GetCount(), 0);
  EXPECT_TRUE(p.channels.GetIgnored(1));
  EXPECT_FALSE(p.channels.GetIgnored(0));
}

TEST(FilterPass, AnIgnoredChannelLeavesAnExistingEntryAlone) {
  Pass p({Filter(L"x", L"Z"), Ignore(L"i", L"A"), Download(L"d", L"A")}, {{L"A", 1}});
  CChannelList::CItem old = MakeItem({L"A", 1});
  // The channel itself is new, so a refresh would turn this mark on. It staying off shows that the
  // veto stops the refresh of an existing row as well as the adding of a new one.
  old.isNew = false;
  p.downloads.AddItem(old);
  p.Run();
  EXPECT_FALSE(p.downloads.GetNew(0));
  EXPECT_FALSE(p.downloads.GetIgnored(0));
}

TEST(FilterPass, AStaleRemovalMarkDoesNotLoseACandidate) {
  Pass p({Download(L"d", L"A")}, {{L"A", 1}});
  // This mark, set before the pass, must not keep the channel from getting its row. That differs
  // from the missing count, which is held against the drop limit.
  p.channels.SetMissing(0, true);
  p.Run();
  EXPECT_EQ(Names(p.downloads), NameList{L"A"});
}

TEST(FilterPass, NotifyComesFromTheDecidingFilter) {
  // Filter 0 decides and is silent. Filter 5 matches too and has an alarm, but notification and
  // alarm are not gathered from later matches.
  auto quiet = Favorite(L"q", L"A");
  quiet.notify = false;
  auto loud = Favorite(L"l", L"A");
  loud.enableAlarm = true;
  loud.alarm = L"a.wav";
  Pass p({quiet, Filter(L"x", L"Z"), Filter(L"x", L"Z"), Filter(L"x", L"Z"), Filter(L"x", L"Z"),
          loud},
         {{L"A", 1}});
  p.Run();
  EXPECT_FALSE(p.channels.GetNotify(0));
  EXPECT_FALSE(p.channels.GetAlarmEnabled(0));
}

// ---- AND and NOT tests ----

TEST(FilterPass, SubSearchStates) {
  struct Case {
    const char* what;
    std::int32_t flags;
    std::wstring expression;
    bool passesAsAnd;
    bool passesAsNot;
  };
  // In the flags, bit 0 switches the test on, bit 1 selects the name and bit 2 the genre; so 3
  // means on for the name and 2 means off. A test switched off lets both kinds pass. One that is
  // on but empty, without a field or not compilable counts as not found, which fails an AND and
  // passes a NOT.
  const std::vector<Case> cases = {
      {"off", 2, L"", true, true},
      {"on, empty", 3, L"", false, true},
      {"on, no field", 1, L"A", false, true},
      {"on, syntax error", 3, L"[", false, true},
      {"on, found in the name", 3, L"A", true, false},
      {"on, one alternative found", 3, L"Q|A", true, false},
      {"on, found by a regex", 3, L"^A$", true, false},
      {"on, regex not found", 3, L"^A.", false, true},
      {"on, not found", 3, L"Q", false, true},
      {"on, found in the genre only", 1 | (1 << 2), L"talk", true, false},
      {"on, genre text but name selected", 3, L"talk", false, true},
  };
  for (const Case& c : cases) {
    auto andFilter = Favorite(L"and", L"A");
    andFilter.andFlags = c.flags;
    andFilter.andSearch = c.expression;
    auto notFilter = Favorite(L"not", L"A");
    notFilter.notFlags = c.flags;
    notFilter.notSearch = c.expression;
    Channel ch{L"A", 1};
    ch.genre = L"talk";
    Pass p({andFilter, notFilter}, {ch});
    // The last argument picks the AND test (true) or the NOT test (false) of the filter. Each
    // answer is then checked again in a pass of its own, so that neither filter can cover for the
    // other.
    EXPECT_EQ(p.filters.MatchSubSearch(0, p.channels, 0, true), c.passesAsAnd) << c.what;
    EXPECT_EQ(p.filters.MatchSubSearch(1, p.channels, 0, false), c.passesAsNot) << c.what;
    Pass andOnly({andFilter}, {ch});
    andOnly.Run();
    EXPECT_EQ(andOnly.channels.GetFavorite(0), c.passesAsAnd) << c.what << " in the pass";
    Pass notOnly({notFilter}, {ch});
    notOnly.Run();
    EXPECT_EQ(notOnly.channels.GetFavorite(0), c.passesAsNot) << c.what << " in the pass";
  }
}

// ---- Width and case ----

TEST(FilterPass, WidthAndCaseOptions) {
  struct Case {
    std::wstring expression;
    bool icase, width;
    std::wstring name;
    bool found;
  };
  // Width folding does not fold case: full-width ＡＢＣ finds "abc" only with icase on as well. A
  // full-width bracket stays a literal character when folded, finding "(" and not opening a group,
  // whereas the plain dot in "ａ.ｃ" still matches any character.
  const std::vector<Case> cases = {
      {L"ＡＢＣ", false, true, L"xABCx", true},
      {L"ＡＢＣ", false, true, L"ＡＢＣ", true},
      {L"ＡＢＣ", false, true, L"abc", false},
      {L"ＡＢＣ", true, true, L"abc", true},
      {L"（", false, true, L"a(b", true},
      {L"（", false, true, L"a（b", true},
      {L"（", false, false, L"a(b", false},
      {L"（", false, false, L"a（b", true},
      {L"abc", true, true, L"ＡＢＣ", true},
      {L"ａ.ｃ", false, true, L"abc", true},
      {L"A.B", true, false, L"AxB", true},
  };
  for (const Case& c : cases) {
    auto f = Favorite(L"w", c.expression);
    f.icase = c.icase;
    f.width = c.width;
    Pass p({f}, {{c.name, 1}});
    p.Run();
    EXPECT_EQ(p.channels.GetFavorite(0), c.found) << c.icase << c.width << " " << c.name.size();
  }
}

TEST(FilterPass, BaseSearchFieldsInTurn) {
  // Both channels hold text the pattern would find, but only the YP name is selected, so "talk" in
  // the genre of channel b does not count.
  auto f = Favorite(L"f", L"YP2|talk");
  f.channelName = false;
  f.ypName = true;
  Channel a{L"A", 1};
  a.ypName = L"YP2";
  Channel b{L"B", 2};
  b.genre = L"talk";
  Pass p({f}, {a, b});
  p.Run();
  EXPECT_TRUE(p.channels.GetFavorite(0));
  EXPECT_FALSE(p.channels.GetFavorite(1));
}

}  // namespace
