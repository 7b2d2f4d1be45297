// The work after a refresh: filters, download rows, sorting, views, notifications, automatic
// downloads and automatic plays.
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <thread>

#include "platform/file/PathText.h"
#include "platform/net/Resolver.h"
#include "platform/text/Utf8.h"
#include "recorder/dialogs/VisualDlg.h"
#include "recorder/window/NotificationCenter.h"
#include "recorder/window/tests/RefreshFixture.h"
#include "testing/main/TempDir.h"
#include "testing/peercast/StandInNode.h"

namespace {

// Names from a table; dotted addresses resolve to themselves, "localhost" to the loopback.
class TableResolver : public qvl::net::IResolver {
public:
  std::map<std::string, std::string> names;
  std::optional<std::string> LookupIPv4(const std::string& host) override {
    if (host == "localhost") return "127.0.0.1";
    if (!host.empty() && std::isdigit(static_cast<unsigned char>(host[0]))) return host;
    return std::nullopt;
  }
  std::optional<std::string> ReverseLookup(const std::string& ipv4) override {
    const auto found = names.find(ipv4);
    if (found == names.end()) return std::nullopt;
    return found->second;
  }
};

// A channel id of 32 characters, the number padded on the left with A: Id(12) is thirty A's and
// then 12. Equal numbers give equal ids, which is how a download row is tied to a live channel.
std::wstring Id(int n) {
  std::wstring id = std::to_wstring(n);
  return std::wstring(32 - id.size(), L'A') + id;
}

class PostProcessing : public RefreshFixture {
protected:
  // The base runs first, since the lines after it change the settings it leaves. The resolver is
  // kept in a member as well as installed, so a test can add names to it later.
  void SetUp() override {
    RefreshFixture::SetUp();
    resolver = std::make_shared<TableResolver>();
    qvl::net::SetResolver(resolver);
    app.settings.sortEnable = 0;
    app.settings.listSortTarget = {-1, -1, -1};  // no column sort: list order stays
    app.refreshTotalCount = 1;                   // not the first refresh
  }
  // The reverse of SetUp: the table resolver is still installed while the base tears down and is
  // taken out last.
  void TearDown() override {
    RefreshFixture::TearDown();
    qvl::net::SetResolver(nullptr);
  }

  // Channels "fav" (matched by a favourite filter) and "plain", the favourite tab shown.
  void ShowOneFavouriteOfTwo() {
    AddFilter(L"F", L"^fav");
    AddChannel(L"fav", 1);
    AddChannel(L"plain", 2);
    // The filter and both channels have to be in place by now, as this call does the matching.
    // Channel 0 is then the only favourite, and channel 1 matches nothing.
    app.UpdateChannelState();
    app.settings.mainTabs = MainTabTable::Defaults();
    app.settings.tabMainLast = MainTabTable::kFavorite;
  }
  // Appends one live channel; its row is the number of channels added before it. n must differ
  // between channels of a test, since the id is made from it.
  void AddChannel(const std::wstring& name, int n, int listeners = 1, const std::wstring& tip = L"192.0.2.1:7144",
                  const std::wstring& yp = L"http://yp.example/") {
    CChannelList::Texts texts;
    texts[CChannelList::kTextName] = name;
    texts[CChannelList::kTextId] = Id(n);
    texts[CChannelList::kTextTip] = tip;
    texts[CChannelList::kTextGenre] = L"genre";
    texts[CChannelList::kTextListeners] = std::to_wstring(listeners);
    texts[CChannelList::kTextType] = L"FLV";
    CChannelList::CItem item(L"YP", yp.c_str(), false, 0, 0xFFFFFF, texts);
    // The listener count is held twice, as display text and as a number, and both have to agree:
    // GetListeners and the listener sort are checked against this value.
    item.listeners = listeners;
    app.channelList.AddItem(item);
  }

  // The search text is a pattern matched against the channel, so "^fav" takes names that begin
  // with fav and "." takes any name. Filters keep the order in which they are added, and the tests
  // rely on that order.
  void AddFilter(const std::wstring& name, const std::wstring& search, bool download = false, bool player = false) {
    CReserveList::CItem f;
    f.enable = true;
    f.favorite = true;
    f.name = name;
    f.search = search;
    f.download = download;
    f.player = player;
    app.settings.filters.AddItem(f);
  }

  std::vector<std::wstring> Names() {
    std::vector<std::wstring> names;
    std::wstring name;
    for (int i = 0; i < app.channelList.GetCount(); ++i) {
      app.channelList.GetName(i, &name);
      names.push_back(name);
    }
    return names;
  }

  // The same object that is installed as the resolver, so an entry added to its names takes effect
  // at once.
  std::shared_ptr<TableResolver> resolver;
};

TEST_F(PostProcessing, FirstRefreshIsNotNewUnlessAskedFor) {
  app.settings.notifyBaseNew = 1;
  app.refreshTotalCount = 0;
  AddChannel(L"one", 1);
  app.UpdateChannelState();
  EXPECT_FALSE(app.channelList.GetNew(0));
  app.NotifyRefreshResults();
  // New-channel notifications are switched on, yet nothing is queued, because the first refresh
  // marked no channel as new.
  EXPECT_TRUE(TakeQueued().empty());

  // The second refresh marks real newcomers.
  app.refreshTotalCount = 1;
  // "one" stays in the list from the refresh before, so only "two" at index 1 is a newcomer. The
  // notification counts and names just that one.
  AddChannel(L"two", 2);
  app.UpdateChannelState();
  EXPECT_FALSE(app.channelList.GetNew(0));
  EXPECT_TRUE(app.channelList.GetNew(1));
  app.NotifyRefreshResults();
  const auto shown = TakeQueued();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, L"新着(1) - Quorvel");
  EXPECT_EQ(shown[0].text, L"★two\n[genre]");

  // With refresh.first new on, the first list is new.
  app.channelList.Clear();
  // An emptied list and a count of 0 make the next update a first refresh again, this time with
  // refreshFirstNew set.
  app.refreshTotalCount = 0;
  app.settings.refreshFirstNew = 1;
  AddChannel(L"three", 3);
  app.UpdateChannelState();
  EXPECT_TRUE(app.channelList.GetNew(0));
}

TEST_F(PostProcessing, MoreThanFiveChannelsOfAFilterAreListedByName) {
  AddFilter(L"F", L"^ch");
  // Six channels are one more than the detailed form takes, so the text is only the names joined
  // by " / ". The five further down get two lines each, the name and the genre.
  for (int n = 1; n <= 6; ++n) AddChannel(L"ch" + std::to_wstring(n), n);
  app.UpdateChannelState();
  app.NotifyRefreshResults();
  auto shown = TakeQueued();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, L"F(6) - Quorvel");
  EXPECT_EQ(shown[0].text, L"ch1 / ch2 / ch3 / ch4 / ch5 / ch6");
  // This test sets neither notifyAlarmSystem nor notifyBalloonTimeout. The next one sets them to 1
  // and 4000 and expects no NIIF_NOSOUND and that timeout.
  EXPECT_EQ(shown[0].flags, NIIF_INFO | NIIF_NOSOUND);
  EXPECT_EQ(shown[0].timeout, 10000);

  app.channelList.Clear();
  for (int n = 1; n <= 5; ++n) AddChannel(L"ch" + std::to_wstring(n), n);
  app.UpdateChannelState();
  app.NotifyRefreshResults();
  shown = TakeQueued();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, L"F(5) - Quorvel");
  EXPECT_EQ(shown[0].text, L"★ch1\n[genre]\n★ch2\n[genre]\n★ch3\n[genre]\n★ch4\n[genre]\n★ch5\n[genre]");
}

TEST_F(PostProcessing, OneNotificationPerFilterInFilterOrderAndItsOwnForDownloads) {
  app.settings.notifyBaseNew = 1;
  app.settings.notifyAlarmSystem = 1;
  app.settings.notifyBalloonEnable = 1;
  app.settings.notifyBalloonTimeout = 4000;
  AddFilter(L"First", L"^a");
  AddFilter(L"Second", L"^b", true);
  // The b channel comes before the a channel on purpose: the notifications must follow the order
  // of the filters, First before Second, not that of the channels.
  AddChannel(L"b1", 1);
  AddChannel(L"a1", 2);
  AddChannel(L"b2", 3);
  AddChannel(L"other", 4);
  app.UpdateChannelState();
  app.NotifyRefreshResults();
  EXPECT_EQ(dialog->notifications.lastBalloonTick, 0u);  // shown without waiting
  const auto shown = TakeQueued();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].title, L"First(1) - Quorvel");
  EXPECT_EQ(shown[1].title, L"Second(2) [ダウンロード] - Quorvel");
  EXPECT_EQ(shown[1].text, L"★b1\n[genre]\n★b2\n[genre]");
  EXPECT_EQ(shown[2].title, L"新着(1) - Quorvel");  // the channels no filter flagged
  EXPECT_EQ(shown[2].text, L"★other\n[genre]");
  for (const auto& b : shown) {
    EXPECT_EQ(b.flags, NIIF_INFO);
    EXPECT_EQ(b.timeout, 4000);
  }
}

TEST_F(PostProcessing, DownloadRowsTakeTheLiveChannelsDataAndGoneOnesEnd) {
  AddChannel(L"live", 1, 7);
  CChannelList::Texts texts;
  texts[CChannelList::kTextName] = L"old name";
  texts[CChannelList::kTextId] = Id(1);
  // Row 0 carries the id of the live channel but an old name and no listeners; the update must
  // bring in "live" and 7. Row 1 differs only in its id, which no live channel has.
  app.downloadList.AddItem(CChannelList::CItem(L"YP", L"", false, 0, 0, texts));
  texts[CChannelList::kTextId] = Id(9);
  app.downloadList.AddItem(CChannelList::CItem(L"YP", L"", false, 0, 0, texts));
  app.UpdateChannelState();
  std::wstring name;
  app.downloadList.GetName(0, &name);
  EXPECT_EQ(name, L"live");
  EXPECT_EQ(app.downloadList.GetListeners(0), 7);
  EXPECT_EQ(app.downloadList.GetMissingCount(0), 0);
  // A row without a live channel goes straight to the highest missing count instead of counting up
  // by one per refresh.
  EXPECT_EQ(app.downloadList.GetMissingCount(1), INT_MAX);
  // The window learns its row count through its event queue, so the count can be read only after
  // the events have run.
  QCoreApplication::processEvents();
  EXPECT_EQ(dialog->downloadRows, 2);
}

TEST_F(PostProcessing, SortMenuEntryAppliesItsKeysLastOnePrimary) {
  // Targets none, listeners, filter order: by name, then listeners, then filter order.
  MenuSortItem entry;
  entry.check = 1;
  entry.targets = {-1, 6, 21};
  entry.descending = {1, 1, 1};  // "昇順" on every key
  app.settings.sortMenu.Add(MenuSortItem{});  // unchecked: not counted
  app.settings.sortMenu.Add(entry);
  app.settings.sortEnable = 1;
  // Index 0 means the first checked entry, although that entry is second in the table.
  app.settings.sortIndex = 0;
  AddFilter(L"A", L"^a");
  AddChannel(L"b-3", 1, 3);
  AddChannel(L"a-5", 2, 5);
  AddChannel(L"c-3", 3, 3);
  AddChannel(L"a-1", 4, 1);
  AddChannel(L"b-1", 5, 1);
  // Each key is a stable sort over the result of the one before. By name: a-1, a-5, b-1, b-3, c-3.
  // By listeners: a-1, b-1, b-3, c-3, a-5. By filter order, the two channels of filter A move to
  // the front and keep their order: a-1, a-5, b-1, b-3, c-3.
  app.UpdateChannelState();
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"a-1", L"a-5", L"b-1", L"b-3", L"c-3"}));

  // The toggle setting turns a toggling key around.
  app.settings.sortToggle = 1;
  // With listeners and filter order turned around, the name order becomes a-5, b-3, c-3, a-1, b-1
  // after the listener key. The filter key then puts the unmatched channels first: b-3, c-3, b-1,
  // a-5, a-1.
  app.UpdateChannelState();
  // A key without a target stays by name, ascending.
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"b-3", L"c-3", L"b-1", L"a-5", L"a-1"}));
}

TEST_F(PostProcessing, ResetClearsFilterResultsAndMarksLiveChannelsNew) {
  app.settings.refreshDropDrop = 0;
  AddFilter(L"F", L"^a", true, true);
  AddChannel(L"a-live", 1);
  AddChannel(L"a-ended", 2);
  app.UpdateChannelState();
  // A missing count above 0 makes "a-ended" an ended channel, while "a-live" keeps 0.
  app.channelList.SetMissingCount(1, 3);
  // The update marked both channels as new. The marks are taken off so that a mark seen after the
  // reset can only come from the reset.
  for (int i = 0; i < 2; ++i) app.channelList.SetNew(i, false);
  ASSERT_TRUE(app.channelList.GetFavorite(0));
  app.ResetChannelFilterState(true);
  EXPECT_TRUE(app.channelList.GetNew(0));
  EXPECT_FALSE(app.channelList.GetNew(1));  // ended: stays as it was
  for (int i = 0; i < 2; ++i) {
    // Starts with a text that is not the expected one, so the check also fails if the call leaves
    // the string untouched.
    std::wstring filter = L"x";
    app.channelList.GetFilterName(i, &filter);
    EXPECT_EQ(filter, L"");
    EXPECT_EQ(app.channelList.GetFilterIndex(i), CChannelList::kNoFilter);
    EXPECT_EQ(app.channelList.GetDownloadFilterIndex(i), CChannelList::kNoFilter);
    EXPECT_FALSE(app.channelList.GetFavorite(i));
    EXPECT_FALSE(app.channelList.GetFavoritePlayer(i));
    EXPECT_FALSE(app.channelList.GetNotify(i));
    EXPECT_FALSE(app.channelList.GetDownloadExecute(i));
    EXPECT_FALSE(app.channelList.HasMatchedFilter(i, 0));
    EXPECT_EQ(app.channelList.GetFilterBgColor(i), CChannelList::kWhite);
  }
  app.ResetChannelFilterState(false);
  // With false the reset leaves the new mark alone: taken off here, it must still be off after the
  // next call.
  app.channelList.SetNew(0, false);
  app.ResetChannelFilterState(false);
  EXPECT_FALSE(app.channelList.GetNew(0));
}

TEST_F(PostProcessing, ChannelsOfDisabledYellowPagesAreRemoved) {
  AddYellowPage(L"on", "http://on.example/");
  AddYellowPage(L"off", "http://off.example/");
  app.settings.yellowPages.SetEnabled(1, false);
  AddChannel(L"kept", 1, 1, L"", L"http://on.example/");
  AddChannel(L"gone", 2, 1, L"", L"http://off.example/");
  // The address is compared as a whole, not by its beginning. This one only starts like the
  // enabled entry's, so the channel goes too.
  AddChannel(L"almost", 3, 1, L"", L"http://on.example/x/");
  app.RemoveChannelsOfDisabledYellowPages();
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"kept"}));
}

TEST_F(PostProcessing, ViewsAndTheCurrentTabsRows) {
  ShowOneFavouriteOfTwo();
  app.RebuildChannelViews();
  EXPECT_EQ(app.GetCurrentTabItemCount(), 1);
  EXPECT_EQ(app.ViewRowToChannel(0), 0);
  // The view has one row, so row 1 lies past its end and gives -1.
  EXPECT_EQ(app.ViewRowToChannel(1), -1);
  app.settings.tabMainLast = MainTabTable::kChannel;
  app.channelSubTab = 1;  // no YP tabs: nothing
  EXPECT_EQ(app.GetCurrentTabItemCount(), 0);
  app.channelSubTab = 0;
  // "pla" matches only "plain", so row 0 of the search view stands for channel 1. View rows and
  // channel indexes are not interchangeable.
  app.SetChannelSearch(L"pla", 0);
  app.settings.tabMainLast = MainTabTable::kSearch;
  app.RebuildChannelViews();
  EXPECT_EQ(app.GetCurrentTabItemCount(), 1);
  EXPECT_EQ(app.ViewRowToChannel(0), 1);
  app.settings.tabMainLast = MainTabTable::kDownload;
  EXPECT_EQ(app.GetCurrentTabItemCount(), 0);
  // The window counts the rows of the tab it shows when it gets the rebuild's word, not those
  // of a tab it showed when the rebuild ran.
  QCoreApplication::processEvents();
  EXPECT_EQ(dialog->channelRows, 0);
  app.settings.tabMainLast = MainTabTable::kSearch;
  app.RebuildChannelViews();
  QCoreApplication::processEvents();
  EXPECT_EQ(dialog->channelRows, 1);
}

// The display dialog's OK refills the main-tab table on the window's thread while a refresh
// rebuilds the views on its own; under the sanitizer (scripts/tsan) this shows the refresh leaves
// the table to the window. The window then counts the rows of the tab it shows.
TEST_F(PostProcessing, TheDisplayDialogsOkWhileARefreshRebuildsTheViews) {
  ShowOneFavouriteOfTwo();
  CVisualDlg display(dialog.get());
  // Loaded once from the settings, the dialog writes the same values back on each StoreTo, which
  // is why the tab table must equal the defaults at the end.
  display.LoadFrom(app.settings);
  // Atomic because the refresh thread sets it while this thread polls it.
  std::atomic<bool> done{false};
  std::thread refresh([&] {
    for (int i = 0; i < 50; ++i) app.RebuildChannelViews();
    done = true;
  });
  while (!done) display.StoreTo(app.settings);
  // After the join no rebuild can post anything more, so the events processed next include the
  // word of the last one.
  refresh.join();
  QCoreApplication::processEvents();
  EXPECT_EQ(app.settings.mainTabs.Entries(), MainTabTable::Defaults().Entries());
  EXPECT_EQ(dialog->channelRows, 1);
}

TEST_F(PostProcessing, AutomaticDownloadsStartMarkedRowsObserveRowsWaitBlockedRowsAreReported) {
  // The node address of row 2 resolves back to this name, which the host pattern "bad" of the
  // block entry matches. The status text shows the name in brackets.
  resolver->names["198.51.100.4"] = "bad.example";
  app.settings.blockList.Add(BlockList::kEnable | BlockList::kAutoDownload, L"blocked", L"bad");
  app.settings.observeBaseEnable = 1;
  const std::wstring tips[] = {L"192.0.2.1:7144", L"192.0.2.1:7144", L"198.51.100.4:7144"};
  const std::wstring names[] = {L"now", L"observe", L"blocked"};
  for (int n = 0; n < 3; ++n) {
    CChannelList::Texts texts;
    texts[CChannelList::kTextName] = names[n];
    texts[CChannelList::kTextId] = Id(n);
    texts[CChannelList::kTextTip] = tips[n];
    texts[CChannelList::kTextType] = L"FLV";
    app.downloadList.AddItem(CChannelList::CItem(L"YP", L"", false, 0, 0, texts));
  }
  app.downloadList.SetDownloadExecute(0, true);
  // Row 1 is marked only for observing, not for starting, so it depends on observeState, which the
  // test sets to 1 further down.
  app.downloadList.SetDownloadObserve(1, true);
  app.downloadList.SetDownloadExecute(2, true);
  // Nothing answers at the node: the workers end once asked to stop.
  app.settings.networkBaseHost = L"127.0.0.1:1";

  // The second pass clears the status first, so the text must be written anew. A blocked row keeps
  // its execute mark and is therefore looked at again on each call.
  for (int pass = 0; pass < 2; ++pass) {
    app.downloadList.SetStatusTextById(Id(2).c_str(), L"");
    app.StartAutoDownloads();
    std::wstring status;
    app.downloadList.GetStatusText(2, &status);
    EXPECT_EQ(status, L"ブロック (bad.example)") << pass;
    EXPECT_TRUE(app.downloadList.GetDownloadExecute(2));
    EXPECT_FALSE(app.downloadList.GetDownloadStarted(2));
  }
  EXPECT_TRUE(app.downloadList.GetDownloadStarted(0));
  // Starting a row uses up its mark, unlike blocking it. The same holds for the observe mark of
  // row 1 below.
  EXPECT_FALSE(app.downloadList.GetDownloadExecute(0));
  EXPECT_FALSE(app.downloadList.GetDownloadStarted(1));  // waits for the observe window
  EXPECT_TRUE(app.downloadList.GetDownloadObserve(1));

  app.observeState = 1;
  app.StartAutoDownloads();
  EXPECT_TRUE(app.downloadList.GetDownloadStarted(1));
  EXPECT_FALSE(app.downloadList.GetDownloadObserve(1));

  // The stop requests have to come before JoinAll, which waits for the workers of both started
  // rows.
  for (int row = 0; row < 2; ++row) app.downloadList.SetStopRequested(row, true);
  app.downloadWorker.JoinAll();
}

class AutoPlay : public PostProcessing {
protected:
  void SetUp() override {
    PostProcessing::SetUp();
    // A player that appends its first argument to a file, one line per start.
    player = temp.path() / "player";
    out = temp.path() / "started";
    // The stream is a temporary, closed at the end of this statement, so the script is complete
    // before it is made executable and run. It appends, so several starts add up in one file.
    std::ofstream(player) << "#!/bin/sh\necho \"$1\" >> '" << out.string() << "'\n";
    ::chmod(player.c_str(), 0755);
    // The argument "$0" becomes the channel's name, so each line in the file names the channel a
    // player was started for.
    app.settings.players.Add(1, 0, 0, 0, L"FLV", qvl::file::FromPath(player), L"\"$0\"");
    resolver->names["198.51.100.4"] = "bad.example";
    app.settings.blockList.Add(BlockList::kEnable | BlockList::kAutoPlayer, L"^blocked", L"bad");
    // This pattern matches each channel the tests add, and the player flag makes all of them
    // candidates for an automatic play.
    AddFilter(L"P", L".", false, true);
  }
  // Reads the whole file again on each try until at least the expected number of lines is there.
  // If the wait runs out, it returns what has come, and the caller's comparison fails.
  std::vector<std::string> Started(std::size_t expected) {
    std::vector<std::string> lines;
    WaitFor([&] {
      std::ifstream in(out);
      lines.clear();
      for (std::string line; std::getline(in, line);) lines.push_back(line);
      return lines.size() >= expected;
    });
    // The players are separate processes and may write in any order, so the lines are sorted
    // before they are compared.
    std::sort(lines.begin(), lines.end());
    return lines;
  }

  qvl::testing::TempDir temp;
  std::filesystem::path player, out;
};

TEST_F(AutoPlay, BlockedChannelsDoNotUseUpTheLimit) {
  app.settings.playerAutoMax = 2;
  // Comes first in the list, so if it took one of the two places, "third" would not be started.
  AddChannel(L"blocked", 1, 1, L"198.51.100.4:7144");
  AddChannel(L"second", 2);
  AddChannel(L"third", 3);
  app.UpdateChannelState();
  app.StartAutoPlayers();
  EXPECT_EQ(Started(2), (std::vector<std::string>{"second", "third"}));
  // The playing mark is also set for the blocked channel, for which no player ran.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(app.channelList.GetPlaying(i));
}

TEST_F(AutoPlay, LimitOutsideOneToTenSwitchesItOff) {
  // The values just outside the range on either side: 1 to 10 is valid, while 0 and 11 start
  // nothing.
  for (int max : {0, 11}) {
    app.settings.playerAutoMax = max;
    app.channelList.Clear();
    AddChannel(L"ch", 1);
    app.UpdateChannelState();
    app.StartAutoPlayers();
    EXPECT_FALSE(app.channelList.GetPlaying(0)) << max;
  }
  // The channel of the last round is still in the list and unplayed, so a valid limit alone is
  // enough to start it, without another update.
  app.settings.playerAutoMax = 1;
  app.StartAutoPlayers();
  EXPECT_EQ(Started(1), (std::vector<std::string>{"ch"}));
}

TEST_F(AutoPlay, ConnectAsksTheNodeForThePlaylistFirst) {
  qvl::testing::StandInNode node;
  app.settings.networkBaseHost = qvl::text::FromUtf8(node.HostPort());
  app.settings.players.SetConnect(0, 1);
  AddChannel(L"ch", 1);
  app.UpdateChannelState();
  app.StartAutoPlayers();
  // The player has run once its line is there, so a playlist request made before the start is
  // already in the node's log.
  EXPECT_EQ(Started(1), (std::vector<std::string>{"ch"}));
  bool asked = false;
  for (const auto& request : node.Log().All()) asked |= request.Path() == "/pls/" + qvl::text::ToUtf8(Id(1));
  EXPECT_TRUE(asked);
}

}  // namespace
