/*
 * Checks the views built over a channel list: text search, the fixed collections, the filter and
 * yellow page strips, the main tab table and the search history. A ChannelSearch is bound to a
 * list and to settings, and its results are row numbers of that list, so the expected values below
 * are rows in the order the channels were filled in. Settings are read when a view collects, so a
 * changed threshold takes effect at the next collection. The strips and the grouped collectors
 * fill several views in one pass and must give each the rows it would find alone.
 */
#include "recorder/channels/ChannelSearch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recorder/channels/ChannelList.h"
#include "recorder/channels/ChannelTabList.h"
#include "recorder/channels/MainTabTable.h"
#include "recorder/channels/MemoryChannelSettings.h"
#include "recorder/channels/SearchHistory.h"
#include "recorder/channels/SearchOptions.h"
#include "recorder/channels/tests/ViewTestChannels.h"

namespace channel_search_test {

using viewtest::Channel;
using Rows = std::vector<int>;

Rows ResultsOf(const ChannelSearch& view) {
  Rows rows;
  for (int p = 0; p < view.GetResultCount(); ++p) rows.push_back(view.GetResult(p));
  return rows;
}

// The view keeps pointers to the list and the settings, so both are declared before it and outlive
// it: members are destroyed in reverse order.
struct Views {
  CChannelList list;
  MemoryChannelSettings settings;
  ChannelSearch view;

  explicit Views(const std::vector<Channel>& channels) {
    viewtest::Fill(list, channels);
    view.SetSettings(&settings);
    view.Attach(&list);
  }
  Rows Search(const wchar_t* query, const SearchOptions& options, const wchar_t* ypUrl = nullptr) {
    // Cleared first so that the rows returned come from this query alone. A null ypUrl, the
    // default, means no restriction to one yellow page.
    view.ClearResults();
    EXPECT_TRUE(view.Search(ypUrl, query, &options)) << query;
    return ResultsOf(view);
  }
};

TEST(ChannelSearch, UnboundOrMissingArguments) {
  ChannelSearch view;
  SearchOptions options;
  EXPECT_FALSE(view.IsAttached());
  EXPECT_FALSE(view.Search(nullptr, L"a", &options));
  EXPECT_FALSE(view.CollectNew());
  EXPECT_FALSE(view.Attach(nullptr));
  CChannelList list;
  EXPECT_TRUE(view.Attach(&list));
  // A null query is refused, unlike an empty one, which is a valid pattern that matches every
  // text.
  EXPECT_FALSE(view.Search(nullptr, nullptr, &options));
  EXPECT_FALSE(view.Search(nullptr, L"a", nullptr));
  EXPECT_FALSE(view.CollectByYellowPageUrl(nullptr));
  EXPECT_EQ(view.GetResult(-1), -1);
  EXPECT_EQ(view.GetResult(0), -1);
}

// The query is a regular expression tried against the channel's texts. Row 4 answers the
// case-sensitive "radio" through its second text, since its name has a capital R.
TEST(ChannelSearch, QueriesAndOptions) {
  Views v({{L"Radio Talk", L"talk"},
           {L"ＦＬＶ放送", L"game"},
           {L"RADIO"},
           {L"a(b)"},
           {L"TalkRadio", L"radio"}});
  SearchOptions defaults;
  SearchOptions caseSensitive;
  caseSensitive.icase = false;
  SearchOptions narrow;
  narrow.width = false;
  SearchOptions noFields;
  // The table holds pointers to the bool members that choose which texts are searched. With these
  // 15 off, even the empty pattern has no text to match, hence no rows for the last case.
  for (int n = 0; n < 15; ++n) noFields.*SearchOptionFields()[n].member = false;
  struct Case {
    const wchar_t* query;
    SearchOptions options;
    Rows rows;
  };
  // "Radio Talk" is one pattern, not two words, so "TalkRadio" is not found. The full-width "（"
  // finds the plain bracket in "a(b)" and must therefore reach the matcher as a literal, because a
  // bare "(" does not compile. "R.DIO" shows the dot standing for any character.
  const std::vector<Case> cases = {
      {L"radio", defaults, {0, 2, 4}},
      {L"radio", caseSensitive, {4}},
      {L"Radio Talk", defaults, {0}},
      {L"talk|game", defaults, {0, 1, 4}},
      {L"flv", defaults, {1}},
      {L"flv", narrow, {}},
      {L"（", defaults, {3}},
      {L"R.DIO", caseSensitive, {2}},
      {L"", defaults, {0, 1, 2, 3, 4}},
      {L"", noFields, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(v.Search(c.query, c.options), c.rows) << c.query;
}

TEST(ChannelSearch, APatternThatDoesNotCompileLeavesTheResults) {
  Views v({{L"a"}});
  SearchOptions options;
  // Puts row 0 in the view beforehand. The failed search must leave it there, so the pattern has
  // to be compiled before the old results are touched.
  v.view.CollectChannels();
  EXPECT_FALSE(v.view.Search(nullptr, L"(", &options));
  EXPECT_EQ(ResultsOf(v.view), Rows{0});
}

TEST(ChannelSearch, IgnoredEndedAndYellowPageRestriction) {
  Channel ignored{L"x1"};
  ignored.ignored = true;
  Channel atLimit{L"x2"};
  atLimit.missingCount = 1;
  Channel beyond{L"x3"};
  beyond.missingCount = 2;
  Channel otherYp{L"x4"};
  otherYp.ypUrl = L"http://YP.example/";
  Views v({{L"x0"}, ignored, atLimit, beyond, otherYp});
  // A channel counts as ended when its missing count is greater than this threshold. With 1, x2
  // (missing 1) is still live and x3 (missing 2) is not.
  v.settings.SetRefreshDropDrop(1);
  SearchOptions options;
  EXPECT_EQ(v.Search(L"x", options), (Rows{0, 2, 4}));
  options.ignore = true;
  options.end = true;
  EXPECT_EQ(v.Search(L"x", options), (Rows{0, 1, 2, 3, 4}));
  // The URL is compared with case, so x4, whose host is written "YP", drops out although the
  // ignored and ended channels are let in.
  EXPECT_EQ(v.Search(L"x", options, L"http://yp.example/"), (Rows{0, 1, 2, 3}));
  v.settings.SetRefreshDropDrop(0);
  options.end = false;
  // With threshold 0, x2 has ended too and leaves together with x3. The ignore option is still on,
  // so x1 stays.
  EXPECT_EQ(v.Search(L"x", options), (Rows{0, 1, 4}));
}

TEST(ChannelSearch, AChannelFoundInTwoFieldsIsListedOnce) {
  Views v(std::vector<Channel>{{L"talk", L"talk"}});
  EXPECT_EQ(v.Search(L"talk", SearchOptions{}), Rows{0});
}

// ---- The fixed views ----

TEST(ChannelViews, Collectors) {
  Channel fresh{L"new"};
  fresh.isNew = true;
  Channel ended{L"ended"};
  // The settings start with threshold 0, so one missed update already makes a channel ended.
  ended.missingCount = 1;
  ended.isNew = true;
  Channel endedIgnored{L"endedIgnored"};
  endedIgnored.missingCount = 1;
  endedIgnored.ignored = true;
  Channel ignored{L"ignored"};
  ignored.ignored = true;
  Channel hidden{L"hidden"};
  hidden.ignored = hidden.ignoreHidden = true;
  Channel noAll{L"noAll"};
  noAll.ypNoAll = true;
  Channel favourite{L"favourite"};
  favourite.favorite = true;
  Channel favouriteNoAll{L"favouriteNoAll"};
  favouriteNoAll.favorite = favouriteNoAll.favoriteNoAll = true;
  Channel playing{L"playing"};
  playing.playing = true;
  // Rows follow this order: fresh is 0, ended 1, endedIgnored 2, ignored 3, hidden 4, noAll 5,
  // favourite 6, favouriteNoAll 7 and playing 8.
  Views v({fresh, ended, endedIgnored, ignored, hidden, noAll, favourite, favouriteNoAll, playing});
  struct Case {
    const char* what;
    bool (ChannelSearch::*collect)();
    Rows rows;
  };
  // Ended outranks new, so row 1 is missing from the first case despite its flag. Rows 2, 4 and 5
  // appear in none of the six: ended and ignored together, ignored but hidden, and kept out of the
  // all view. Row 7 loses its place among the favourites but not among the channels.
  const std::vector<Case> cases = {
      {"new", &ChannelSearch::CollectNew, {0}},
      {"channels", &ChannelSearch::CollectChannels, {0, 6, 7, 8}},
      {"favourites", &ChannelSearch::CollectFavorites, {6}},
      {"playing", &ChannelSearch::CollectPlaying, {8}},
      {"ended", &ChannelSearch::CollectEnded, {1}},
      {"ignored", &ChannelSearch::CollectIgnored, {3}},
  };
  for (const Case& c : cases) {
    v.view.ClearResults();
    EXPECT_TRUE((v.view.*c.collect)());
    EXPECT_EQ(ResultsOf(v.view), c.rows) << c.what;
  }
  // All six in one pass, beside a view of another list and one with other settings.
  using Fixed = ChannelSearch::Fixed;
  // Must stay in the same order as cases, because the rows of views[k] are compared with cases[k].
  const Fixed kinds[] = {Fixed::kNew, Fixed::kChannels, Fixed::kFavorites, Fixed::kPlaying, Fixed::kEnded, Fixed::kIgnored};
  // Sized once, because asked keeps pointers into this vector and a later growth would leave them
  // dangling.
  std::vector<ChannelSearch> views(8);
  std::vector<std::pair<ChannelSearch*, Fixed>> asked;
  for (std::size_t k = 0; k < 6; ++k) {
    views[k].SetSettings(&v.settings);
    views[k].Attach(&v.list);
    asked.emplace_back(&views[k], kinds[k]);
  }
  CChannelList other;
  // The same new channel sits in row 1 here, not row 0, so a pass that mixed up the two lists
  // would give the wrong number.
  viewtest::Fill(other, {playing, fresh});
  views[6].SetSettings(&v.settings);
  views[6].Attach(&other);
  asked.emplace_back(&views[6], Fixed::kNew);
  MemoryChannelSettings lenient;
  // With threshold 2 the channel missing once is live, and as it is marked new this view gets rows
  // 0 and 1 where the first view gets 0.
  lenient.SetRefreshDropDrop(2);
  views[7].SetSettings(&lenient);
  views[7].Attach(&v.list);
  asked.emplace_back(&views[7], Fixed::kNew);
  ChannelSearch::CollectFixedViews(asked);
  for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(ResultsOf(views[k]), cases[k].rows) << cases[k].what;
  EXPECT_EQ(ResultsOf(views[6]), (Rows{1}));
  EXPECT_EQ(ResultsOf(views[7]), (Rows{0, 1}));
  // With the threshold 2 the channel missing once is live again.
  v.settings.SetRefreshDropDrop(2);
  v.view.ClearResults();
  v.view.CollectNew();
  EXPECT_EQ(ResultsOf(v.view), (Rows{0, 1}));
}

TEST(ChannelViews, FilterStripHonoursExclusiveFilters) {
  CChannelList list;
  viewtest::Fill(list, {{L"A"}, {L"B"}, {L"C"}});
  // A: filters 0 (exclusive) and 1 (not) matched, 0 decides.
  // B: filters 0 (not exclusive) and 1 (exclusive) matched, 0 decides.
  // C: matched by 1 but not a favourite.
  for (int i = 0; i < 3; ++i) {
    list.SetFavorite(i, i < 2);
    list.SetFilterIndex(i, i < 2 ? 0 : 1);
  }
  list.AddMatchedFilter(0, 1);
  // Filter 1 was added before filter 0, yet 0 decides: the deciding filter is the one set by
  // SetFilterIndex, whatever the order of the matches.
  list.AddMatchedFilter(0, 0);
  list.AddExclusiveFilter(0, 0);
  list.AddMatchedFilter(1, 1);
  list.AddExclusiveFilter(1, 1);
  list.AddMatchedFilter(1, 0);
  list.AddMatchedFilter(2, 1);
  MemoryChannelSettings settings;
  ChannelTabList strip;
  strip.AddFilterTab(L"f0", 0);
  strip.AddFilterTab(L"f1", 1);
  strip.AttachAll(&list);
  strip.RefreshFilterTabs();
  // A tab shows a favourite matched by its filter, unless that filter is exclusive for the channel
  // and another one decides. A is in both tabs because filter 1 is not exclusive for it. B is
  // missing from the second tab, since filter 1 is exclusive there but filter 0 decides.
  EXPECT_EQ(strip.GetTabResultCount(0), 2);
  EXPECT_EQ(strip.GetTabResult(0, 0), 0);
  EXPECT_EQ(strip.GetTabResult(0, 1), 1);
  EXPECT_EQ(strip.GetTabResultCount(1), 1);
  EXPECT_EQ(strip.GetTabResult(1, 0), 0);
  EXPECT_EQ(strip.GetTabResult(2, 0), -1);
  EXPECT_EQ(strip.GetTabResult(1, 1), -1);
  EXPECT_EQ(strip.GetTabFilterIndex(1), 1);
  // Empties the rows but keeps the tabs, whereas ClearYellowPageTabs in the next test removes the
  // tabs themselves.
  strip.ClearFilterResults();
  EXPECT_EQ(strip.GetCount(), 2);
  EXPECT_EQ(strip.GetTabResultCount(0), 0);
}

TEST(ChannelViews, YellowPageStripMatchesUrlsExactly) {
  Channel upper{L"upper"};
  upper.ypUrl = L"http://YP.example/";
  Channel noAll{L"noAll"};
  noAll.ypNoAll = true;
  CChannelList list;
  viewtest::Fill(list, {{L"plain"}, upper, noAll});
  ChannelTabList strip;
  strip.AddYellowPageTab(L"YP", L"http://yp.example/");
  strip.AddYellowPageTab(L"other", L"http://other.example/");
  strip.AttachAll(&list);
  strip.RefreshYellowPageTabs();
  // Rows 0 and 2. The channel in row 1 differs from the tab's URL just in the case of its host and
  // is left out.
  EXPECT_EQ(strip.GetTabResultCount(0), 2);
  EXPECT_EQ(strip.GetTabResult(0, 1), 2);  // kept out of the all view, not out of its tab
  EXPECT_EQ(strip.GetTabResultCount(1), 0);
  std::wstring text;
  EXPECT_TRUE(strip.GetTabName(1, &text));
  EXPECT_EQ(text, L"other");
  EXPECT_TRUE(strip.GetTabUrl(0, &text));
  EXPECT_EQ(text, L"http://yp.example/");
  EXPECT_FALSE(strip.GetTabUrl(2, &text));
  EXPECT_FALSE(strip.GetTabName(0, nullptr));
  strip.ClearYellowPageTabs();
  EXPECT_EQ(strip.GetCount(), 0);
}

// The strip's one pass over the list gives each tab what its own search by URL gives: two tabs
// of one URL both, a view bound to another list or with other settings its own rows.
TEST(ChannelViews, YellowPageStripInOnePassAsEachTabAlone) {
  // All the channels share one name; they are told apart by row, and just URL, missing count and
  // ignored flag matter here.
  auto at = [](const wchar_t* url, int missing, bool ignored) {
    Channel c{L"c"};
    c.ypUrl = url;
    c.missingCount = missing;
    c.ignored = ignored;
    return c;
  };
  const wchar_t* a = L"http://a.example/";
  const wchar_t* b = L"http://b.example/";
  CChannelList list;
  viewtest::Fill(list, {at(a, 0, false), at(b, 0, false), at(a, 1, false), at(b, 0, true), at(a, 0, false),
                        at(L"http://A.example/", 0, false), at(b, 2, false)});
  CChannelList other;
  viewtest::Fill(other, {at(b, 0, false), at(a, 0, false)});
  MemoryChannelSettings lenient;
  lenient.SetRefreshDropDrop(1);
  const std::vector<std::wstring> urls = {a, b, a, L"http://c.example/", b, a};
  std::vector<ChannelSearch> together(urls.size()), alone(urls.size());
  for (std::size_t k = 0; k < urls.size(); ++k) {
    // View 4 is bound to the other list, where URL b is in row 0. View 5 uses threshold 1, so it
    // also gets row 2, which is missing once.
    CChannelList* bound = k == 4 ? &other : &list;
    for (auto* views : {&together, &alone}) {
      if (k == 5) (*views)[k].SetSettings(&lenient);
      (*views)[k].Attach(bound);
    }
    alone[k].CollectByYellowPageUrl(urls[k].c_str());
  }
  std::vector<ChannelSearch*> views;
  for (ChannelSearch& view : together) views.push_back(&view);
  // The two vectors are parallel: views[k] collects the rows for urls[k].
  ChannelSearch::CollectByYellowPageUrls(views, urls);
  // Comparing the two ways alone would pass if both were wrong alike, so the rows are also written
  // out.
  const std::vector<Rows> expected = {{0, 4}, {1}, {0, 4}, {}, {0}, {0, 2, 4}};
  for (std::size_t k = 0; k < urls.size(); ++k) {
    EXPECT_EQ(ResultsOf(together[k]), ResultsOf(alone[k])) << k;
    EXPECT_EQ(ResultsOf(together[k]), expected[k]) << k;
  }
}

TEST(MainTabTable, KindsByPosition) {
  const MainTabTable table = MainTabTable::Defaults();
  ASSERT_EQ(table.GetCount(), 9);
  EXPECT_EQ(table.GetTabKind(0), MainTabTable::kNew);
  EXPECT_EQ(table.GetTabKind(7), MainTabTable::kDownload);
  EXPECT_EQ(table.GetTabKind(8), MainTabTable::kFilter);
  EXPECT_EQ(table.GetTabKind(9), -1);
  EXPECT_EQ(table.GetTabKind(-1), -1);
  EXPECT_EQ(table.Entries()[2].name, L"お気に入り");
  EXPECT_STREQ(MainTabTable::KindKey(6), "search");
}

TEST(MainTabTable, PositionsSkipHiddenEntries) {
  MainTabTable table = MainTabTable::Defaults();
  EXPECT_EQ(table.FindSearchTab(), 6);
  table.SetVisible(6, false);  // the search tab hidden: download and filter move one place left
  EXPECT_FALSE(table.IsVisible(6));
  EXPECT_EQ(table.VisibleCount(), 8);
  EXPECT_EQ(table.FindSearchTab(), -1);
  EXPECT_EQ(table.PositionOf(6), -1);
  // PositionOf and IndexAtPosition are inverses over the visible entries: entry 7 sits at position
  // 6, and position 6 leads back to entry 7. With eight visible, position 8 is past the end.
  EXPECT_EQ(table.PositionOf(7), 6);
  EXPECT_EQ(table.PositionOf(8), 7);
  EXPECT_EQ(table.IndexAtPosition(6), 7);
  EXPECT_EQ(table.IndexAtPosition(7), 8);
  EXPECT_EQ(table.IndexAtPosition(8), -1);
  EXPECT_EQ(table.IndexAtPosition(-1), -1);
  table.SetVisible(9, true);  // outside the table: nothing
  EXPECT_FALSE(table.IsVisible(9));
}

// ---- History ----

TEST(SearchHistory, RememberRules) {
  SearchHistory history({L"b", L"Radio", L"c"});
  history.Remember(L"");
  EXPECT_EQ(history.Entries().size(), 3u);
  // Matches the stored "Radio" without regard to case. The entry moves to the front and takes the
  // new spelling, so the size stays 3.
  history.Remember(L"RADIO");
  EXPECT_EQ(history.Entries(), (std::vector<std::wstring>{L"RADIO", L"b", L"c"}));
  history.Remember(L"ｂ");  // width is not case
  EXPECT_EQ(history.Entries().size(), 4u);
}

TEST(SearchHistory, KeepsAtMostFifty) {
  // 50 is exactly full and 55 is a stored list already over the limit. Either way "new" takes the
  // front and 49 old entries remain, "0" to "48".
  for (int stored : {50, 55}) {
    std::vector<std::wstring> entries;
    for (int i = 0; i < stored; ++i) entries.push_back(std::to_wstring(i));
    SearchHistory history(entries);
    history.Remember(L"new");
    ASSERT_EQ(history.Entries().size(), 50u) << stored;
    EXPECT_EQ(history.Entries().front(), L"new");
    EXPECT_EQ(history.Entries().back(), L"48");
  }
  SearchHistory full;
  // Each call puts its text in front, so "49" ends up first and "0" last.
  for (int i = 0; i < 50; ++i) full.Remember(std::to_wstring(i));
  full.Remember(L"10");  // already there: no entry is lost
  EXPECT_EQ(full.Entries().size(), 50u);
  EXPECT_EQ(full.Entries().back(), L"0");
}

}  // namespace
