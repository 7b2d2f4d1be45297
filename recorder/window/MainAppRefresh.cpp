// The application object's work after each refresh: filters, views, notifications, automatic
// downloads and plays, and the clocks the refresh and the monitor run on.
#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cwchar>

#include "recorder/channels/ChannelSort.h"
#include "recorder/filters/ChannelStatePass.h"
#include "recorder/settings/ChannelRefresh.h"
#include "recorder/window/ChannelLaunch.h"
#include "recorder/window/MainApp.h"
#include "recorder/window/NotificationCenter.h"

using qvl::settings::RecorderSettings;

namespace {

constexpr int kMaxListedChannels = 5;

// The body of a notification about channels: their names joined by " / " when there are more
// than five, else a "★" line with each name followed by its summary.
std::wstring ChannelListBody(const std::vector<std::pair<std::wstring, std::wstring>>& channels) {
  std::wstring body;
  // Five channels still get their summaries; a sixth switches the whole body to names only.
  const bool namesOnly = channels.size() > kMaxListedChannels;
  for (const auto& [name, summary] : channels) {
    if (!body.empty()) body += namesOnly ? L" / " : L"\n";
    // The conditional binds more loosely than +, so the star, the line break and the summary all
    // belong to the second branch. Two channels A and B give four lines: ★A, A's summary, ★B, B's
    // summary.
    body += namesOnly ? name : L"★" + name + L"\n" + summary;
  }
  return body;
}

// The format must take exactly one int, and the finished text must stay below 64 wide characters
// including the terminator.
std::wstring Formatted(const wchar_t* format, int value) {
  wchar_t buffer[64];
  std::swprintf(buffer, 64, format, value);
  return buffer;
}

}  // namespace

std::uint64_t CMainApp::TickCount() const {
  if (tickFunction) return tickFunction();
  using namespace std::chrono;
  // The steady clock does not jump when the system time is set. Its starting point is arbitrary,
  // so only differences between two ticks mean anything.
  return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::tm CMainApp::LocalTime() const {
  if (localTimeFunction) return localTimeFunction();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the caller's own struct, where localtime would share one static result
  // between the threads that ask for the time.
  localtime_r(&now, &local);
  return local;
}

int CMainApp::BalloonTime() const {
  return static_cast<int>(CNotificationCenter::DisplayTime(settings.Value(&RecorderSettings::notifyBalloonEnable),
                                                           settings.Value(&RecorderSettings::notifyBalloonTimeout)));
}

// Adds NIIF_NOSOUND to the kind's own bits when the system sound is switched off in the settings.
int CMainApp::BalloonFlags(int kind) const { return kind | (settings.Value(&RecorderSettings::notifyAlarmSystem) ? 0 : NIIF_NOSOUND); }

void CMainApp::SetChannelSearch(const std::wstring& text, int ypSelector) {
  // Text and selector change under one lock, so a rebuild cannot pair a new text with the old
  // selector. Nothing is searched here; the values take effect at the next RebuildChannelViews.
  std::lock_guard guard(searchLock_);
  searchText_ = text;
  searchYellowPage_ = ypSelector;
}

void CMainApp::UpdateChannelState() {
  if (!mainWindow.IsAlive() || closing) return;
  // The first list after start-up is not "new" unless asked for.
  const bool clearNew = refreshTotalCount == 0 && !settings.Value(&RecorderSettings::refreshFirstNew);
  // The pass works on the shared channel list in place and yields the row count for the download
  // page. The sort comes after it, and the views are left to RebuildChannelViews.
  const int downloadRows = ApplyChannelState(channelList, downloadList, settings.filters, clearNew);
  // The count is captured by value because the call runs later on the window's thread, after this
  // function may have returned. The callback is tested there too, at the moment it is used.
  mainWindow.PostCall([this, downloadRows] {
    if (setDownloadRows) setDownloadRows(downloadRows);
  });
  qvl::settings::CChannelRefresh::SortAsSet(channelList, settings);
}

// Only the channel list is a private copy here; downloadList is the shared one, so its rows change
// before the refreshed channels are published.
void CMainApp::UpdateRefreshedList(CChannelList& refreshed) {
  if (!mainWindow.IsAlive() || closing) return;
  const bool clearNew = refreshTotalCount == 0 && !settings.Value(&RecorderSettings::refreshFirstNew);
  const int downloadRows = qvl::settings::CChannelRefresh::UpdateRefreshedList(refreshed, downloadList, settings, clearNew);
  mainWindow.PostCall([this, downloadRows] {
    if (setDownloadRows) setDownloadRows(downloadRows);
  });
}

// The leading :: is needed: without it the name would resolve to this member function instead of
// the free one that takes a list.
void CMainApp::SortChannels(int kind, bool descending) { ::SortChannels(channelList, kind, descending); }

void CMainApp::ApplyMenuSort(int entry) { qvl::settings::CChannelRefresh::ApplyMenuSort(channelList, settings, entry); }

void CMainApp::RebuildChannelViews() {
  std::wstring text;
  int selector = 0;
  {
    // The search values are copied and the lock released before the rebuild, so SetChannelSearch
    // does not have to wait while the views are searched.
    std::lock_guard guard(searchLock_);
    text = searchText_;
    selector = searchYellowPage_;
  }
  views.RebuildAll(text, selector, settings.yellowPages, settings.Value(&RecorderSettings::search));
  // The rows of the current tab are counted on the window's thread: the tab and the main-tab
  // table it is looked up in are the window's, changed there by the display dialog.
  mainWindow.PostCall([this] {
    if (setChannelRows) setChannelRows(GetCurrentTabItemCount());
  });
}

namespace {

// Only the channel and favorite tabs have a sub-tab strip; other kinds use 0, which selects all.
int SubTabOf(int kind, int channelSubTab, int favoriteSubTab) {
  if (kind == MainTabTable::kChannel) return channelSubTab;
  if (kind == MainTabTable::kFavorite) return favoriteSubTab;
  return 0;
}

}  // namespace

int CMainApp::GetCurrentTabItemCount() const {
  const int kind = settings.mainTabs.GetTabKind(settings.tabMainLast);
  return views.GetRowCount(kind, SubTabOf(kind, channelSubTab, favoriteSubTab));
}

// Must pick the tab kind and sub-tab exactly as GetCurrentTabItemCount does, or a row within the
// count could map to a channel of another view.
int CMainApp::ViewRowToChannel(int row) const {
  const int kind = settings.mainTabs.GetTabKind(settings.tabMainLast);
  return views.RowToChannel(kind, SubTabOf(kind, channelSubTab, favoriteSubTab), row);
}

// Relies on the new, notify and ignored flags already being set, so the filter pass has to run
// first. The flags are only read here: a second call on an unchanged list adds the same
// notifications again.
void CMainApp::NotifyRefreshResults() {
  if (!mainWindow.IsAlive() || closing || !notifications) return;
  const int time = BalloonTime();
  const int flags = BalloonFlags(NIIF_INFO);

  if (settings.Value(&RecorderSettings::notifyBaseFavorite)) {
    struct Entry {
      int filter = 0, download = 0;
      std::wstring filterName, name, summary, alarm;
    };
    std::vector<Entry> entries;
    {
      // The texts are copied out under the lock, so sorting and adding the notifications run
      // without holding up other users of the list.
      std::lock_guard guard(channelList.GetMutex());
      for (int i = 0; i < channelList.GetCount(); ++i) {
        if (!channelList.GetNew(i) || !channelList.GetNotify(i)) continue;
        Entry e;
        e.filter = channelList.GetFilterIndex(i);
        e.download = channelList.GetDownloadFilterIndex(i);
        channelList.GetFilterName(i, &e.filterName);
        channelList.GetName(i, &e.name);
        channelList.GetSummary(i, &e.summary);
        // The path stays empty for a channel whose alarm is off, even if one is stored.
        if (channelList.GetAlarmEnabled(i)) channelList.GetAlarmPath(i, &e.alarm);
        entries.push_back(std::move(e));
      }
    }
    // By filter, and within a filter by download filter, each in list order.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.download < b.download; });
    // Sorting by the lesser key first works because the second sort is stable. As (filter,
    // download) pairs, (2,0) (1,3) (1,0) becomes (2,0) (1,0) (1,3), then (1,0) (1,3) (2,0).
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.filter < b.filter; });
    for (std::size_t first = 0; first < entries.size();) {
      const Entry& head = entries[first];
      if (head.filter < 0) break;
      std::size_t end = first;
      std::vector<std::pair<std::wstring, std::wstring>> group;
      // Sorting made equal pairs neighbours, so one run is one whole group. The head matches
      // itself, so end moves at least one step and the outer loop cannot stall.
      while (end < entries.size() && entries[end].filter == head.filter && entries[end].download == head.download) {
        group.emplace_back(entries[end].name, entries[end].summary);
        ++end;
      }
      const int n = static_cast<int>(group.size());
      // Filter name and alarm come from the group's first entry and stand for all of it. Three
      // channels of a filter named Music give "Music(3)", with the download marker added when a
      // download filter matched.
      const std::wstring title =
          head.filterName + Formatted(head.download != CChannelList::kNoFilter ? L"(%d) [ダウンロード]" : L"(%d)", n);
      notifications->Add(title, ChannelListBody(group), flags, time, head.alarm);
      first = end;
    }
  }

  if (settings.Value(&RecorderSettings::notifyBaseNew)) {
    std::vector<std::pair<std::wstring, std::wstring>> fresh;
    {
      std::lock_guard guard(channelList.GetMutex());
      std::wstring name, summary;
      for (int i = 0; i < channelList.GetCount(); ++i) {
        // Channels a filter flagged were told above.
        if (!channelList.GetNew(i) || channelList.GetIgnored(i) || channelList.GetNotify(i)) continue;
        channelList.GetName(i, &name);
        channelList.GetSummary(i, &summary);
        fresh.emplace_back(name, summary);
      }
    }
    if (!fresh.empty()) {
      const std::wstring sound =
          settings.Value(&RecorderSettings::notifyAlarmEnable) ? settings.Text(&RecorderSettings::notifyAlarmPath) : std::wstring();
      notifications->Add(Formatted(L"新着(%d)", static_cast<int>(fresh.size())), ChannelListBody(fresh), flags, time,
                         sound);
    }
  }
  notifications->lastBalloonTick = 0;  // the queue shows without waiting
}

bool CMainApp::StartAutoDownloads() {
  if (!mainWindow.IsAlive() || closing) return false;
  bool changed = false;
  StartPeerCastIfNotRunning(settings.Text(&RecorderSettings::peercastBasePath));
  // Rows flagged for observing count only while the observe window is running; before it starts or
  // after it ends, their flags stay set and untouched.
  const bool observing = settings.Value(&RecorderSettings::observeBaseEnable) && observeState == 1;
  // Held over the whole loop, so that a row number means the same download from the flag test
  // through the start to the clearing of its flags.
  std::lock_guard guard(downloadList.GetMutex());
  for (int row = 0; row < downloadList.GetCount(); ++row) {
    const bool take = downloadList.GetDownloadExecute(row) || (observing && downloadList.GetDownloadObserve(row));
    if (!take) continue;
    // Clears both flags whichever one selected the row; otherwise a row carrying both could be
    // taken again through the other on the next pass.
    auto consume = [&] {
      downloadList.SetDownloadExecute(row, false);
      downloadList.SetDownloadObserve(row, false);
      changed = true;
    };
    // A download already started only loses its flags, so a leftover flag cannot start it a second
    // time later.
    if (downloadList.GetDownloadStarted(row)) {
      consume();
      continue;
    }
    std::wstring name, tip, id;
    downloadList.GetName(row, &name);
    downloadList.GetTip(row, &tip);
    downloadList.GetId(row, &id);
    std::wstring host;
    if (settings.blockList.IsBlocked(BlockAction::AutoDownload, name, tip, &host)) {
      // The flags stay: the next pass checks the row again.
      ReportDownloadStatusF(id, L"ブロック (%ls)", host.c_str());
      continue;
    }
    downloadWorker.StartDownload(row);
    consume();
  }
  return changed;
}

bool CMainApp::StartAutoPlayers() {
  if (!mainWindow.IsAlive() || closing) return false;
  const int max = settings.Value(&RecorderSettings::playerAutoMax);
  // Values outside 1..10 switch automatic playing off instead of being clamped: 0 and 11 both
  // start nothing.
  if (max < 1 || max > 10) return false;

  struct Play {
    int filter = 0, download = 0;
    ChannelLaunch launch;
  };
  std::vector<Play> plays;
  const std::wstring node = settings.Text(&RecorderSettings::networkBaseHost);
  {
    // Launches are built under the lock because they read the list by index. They run after it is
    // released, from their own copies of the data.
    std::lock_guard guard(channelList.GetMutex());
    for (int i = 0; i < channelList.GetCount(); ++i) {
      if (!channelList.GetNew(i) || !channelList.GetFavoritePlayer(i)) continue;
      std::wstring type;
      channelList.GetTypeText(i, &type);
      const auto player = settings.players.ChoosePlayerItem(type, channelList.GetIdValid(i));
      // A player without a program path is usable only when it is the browser.
      if (!player || (!player->bBrowser && player->wsPath.empty())) continue;
      auto launch = ChannelLaunch::Make(channelList, i, player->bBrowser != 0, player->wsPath, player->wsArg,
                                        player->bConnect != 0, node);
      if (!launch) continue;
      plays.push_back({channelList.GetFilterIndex(i), channelList.GetDownloadFilterIndex(i), std::move(*launch)});
      channelList.SetPlaying(i);
    }
  }
  if (plays.empty()) return false;
  std::stable_sort(plays.begin(), plays.end(), [](const Play& a, const Play& b) { return a.download < b.download; });
  std::stable_sort(plays.begin(), plays.end(), [](const Play& a, const Play& b) { return a.filter < b.filter; });
  StartPeerCastIfNotRunning(settings.Text(&RecorderSettings::peercastBasePath));

  // The limit counts positions, so each blocked channel moves it one further. With a maximum of 2
  // and A blocked before B, C and D, the limit grows to 3 at A, B and C start, and the loop ends
  // before D.
  int limit = max;
  for (int i = 0; i < static_cast<int>(plays.size()) && i < limit; ++i) {
    const ChannelLaunch& launch = plays[i].launch;
    if (settings.blockList.IsBlocked(BlockAction::AutoPlayer, launch.name, launch.tip)) {
      ++limit;  // a blocked channel does not use up the limit
      continue;
    }
    launch.Run(*this);
  }
  // The gathered channels were marked as playing above, so the list has changed even if the block
  // list held back every launch.
  return true;
}

// Puts each channel back to its state before any filter matched. It runs no filters itself; the
// caller has to run the pass again to get new results.
void CMainApp::ResetChannelFilterState(bool markNew) {
  const int drop = settings.Value(&RecorderSettings::refreshDropDrop);
  std::lock_guard guard(channelList.GetMutex());
  for (int i = 0; i < channelList.GetCount(); ++i) {
    // With a drop setting of 2, channels missing 0, 1 or 2 times become new again, while one
    // missing 3 times keeps the flag it had. Without markNew no new flag is touched.
    if (markNew && channelList.GetMissingCount(i) <= drop) channelList.SetNew(i, true);
    channelList.SetFilterName(i, L"");
    channelList.SetFilterIndex(i, CChannelList::kNoFilter);
    channelList.SetDownloadFilterIndex(i, CChannelList::kNoFilter);
    channelList.ClearExclusiveFilters(i);
    channelList.ClearMatchedFilters(i);
    channelList.SetIgnored(i, false);
    channelList.SetIgnoreHidden(i, false);
    channelList.SetFavorite(i, false);
    channelList.SetFavoriteNoAll(i, false);
    channelList.SetFavoritePlayer(i, false);
    // The colour values are reset along with their switches, so no colour of an earlier filter
    // remains behind a disabled switch.
    channelList.SetFilterTextColorEnabled(i, false);
    channelList.SetFilterBgColorEnabled(i, false);
    channelList.SetFilterTextColor(i, 0);
    channelList.SetFilterBgColor(i, CChannelList::kWhite);
    channelList.SetDownloadExecute(i, false);
    channelList.SetDownloadObserve(i, false);
    channelList.SetNotify(i, false);
    channelList.SetAlarmEnabled(i, false);
    channelList.SetAlarmPath(i, L"");
  }
}

void CMainApp::RemoveChannelsOfDisabledYellowPages() {
  // The YP list is read before the channel list is locked: the window locks them in that order.
  std::vector<std::wstring> enabled;
  {
    std::lock_guard ypGuard(settings.yellowPages.Mutex());
    std::wstring url;
    for (int yp = 0; yp < settings.yellowPages.GetCount(); ++yp) {
      // The URLs are copied so that the channel list can be locked after this lock is released. A
      // page whose URL cannot be read counts as disabled.
      if (settings.yellowPages.GetEnabled(yp) && settings.yellowPages.GetUrl(yp, url)) enabled.push_back(url);
    }
  }
  std::lock_guard guard(channelList.GetMutex());
  // Marks everything missing, then clears the mark for channels of enabled pages, so what is still
  // marked at the end is what goes. The lock must span all three steps, or another thread could
  // see wanted channels marked as missing.
  channelList.SetMissingAll(true);
  std::wstring channelUrl;
  for (const auto& url : enabled) {
    for (int i = 0; i < channelList.GetCount(); ++i) {
      // The URLs must match exactly. A channel whose page URL cannot be read keeps its mark, and
      // with no page enabled every channel does.
      if (channelList.GetYellowPageUrl(i, &channelUrl) && channelUrl == url) channelList.SetMissing(i, false);
    }
  }
  channelList.RemoveMissing();
}
