// The filter pass seen through the views and the favourite tab's strip.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recorder/channels/ChannelList.h"
#include "recorder/channels/ChannelViewSet.h"
#include "recorder/channels/MainTabTable.h"
#include "recorder/channels/MemoryChannelSettings.h"
#include "recorder/channels/SearchOptions.h"
#include "recorder/channels/YellowPage.h"
#include "recorder/filters/FilterTabs.h"
#include "recorder/filters/ReserveList.h"
#include "recorder/filters/tests/FilterTestChannels.h"

namespace filter_views_test {

using namespace filtertest;
using Rows = std::vector<int>;

// Collects channel indexes in row order, so a comparison checks the sorting as well as the
// selection.
Rows RowsOf(const ChannelViewSet& views, int kind, int subTab) {
  Rows rows;
  for (int r = 0; r < views.GetRowCount(kind, subTab); ++r)
    rows.push_back(views.RowToChannel(kind, subTab, r));
  return rows;
}

TEST(FilterViews, ExclusiveFiltersListOnlyTheChannelsTheyDecide) {
  // A: filter 0 (exclusive) and filter 1 (not exclusive); B: filter 2 (not exclusive) and
  // filter 3 (exclusive), decided by 2. Filter 4 is an ignore filter, 5 has no tab.
  auto f1 = Favorite(L"f1", L"A");
  f1.exclusive = false;
  auto f2 = Favorite(L"f2", L"B");
  f2.exclusive = false;
  auto noTab = Favorite(L"noTab", L"A");
  noTab.noTab = true;
  auto ignoredFavourite = Ignore(L"ignore", L"C");
  // With both flags set, the ignore action must win: the filter gets no favourite tab, and its
  // channel appears on the ignore tab.
  ignoredFavourite.favorite = true;
  CReserveList filters;
  // The order here fixes the filter indexes that the tabs refer to: the ignore filter is 4 and the
  // one without a tab is 5.
  for (const auto& f : {Favorite(L"f0", L"A"), f1, f2, Favorite(L"f3", L"B"), ignoredFavourite,
                        noTab})
    filters.AddItem(f);
  MemoryChannelSettings settings;
  filters.SetSettings(&settings);
  CChannelList channels, downloads;
  Fill(channels, {{L"A", 1}, {L"B", 2}, {L"C", 3}, {L"D", 4}});
  // The filter pass comes before the views are built, because the rows expected below follow from
  // its decisions.
  filters.ApplyFilters(&channels, &downloads);

  ChannelViewSet views;
  views.Attach(&channels, &settings);
  RebuildFilterTabs(views.filterTabs, filters, &channels);
  ASSERT_EQ(views.filterTabs.GetCount(), 4);
  EXPECT_EQ(views.filterTabs.GetTabFilterIndex(3), 3);
  CYellowPage yps;
  views.RebuildAll(L"", 0, yps, SearchOptions{});

  // Sub-tab 0 gathers the favourites of all filters, and sub-tab n belongs to filter tab n - 1.
  EXPECT_EQ(RowsOf(views, MainTabTable::kFavorite, 0), (Rows{0, 1}));
  EXPECT_EQ(RowsOf(views, MainTabTable::kFavorite, 1), Rows{0});  // f0
  // A non-exclusive filter lists its match even though f0 comes first and lists A too.
  EXPECT_EQ(RowsOf(views, MainTabTable::kFavorite, 2), Rows{0});  // f1
  EXPECT_EQ(RowsOf(views, MainTabTable::kFavorite, 3), Rows{1});  // f2
  EXPECT_EQ(RowsOf(views, MainTabTable::kFavorite, 4), Rows{});   // f3: B belongs to f2
  // Only sub-tabs 1 to 4 have a filter tab behind them, so 5 must give no rows instead of failing.
  EXPECT_EQ(RowsOf(views, MainTabTable::kFavorite, 5), Rows{});
  EXPECT_EQ(RowsOf(views, MainTabTable::kIgnore, 0), Rows{2});
  // The channel tab leaves out the ignored C but keeps D, which no filter matches.
  EXPECT_EQ(RowsOf(views, MainTabTable::kChannel, 0), (Rows{0, 1, 3}));
  EXPECT_EQ(RowsOf(views, MainTabTable::kDownload, 0), Rows{});
}

TEST(FilterViews, TheChannelTabSearchByYellowPageSelector) {
  CChannelList channels;
  Channel a{L"talk a", 1};
  a.ypUrl = L"http://one/";
  Channel b{L"talk b", 2};
  b.ypUrl = L"http://two/";
  Fill(channels, {a, b});
  CYellowPage yps;
  // The disabled entry comes first on purpose: if it were counted, selector 1 would find nothing
  // instead of the first channel.
  yps.Add(L"off", L"http://zero/", L"", false, true, false, 0, 0xFFFFFF, false, false);
  yps.Add(L"one", L"http://one/", L"", true, true, false, 0, 0xFFFFFF, false, false);
  yps.Add(L"two", L"http://two/", L"", true, false, false, 0, 0xFFFFFF, false, false);
  yps.Add(L"empty", L"", L"", true, true, false, 0, 0xFFFFFF, false, false);
  MemoryChannelSettings settings;
  ChannelViewSet views;
  views.Attach(&channels, &settings);
  views.RebuildYellowPageTabs(yps);
  ASSERT_EQ(views.ypTabs.GetCount(), 2);  // "one" and "empty"
  const SearchOptions options;
  struct Case {
    std::wstring text;
    int selector;
    Rows rows;
  };
  // The selector is 0 for all yellow pages, otherwise a position counted from 1 among the enabled
  // ones. It counts "two" although that has no tab, so selector 2 finds channel 1. Selector 4 is
  // past the last entry and finds nothing.
  for (const Case& c : std::vector<Case>{{L"talk", 0, {0, 1}},
                                         {L"talk", 1, {0}},
                                         {L"talk", 2, {1}},
                                         {L"talk", 3, {}},
                                         {L"talk", 4, {}},
                                         {L"", 0, {}}}) {
    views.SearchChannelTab(c.text, c.selector, yps, options);
    EXPECT_EQ(RowsOf(views, MainTabTable::kSearch, 0), c.rows) << c.selector;
  }
  // Rebuilding also repeats the search: the loop's last case left the search tab without rows, and
  // selector 1 now brings back channel 0.
  views.RebuildAll(L"talk", 1, yps, options);
  EXPECT_EQ(RowsOf(views, MainTabTable::kChannel, 1), Rows{0});
  // Channel sub-tabs count only the yellow pages with a tab, so 2 means "empty" here, while search
  // selector 2 meant "two".
  EXPECT_EQ(RowsOf(views, MainTabTable::kChannel, 2), Rows{});
  EXPECT_EQ(RowsOf(views, MainTabTable::kChannel, 3), Rows{});
  EXPECT_EQ(RowsOf(views, MainTabTable::kSearch, 0), Rows{0});
}

}  // namespace
