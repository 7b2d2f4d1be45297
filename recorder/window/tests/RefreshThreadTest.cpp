// The refresh commands and the refresh thread against yellow pages on 127.0.0.1.
#include <optional>

#include "platform/text/Utf8.h"
#include "recorder/channels/TextUtilities.h"
#include "recorder/window/NotificationCenter.h"
#include "recorder/window/tests/RecordedChannel.h"
#include "recorder/window/tests/RefreshFixture.h"
#include "testing/http/GzipData.h"
#include "testing/main/TempDir.h"
#include "testing/media/FlvFixture.h"
#include "testing/peercast/StandInNode.h"
#include "testing/yp/YpIndex.h"
#include "testing/yp/YpServer.h"

namespace {

using qvl::testing::YpIndex;
using qvl::testing::YpServer;

std::string Base(YpServer& yp) { return yp.Server().Url("/"); }

// SetUp runs after the fixture's own, so the settings here are in place before a test adds its
// yellow pages. yp answers with two real channel lines unless a test gives it another body.
class RefreshThread : public RefreshFixture {
protected:
  void SetUp() override {
    RefreshFixture::SetUp();
    app.settings.networkBaseTimeout = 5000;
    app.settings.listSortTarget = {-1, -1, -1};
    yp.SetBody(YpIndex::Join(YpIndex::RealLines(), YpIndex::LineEnd::CrLf));
  }
  // One refresh command, run to its end.
  void RefreshOnce() {
    dialog->OnRefresh();
    ASSERT_TRUE(WaitIdle());
  }

  YpServer yp;
};

// The last refresh was 10 s ago and the spacing is 30 s, which leaves the 20 seconds in the text.
// A refused refresh starts no thread, leaves nothing pending and sends no request.
TEST_F(RefreshThread, TooSoonShowsTheRemainingSecondsUnlessTheDebugValueDropsTheMinimum) {
  AddYellowPage(L"YP", Base(yp));
  app.lastRefreshTick = tick - 10000;
  dialog->OnRefresh();
  EXPECT_EQ(app.refreshThreadRunning, 0);
  EXPECT_EQ(app.refreshPending, 0);
  const auto shown = Balloons();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, L"Quorvel");
  EXPECT_EQ(shown[0].text, L"チャンネルリストの更新は30秒間に1回までです\n次の更新まで 20 秒");
  EXPECT_EQ(shown[0].flags, NIIF_WARNING | NIIF_NOSOUND);
  EXPECT_NE(dialog->notifications.lastBalloonTick, 0u);  // queued notifications wait for it
  EXPECT_EQ(yp.Log().Count(), 0u);

  // The same 10 s gap as above, but with either value the refresh goes through, hence two requests
  // in all.
  for (int extra : {508117236, 508117237}) {
    app.settings.extra = extra;
    app.lastRefreshTick = tick - 10000;
    RefreshOnce();
    EXPECT_EQ(app.refreshPending, 0) << extra;
  }
  EXPECT_EQ(yp.Log().Count(), 2u);
  EXPECT_EQ(app.refreshTotalCount, 2);
  // Nothing slept after the second refresh, so the tick it noted is still the current one.
  EXPECT_EQ(app.lastRefreshTick, tick.load());
}

// With a namespace the query begins with ns and host follows; without one host comes first. The
// space in "a b" travels as a plus sign. The page with an empty address is passed over, and the
// run still ends normally.
TEST_F(RefreshThread, RequestAddressesCarryTheEncodedNamespaceAndTheNode) {
  YpServer other;
  other.SetBody("");
  app.settings.networkBaseHost = L"localhost:7144";
  AddYellowPage(L"ns", Base(yp), L"a b");
  AddYellowPage(L"plain", Base(other));
  AddYellowPage(L"empty", "");
  RefreshOnce();
  ASSERT_EQ(yp.Log().Count(), 1u);
  EXPECT_EQ(yp.Log().Last().target, "/index.txt?ns=a+b&host=localhost:7144");
  ASSERT_EQ(other.Log().Count(), 1u);
  EXPECT_EQ(other.Log().Last().target, "/index.txt?host=localhost:7144");
  EXPECT_EQ(app.channelList.GetCount(), 2);  // the two real lines, merged
  // The run is over, so the state pane reads as stopped; the time pane has 12:00 from minuteOfDay,
  // 720 minutes after midnight.
  EXPECT_EQ(dialog->PaneText(2), L"\t停止");
  EXPECT_EQ(dialog->PaneText(1), L"\t12:00");
}

// The first cycle finds A and B good, C and D bad, so each group is told with a 2. The second
// cycle finds the same states and adds nothing, which is why the counts stay at one after two
// refreshes. The extra value lets the cycles follow each other without the 30 s spacing.
TEST_F(RefreshThread, SuccessAndFailureAreToldOncePerChangeOfState) {
  app.settings.extra = 508117236;
  YpServer second, failing;
  second.SetBody("");
  failing.SetOverride(qvl::testing::ScriptedReply{404});
  AddYellowPage(L"A", Base(yp));
  AddYellowPage(L"B", Base(second));
  AddYellowPage(L"C", Base(failing));
  std::string closed;
  {
    // The server ends with this block, which leaves an address where nothing listens: D fails to
    // connect, while C gets a reply with an error status.
    YpServer gone;
    closed = Base(gone);
  }
  AddYellowPage(L"D", closed);

  RefreshOnce();
  RefreshOnce();
  std::wstring log = dialog->notifications.GetLogText();
  EXPECT_EQ(Count(log, L"更新成功(2)"), 1) << qvl::text::ToUtf8(log);
  EXPECT_EQ(Count(log, L"更新失敗(2)"), 1);
  EXPECT_EQ(Count(log, L"◆C - 404 Not Found"), 1);
  EXPECT_EQ(Count(log, L"◆D - 接続失敗"), 1);
  EXPECT_EQ(Count(log, L"◆A "), 1);

  // C recovers: told once as a success; with the options off every cycle tells every YP.
  failing.SetOverride(std::nullopt);
  RefreshOnce();
  log = dialog->notifications.GetLogText();
  // The number counts all three pages that now succeed, but only C is listed, as A and B have not
  // changed. C then has two lines: its earlier failure and this success.
  EXPECT_EQ(Count(log, L"更新成功(3)"), 1);
  EXPECT_EQ(Count(log, L"◆C "), 2);
  EXPECT_EQ(Count(log, L"◆A "), 1);
  app.settings.notifyYpSuccess = 0;
  app.settings.notifyYpFail = 0;
  RefreshOnce();
  RefreshOnce();
  log = dialog->notifications.GetLogText();
  // One line from before, plus one from each of the two cycles run with the options off.
  EXPECT_EQ(Count(log, L"◆A "), 3);
  EXPECT_EQ(Count(log, L"◆D - 接続失敗"), 3);
}

TEST_F(RefreshThread, GzipRepliesShowBothSizes) {
  app.settings.extra = 508117236;
  const std::string body = YpIndex::GeneratedBody(67890);
  yp.SetBody(body);
  AddYellowPage(L"YP", Base(yp));
  RefreshOnce();
  // The expected compressed size comes from packing the same body again with the test's own
  // GzipData, so it has to match what the server sends.
  const std::wstring compressed = FormatThousands(static_cast<long long>(qvl::testing::GzipData(body).size()));
  const std::wstring plain = FormatThousands(static_cast<long long>(body.size()));
  std::wstring log = dialog->notifications.GetLogText();
  EXPECT_EQ(Count(log, L"◆YP (gzip) - " + plain + L"(" + compressed + L")bytes"), 1) << qvl::text::ToUtf8(log);

  // The page succeeded before, so with this option on the second success would not be told and
  // there would be no line to look for.
  app.settings.notifyYpSuccess = 0;
  app.settings.networkGlobalGzip = 0;
  RefreshOnce();
  log = dialog->notifications.GetLogText();
  EXPECT_EQ(Count(log, L"◆YP - " + plain + L"bytes"), 1);
}

// The automatic command's check is set beforehand to show that it is taken back when no page is
// enabled. Each of the two commands shows its own balloon, and neither starts a thread.
TEST_F(RefreshThread, NoEnabledYellowPage) {
  AddYellowPage(L"off", Base(yp));
  app.settings.yellowPages.SetEnabled(0, false);
  dialog->SetCommandState(kCmdAutoRefresh, true, true);
  dialog->OnRefresh();
  dialog->OnAutoRefresh();
  const auto shown = Balloons();
  ASSERT_EQ(shown.size(), 2u);
  for (const auto& b : shown) EXPECT_EQ(b.text, L"YPが設定されていません");
  EXPECT_FALSE(Checked(kCmdAutoRefresh));
  EXPECT_EQ(app.refreshThreadRunning, 0);
  EXPECT_EQ(yp.Log().Count(), 0u);
}

// 45 leads to no countdown: the thread ends by itself after one cycle. The check is cleared and
// the end is seen once WaitIdle has served the messages the thread posted.
TEST_F(RefreshThread, AutomaticRunWithAnIntervalOutsideTheMenuStopsAfterOneCycle) {
  app.settings.refreshAutoInterval = 45;
  AddYellowPage(L"YP", Base(yp));
  dialog->OnAutoRefresh();
  EXPECT_TRUE(Checked(kCmdAutoRefresh));
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(yp.Log().Count(), 1u);
  EXPECT_FALSE(Checked(kCmdAutoRefresh));
  EXPECT_TRUE(Enabled(kCmdAutoRefresh));
  EXPECT_TRUE(dialog->RefreshEndSeen());
}

TEST_F(RefreshThread, RefreshDuringTheCountdownRefreshesAtOnceAndTheRunGoesOn) {
  holdCountdown = true;
  app.settings.refreshAutoInterval = 1;
  AddYellowPage(L"YP", Base(yp));
  dialog->OnAutoRefresh();
  // The thread is now held in the first second of the countdown, so the pane still shows the full
  // minute and the first request is already logged.
  ASSERT_TRUE(WaitFor([&] { return inCountdown.load(); }));
  EXPECT_EQ(dialog->PaneText(2), L"\t01:00");
  EXPECT_EQ(yp.Log().Count(), 1u);
  tick += 31000;  // past the minimum spacing
  dialog->OnRefresh();
  EXPECT_EQ(app.refreshPending, 1);
  // The request count alone would be reached before the cycle ends, and inCountdown alone could
  // still be the first countdown. Together with the cleared pending flag they show that the second
  // cycle is over and the run counts down again.
  ASSERT_TRUE(WaitFor([&] { return yp.Log().Count() == 2 && inCountdown && app.refreshPending == 0; }));
  EXPECT_EQ(app.refreshThreadRunning, 1);  // still the automatic run

  // The automatic-refresh command again asks it to end.
  dialog->OnAutoRefresh();
  // The command stays greyed from the stop request until the thread has ended, and the check of
  // the count below shows that stopping adds no cycle.
  EXPECT_FALSE(Enabled(kCmdAutoRefresh));
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(yp.Log().Count(), 2u);
  EXPECT_TRUE(Enabled(kCmdAutoRefresh));
  EXPECT_EQ(app.refreshStopRequest, 0);
}

// The flags are set by hand to replay a moment that real threads would seldom hit. The stop
// request outlives the refused start, so the next thread meets it and ends at once, but still
// clears refreshPending. Left at 1, that flag would get in the way of the ordinary refresh at the
// end.
TEST_F(RefreshThread, ARequestWhileTheThreadEndsDoesNotBlockLaterOnes) {
  AddYellowPage(L"YP", Base(yp));
  app.refreshPending = 1;  // asked for while the last thread was ending
  app.refreshThreadRunning = 1;
  app.refreshStopRequest = 1;
  dialog->StartRefreshThread(false);  // refused: one runs
  app.refreshThreadRunning = 0;
  ASSERT_TRUE(dialog->StartRefreshThread(true));
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(app.refreshPending, 0);
  EXPECT_EQ(yp.Log().Count(), 0u);  // the stop request ended it before its cycle
  RefreshOnce();
  EXPECT_EQ(yp.Log().Count(), 1u);
}

// 25 s of the 30 s spacing have passed. Unlike OnRefresh, which refuses, a direct start waits out
// the other 5 s: 5000 / 500 gives the ten sleeps. The hook notes the pane before each sleep, so
// the first text is the full 00:05.
TEST_F(RefreshThread, SpacingWaitCountsDownThenRefreshes) {
  AddYellowPage(L"YP", Base(yp));
  app.lastRefreshTick = tick - 25000;
  std::vector<std::wstring> shown;
  app.sleepFunction = [&](int ms) {
    shown.push_back(app.GetStatusText(2));
    Sleep(ms);
  };
  ASSERT_TRUE(dialog->StartRefreshThread(true));
  ASSERT_TRUE(WaitIdle());
  // WaitIdle has joined the thread, so shown can be read here without a lock.
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), L"\t00:05");
  EXPECT_EQ(shown.size(), 10u);  // every 500 ms for five seconds
  EXPECT_EQ(yp.Log().Count(), 1u);
}

TEST_F(RefreshThread, StartUpRefreshAndTheObserveWindowsCommands) {
  AddYellowPage(L"YP", Base(yp));
  app.settings.refreshAutoStart = 1;
  // This interval ends the automatic run after one cycle, so the first window is idle when the
  // second one is built.
  app.settings.refreshAutoInterval = 45;
  dialog->OnInitDialog();
  EXPECT_TRUE(Checked(kCmdAutoRefreshAtStart));
  EXPECT_TRUE(Checked(kCmdAutoRefresh));
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Quorvel"));
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(yp.Log().Count(), 1u);

  // With the observe window on, the monitor owns the refresh: nothing starts, both are greyed.
  auto second = std::make_unique<CMainDlg>(app);
  qvl::ui::AppendMenuItems(*second->MainMenu(),
                           {{kCmdAutoRefresh, L"自動更新(&A)", true, true, true},
                            {kCmdAutoRefreshAtStart, L"起動時に自動更新", true, true, true}},
                           &second->commands);
  app.mainWindow = second->Handle();
  // The first window's monitor thread runs meanwhile.
  app.settings.SetValue(&qvl::settings::RecorderSettings::observeBaseEnable, 1);
  app.settings.SetValue(&qvl::settings::RecorderSettings::observeBaseBegin, 0);
  app.settings.SetValue(&qvl::settings::RecorderSettings::observeBaseEnd, 0);
  // 600 is 10:00, outside a window that both begins and ends at 0, so the title shows the monitor
  // waiting.
  minuteOfDay = 600;  // outside
  second->OnInitDialog();
  EXPECT_EQ(second->windowTitle(), QStringLiteral("監視待機中 - Quorvel"));
  auto* autoRefresh = qvl::ui::FindMenuAction(*second->MainMenu(), kCmdAutoRefresh);
  auto* atStart = qvl::ui::FindMenuAction(*second->MainMenu(), kCmdAutoRefreshAtStart);
  EXPECT_FALSE(autoRefresh->isEnabled());
  EXPECT_FALSE(autoRefresh->isChecked());
  EXPECT_FALSE(atStart->isEnabled());
  EXPECT_EQ(app.refreshThreadRunning, 0);
  second.reset();
  // The second window is gone, so the application has to be pointed at the one that still lives.
  app.mainWindow = dialog->Handle();
}

}  // namespace

namespace {

// release stays false here, so it is a request made by the close that frees the held second. The
// refresh and monitor threads have both ended by the time close() returns, and the single logged
// request is the cycle before the countdown.
TEST_F(RefreshThread, ClosingEndsTheCountingDownRefreshAndTheMonitor) {
  holdCountdown = true;
  app.settings.refreshAutoInterval = 10;
  AddYellowPage(L"YP", Base(yp));
  dialog->OnInitDialog();
  dialog->OnAutoRefresh();
  ASSERT_TRUE(WaitFor([&] { return inCountdown.load(); }));
  EXPECT_EQ(app.monitorRunning, 1);
  app.exitRequested = 1;
  EXPECT_TRUE(dialog->close());
  EXPECT_TRUE(dialog->Ended());
  EXPECT_EQ(app.refreshThreadRunning, 0);  // ended and joined by the close
  EXPECT_EQ(app.monitorRunning, 0);
  EXPECT_EQ(yp.Log().Count(), 1u);
}

}  // namespace

namespace {

// The channel state pass (with its sort) runs once a cycle, and once more only when an automatic
// start changed what it saw: the download it started here.
TEST_F(RefreshThread, AChannelADownloadFilterSelectsIsRecordedAfterTheRefresh) {
  const std::string id = "C4563F11FB63DAC1474E3D95570D570A";
  qvl::testing::StandInNode node;
  AddYellowPage(L"YP", Base(yp));
  int passes = 0;
  // The callback already in place is kept and called from the counter, so the rows are still set
  // as usual.
  const auto rows = app.setDownloadRows;
  app.setDownloadRows = [&](int n) {
    ++passes;
    if (rows) rows(n);
  };
  RefreshOnce();
  QCoreApplication::processEvents();
  EXPECT_EQ(passes, 1) << "no automatic start: one pass";
  ASSERT_TRUE(WaitFor([&] { return app.lastRefreshTick != 0; }));
  app.lastRefreshTick = 0;  // the next refresh at once

  qvl::testing::TempDir folder;
  const std::filesystem::path recordings = folder.path() / "録画" / "保存先";
  SetUpRecordedChannel(app, node, yp, recordings, id);
  passes = 0;
  RefreshOnce();
  QCoreApplication::processEvents();
  EXPECT_EQ(passes, 2) << "a download started: the pass again";
  ASSERT_EQ(app.downloadList.GetCount(), 1);
  EXPECT_TRUE(app.downloadList.GetDownloadStarted(0));
  const std::wstring wideId = qvl::text::FromUtf8(id);
  // Waits until the node has sent its half of the stream, the copy runs and the header has been
  // read, so that the stop below meets a recording in progress.
  ASSERT_TRUE(WaitFor([&] {
    std::wstring status;
    app.downloadList.GetStatusText(0, &status);
    return node.Stalled() > 0 && app.copyList.IsRunning(wideId) && status == L"ヘッダー読み込み完了";
  }));
  app.downloadList.SetStopRequested(0, true);
  app.stopCopy(wideId);
  // The files are looked at only after the workers are joined, when nothing writes to them.
  app.downloadWorker.JoinAll();
  std::size_t bytes = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(recordings)) {
    if (!e.is_regular_file()) continue;
    bytes += std::filesystem::file_size(e.path());
    EXPECT_NE(e.path().string().find("録画テスト"), std::string::npos) << e.path();
  }
  EXPECT_GT(bytes, 0u);
}

}  // namespace
