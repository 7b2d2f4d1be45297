// The channel-list refresh: the refresh commands and the refresh thread.
#include <algorithm>
#include <cwchar>
#include <string>

#include "platform/process/HeapTrim.h"
#include "platform/text/Utf8.h"
#include "recorder/channels/HttpGetClient.h"
#include "recorder/channels/TextUtilities.h"
#include "recorder/settings/ChannelRefresh.h"
#include "recorder/window/MainApp.h"
#include "recorder/window/MainDlg.h"
#include "recorder/window/WindowMessages.h"

using qvl::settings::RecorderSettings;

namespace {

constexpr std::uint64_t kRefreshSpacing = 30000;

// The hidden debug values that let cycles follow each other at once.
std::uint64_t MinimumSpacing(int extra) {
  return extra == 508117236 || extra == 508117237 ? 0 : kRefreshSpacing;
}

bool AnyYellowPageEnabled(const CYellowPage& yellowPages) { return yellowPages.FindEnabled(0) >= 0; }

std::wstring MinutesSeconds(long long seconds) {
  wchar_t text[32];
  std::swprintf(text, 32, L"\t%02lld:%02lld", seconds / 60, seconds % 60);
  return text;
}

}  // namespace

void CMainDlg::ShowRefreshBalloon(const std::wstring& text) {
  notifications.ShowBalloon(L"", text, app_.BalloonFlags(NIIF_WARNING), app_.BalloonTime());
  // Queued notifications wait for this balloon's display time.
  notifications.lastBalloonTick = static_cast<std::uint32_t>(app_.TickCount()) | 1u;
}

void CMainDlg::OnRefresh() {
  if (app_.refreshPending) return;
  if (!AnyYellowPageEnabled(app_.settings.yellowPages)) {
    ShowRefreshBalloon(L"YPが設定されていません");
    return;
  }
  const std::uint64_t now = app_.TickCount();
  const std::uint64_t last = app_.lastRefreshTick;
  if (last != 0 && now < last + MinimumSpacing(app_.settings.extra)) {
    wchar_t text[128];
    std::swprintf(text, 128, L"チャンネルリストの更新は30秒間に1回までです\n次の更新まで %d 秒",
                  static_cast<int>((last + kRefreshSpacing - now) / 1000 % 60));
    ShowRefreshBalloon(text);
    return;
  }
  app_.refreshPending = 1;
  // A running automatic refresh cuts its countdown and refreshes at once.
  if (!StartRefreshThread(true)) app_.refreshNowRequest = 1;
}

void CMainDlg::OnAutoRefresh() {
  if (app_.refreshStopRequest) return;
  if (app_.refreshThreadRunning) {
    app_.refreshStopRequest = 1;
    SetCommandState(kCmdAutoRefresh, false);
    return;
  }
  if (!AnyYellowPageEnabled(app_.settings.yellowPages)) {
    ShowRefreshBalloon(L"YPが設定されていません");
    SetCommandState(kCmdAutoRefresh, std::nullopt, false);
    return;
  }
  // The thread's own end resets the item later, through this window's queue.
  if (StartRefreshThread(false)) SetCommandState(kCmdAutoRefresh, true, true);
}

bool CMainDlg::StartRefreshThread(bool oneShot) {
  if (app_.closing) return false;
  int idle = 0;
  // Whoever starts a thread marks it running before it exists; the thread alone clears it.
  if (!app_.refreshThreadRunning.compare_exchange_strong(idle, 1)) return false;
  std::lock_guard guard(refreshThreadLock_);
  if (refreshThread_.joinable()) refreshThread_.join();  // the last one has ended or is ending
  if (oneShot) {
    SetCommandState(kCmdAutoRefresh, false);  // the refresh command runs on this window's thread
  } else {
    app_.refreshStopRequest = 0;
  }
  app_.StartPeerCastIfNotRunning(app_.settings.Text(&RecorderSettings::peercastBasePath));
  refreshThread_ = std::thread([this, oneShot] { RefreshYellowPages(oneShot); });
  return true;
}

void CMainDlg::JoinRefreshThread() {
  std::lock_guard guard(refreshThreadLock_);
  if (refreshThread_.joinable()) refreshThread_.join();
}

void CMainDlg::RefreshYellowPages(bool oneShot) {
  CMainApp& app = app_;
  const qvl::ui::WindowHandle window = app.mainWindow;
  auto status = [&](int pane, const std::wstring& text) {
    app.SetStatusText(pane, text.c_str());
    window.PostApp(kMsgStatusText, pane);
  };
  auto finish = [&] {
    if (!app.closing) status(2, L"\t停止");
    app.refreshThreadRunning = 0;
    app.refreshStopRequest = 0;
    app.refreshNowRequest = 0;
    // A request that came while the thread was ending would otherwise block every later one.
    app.refreshPending = 0;
    const bool observe = app.settings.Value(&RecorderSettings::observeBaseEnable) != 0;
    window.PostCall([this, observe] {
      SetCommandState(kCmdAutoRefresh, !observe, false);
      SetCommandState(kCmdAutoRefreshAtStart, !observe);
    });
    window.PostApp(kMsgRefreshEnded);
  };
  if (!window.IsAlive()) {
    finish();
    return;
  }

  const std::uint64_t spacing = MinimumSpacing(app.settings.extra);
  for (;;) {
    const std::uint64_t last = app.lastRefreshTick;
    const std::uint64_t now = app.TickCount();
    if (last == 0 || now >= last + spacing) break;
    if (!app.closing) status(2, MinutesSeconds(static_cast<long long>((last + spacing - now) / 1000)));
    if (app.refreshStopRequest) return finish();
    app.Sleep(500);
  }
  if (app.refreshStopRequest) return finish();

  for (;;) {
    RefreshCycle(window);
    // The cycle's copy and the lists it replaced are gone, and the channels kept for the next
    // merge would hold as much as the list until then: their pages go back.
    CChannelList::ReleaseSpareItems();
    qvl::process::TrimHeap();
    const int interval = app.settings.Value(&RecorderSettings::refreshAutoInterval);
    if (oneShot || interval < 1 || interval > 30) return finish();
    for (int s = interval * 60; s >= 1; --s) {
      std::lock_guard guard(countdownLock_);
      if (app.refreshNowRequest || app.refreshStopRequest) break;
      if (!app.closing) status(2, MinutesSeconds(s));
      app.Sleep(1000);
    }
    if (app.refreshStopRequest) return finish();
  }
}

void CMainDlg::RefreshCycle(const qvl::ui::WindowHandle& window) {
  CMainApp& app = app_;
  const RecorderSettings& s = app.settings;
  if (!app.closing) {
    app.SetStatusText(2, L"\t更新中");
    window.PostApp(kMsgStatusText, 2);
  }
  app.StartPeerCastIfNotRunning(s.Text(&RecorderSettings::peercastBasePath));
  if (app.notifications) app.notifications->AddLogSeparator();

  CChannelList copy;
  copy.CopyFrom(app.channelList);
  std::wstring successText, failureText;
  int successCount = 0, failureCount = 0;
  const std::wstring host = s.Text(&RecorderSettings::networkBaseHost);
  const std::wstring userAgent = app.GetUserAgentString();
  const int count = s.yellowPages.GetCount();
  // One client for the cycle, reset per YP: its buffers serve every YP's body in turn.
  CHttpGetClient client(userAgent,
                        s.Value(&RecorderSettings::networkGlobalEnableProxy) ? s.Text(&RecorderSettings::networkGlobalProxy)
                                                                            : std::wstring(),
                        s.Value(&RecorderSettings::networkBaseTimeout), s.Value(&RecorderSettings::networkGlobalGzip) != 0);
  for (int i = 0; i < count; ++i) {
    // Once closing, the YPs not yet asked keep their channels: nobody waits on their time-outs.
    if (app.closing) break;
    if (!s.yellowPages.GetEnabled(i)) continue;
    std::wstring name, url, nameSpace, encoded;
    s.yellowPages.GetName(i, name);
    s.yellowPages.GetUrl(i, url);
    s.yellowPages.GetNameSpace(i, nameSpace);
    UrlEncode(nameSpace, encoded);
    if (url.empty()) continue;
    const std::wstring address =
        url + L"index.txt" + (encoded.empty() ? L"?host=" + host : L"?ns=" + encoded + L"&host=" + host);
    const std::wstring key = name + url;
    client.Reset();
    if (client.Get(address)) {
      ++successCount;
      qvl::settings::CChannelRefresh::MergeYellowPage(copy, s, i, client.body);
      std::lock_guard guard(app.yellowPageStateLock);
      bool& told = app.yellowPageSuccessState[key];
      if (!s.Value(&RecorderSettings::notifyYpSuccess)) told = false;
      if (s.Value(&RecorderSettings::notifyBaseSuccess) && !told) {
        told = true;
        app.yellowPageFailureState[key] = false;
        if (!successText.empty()) successText += L"\n";
        successText += L"◆" + name + (client.wasGzip ? L" (gzip)" : L"") + L" - " +
                       FormatThousands(static_cast<long long>(qvl::text::ToUtf8(client.body).size()));
        if (client.wasGzip) successText += L"(" + FormatThousands(client.compressedSize) + L")";
        successText += L"bytes";
      }
    } else {
      ++failureCount;
      copy.SetNewForYellowPage(url.c_str(), false);
      std::lock_guard guard(app.yellowPageStateLock);
      bool& told = app.yellowPageFailureState[key];
      if (!s.Value(&RecorderSettings::notifyYpFail)) told = false;
      if (s.Value(&RecorderSettings::notifyBaseFail) && !told) {
        told = true;
        app.yellowPageSuccessState[key] = false;
        if (!failureText.empty()) failureText += L"\n";
        failureText += L"◆" + name + L" - ";
        if (client.GetStatusCode() > 0) {
          failureText += std::to_wstring(client.GetStatusCode()) + L" " + client.GetStatusText();
        } else {
          failureText += L"接続失敗";
        }
      }
    }
  }
  if (s.Value(&RecorderSettings::peercastInfoRefresh)) app.RefreshRelayStatus(copy, nullptr);

  // The pass and the sort go over the copy while no one else holds its channels, so they are
  // written in place instead of copied.
  app.UpdateRefreshedList(copy);
  // The lists draw nothing half-published; the window thread turns them off and on again.
  window.PostCall([this] { FreezeLists(true); });
  app.channelList.CopyFrom(copy);
  app.RebuildChannelViews();
  if (!app.closing) window.PostApp(kMsgCountsChanged);
  window.PostApp(kMsgRefreshDone);

  const std::tm local = app.LocalTime();
  wchar_t time[16];
  std::swprintf(time, 16, L"\t%02d:%02d", local.tm_hour, local.tm_min);
  app.SetStatusText(1, time);
  window.PostApp(kMsgStatusText, 1);

  if (app.notifications) {
    wchar_t title[32];
    if (!failureText.empty()) {
      std::swprintf(title, 32, L"更新失敗(%d)", failureCount);
      app.notifications->Add(title, failureText, app.BalloonFlags(NIIF_ERROR), app.BalloonTime(), L"");
    }
    if (!successText.empty()) {
      std::swprintf(title, 32, L"更新成功(%d)", successCount);
      app.notifications->Add(title, successText, app.BalloonFlags(NIIF_INFO), app.BalloonTime(), L"");
    }
  }

  app.NotifyRefreshResults();
  const bool downloadsStarted = app.StartAutoDownloads();
  const bool playersStarted = app.StartAutoPlayers();
  // Only an automatic start changes what the pass above saw: without one the pass and the sort
  // would find the lists as they are.
  if (downloadsStarted || playersStarted) app.UpdateChannelState();
  app.RebuildChannelViews();
  if (!app.closing) window.PostApp(kMsgCountsChanged);

  app.refreshTotalCount += 1;
  app.lastRefreshTick = std::max<std::uint64_t>(app.TickCount(), 1);  // 0 stands for no cycle yet
  app.refreshPending = 0;
  window.PostCall([this] { FreezeLists(false); });
  app.refreshNowRequest = 0;
}
