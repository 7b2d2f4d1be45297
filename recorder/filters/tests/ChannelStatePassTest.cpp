// The pass after every change of the channel list: the filters over a copy, the download rows
// brought up to date from it, the copy published.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "recorder/channels/ChannelList.h"
#include "recorder/channels/MemoryChannelSettings.h"
#include "recorder/filters/ChannelStatePass.h"
#include "recorder/filters/ReserveList.h"
#include "recorder/filters/tests/FilterTestChannels.h"

namespace {

using namespace filtertest;

struct Lists {
  CReserveList filters;
  CChannelList channels;
  CChannelList downloads;
  MemoryChannelSettings settings;
  Lists() { filters.SetSettings(&settings); }
  void AddRow(const std::wstring& id, const std::wstring& name) {
    CChannelList::Texts texts;
    texts[CChannelList::kTextName] = name;
    texts[CChannelList::kTextId] = id;
    texts[CChannelList::kTextType] = L"FLV";
    downloads.AddItem(CChannelList::CItem(L"YP", L"", false, 0, 0, texts));
  }
};

// A row recorded under the ID as one YP wrote it follows its channel when the list holds the ID
// in the other letter case; it keeps the ID it records under, and a row whose channel is gone
// ends.
TEST(ChannelStatePass, ADownloadRowFollowsItsLiveChannelInEitherLetterCase) {
  struct Case {
    const char* what;
    bool rowLower, channelLower;
  };
  const Case cases[] = {
      {"both as the node writes it", false, false},
      {"the channel in lower case", false, true},
      {"the row in lower case", true, false},
  };
  for (const Case& c : cases) {
    Lists lists;
    Channel live{L"生放送", 1};
    live.lowerCaseId = c.channelLower;
    CChannelList::CItem item = MakeItem(live);
    item.listeners = 7;
    item.missingCount = 1;
    lists.channels.AddItem(item);
    Channel row{L"", 1};
    row.lowerCaseId = c.rowLower;
    const std::wstring rowId = MakeItem(row).texts[CChannelList::kTextId];
    lists.AddRow(rowId, L"前の名前");
    lists.AddRow(Id(9), L"終わった放送");
    EXPECT_EQ(ApplyChannelState(lists.channels, lists.downloads, lists.filters, false), 2) << c.what;
    std::wstring text;
    lists.downloads.GetName(0, &text);
    EXPECT_EQ(text, L"生放送") << c.what;
    lists.downloads.GetId(0, &text);
    EXPECT_EQ(text, rowId) << c.what;
    EXPECT_EQ(lists.downloads.GetListeners(0), 7) << c.what;
    EXPECT_EQ(lists.downloads.GetMissingCount(0), 1) << c.what;
    EXPECT_EQ(lists.downloads.GetMissingCount(1), INT_MAX) << c.what;
  }
}

// The first list after start-up is not new unless asked for; the filter results reach the
// published list.
TEST(ChannelStatePass, TheResultsArePublishedAndClearNewEndsEveryNewMark) {
  for (const bool clearNew : {false, true}) {
    Lists lists;
    lists.filters.AddItem(Favorite(L"お気に入り", L"^fav"));
    Fill(lists.channels, {{L"fav", 1}, {L"plain", 2}});
    lists.AddRow(Id(1), L"fav");
    ApplyChannelState(lists.channels, lists.downloads, lists.filters, clearNew);
    EXPECT_TRUE(lists.channels.GetFavorite(0)) << clearNew;
    EXPECT_FALSE(lists.channels.GetFavorite(1)) << clearNew;
    EXPECT_EQ(lists.channels.GetNew(0), !clearNew);
    EXPECT_EQ(lists.channels.GetNew(1), !clearNew);
    EXPECT_EQ(lists.downloads.GetNew(0), !clearNew);
  }
}

}  // namespace
