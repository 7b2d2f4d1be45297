/*
 * Drives a CMainDlg built on a CMainApp through starting, posted messages, closing and the
 * countdown before an end action. The fixture swaps out what would block or reach outside: message
 * boxes are logged and answered from a field, waits only yield, and saving only counts. A test
 * sets fields on the app, builds the dialog, registers its handle as app.mainWindow where the test
 * needs it, then calls close() or serves posted messages with processEvents(). Some tests run a
 * second thread against close(), because close has to serve messages while it waits for work to
 * end.
 */
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/file/PathText.h"
#include "platform/text/Utf8.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/tests/QtTestApp.h"
#include "recorder/window/MainApp.h"
#include "recorder/settings/OptionValues.h"
#include "recorder/window/MainDlg.h"
#include "recorder/window/ShutDownDlg.h"
#include "recorder/window/WindowMessages.h"
#include "testing/main/WaitFor.h"
#include "testing/media/FlvFixture.h"
#include "testing/peercast/StandInNode.h"

namespace {

class MainDlgTest : public ::testing::Test {
protected:
  void SetUp() override {
    QtTestApp();
    // The hook reads the answer when a box is asked for, not when it is installed, so a test may
    // change it at any point before the close.
    qvl::ui::SetMessageBoxHook([this](const qvl::ui::MessageBoxRequest& r) {
      asked.push_back(r.text);
      return answer;
    });
    // A value of 1 would bring up the first-start question, which would spoil the tests that
    // expect no box.
    app.settings.boot = 2;
    app.settings.mainTabs = MainTabTable::Defaults();  // as the display file's reader leaves it
    // The requested time is ignored, so waits cost almost nothing here; tests that depend on
    // another thread's progress install their own function.
    app.sleepFunction = [](int) { std::this_thread::yield(); };
    app.saveSettings = [this] {
      ++saves;
      return true;
    };
  }
  // The hook captures this fixture, so it must be gone before the fixture is destroyed.
  void TearDown() override { qvl::ui::SetMessageBoxHook(nullptr); }

  // The id matters most: stop requests and progress reports find their list item by it.
  CChannelList::Texts Texts(const std::wstring& id) {
    CChannelList::Texts texts;
    texts[CChannelList::kTextName] = L"ch";
    texts[CChannelList::kTextId] = id;
    return texts;
  }

  CMainApp app;
  std::vector<std::wstring> asked;
  int answer = qvl::ui::IDYES;
  int saves = 0;
};


// An exit request closes whatever the tray settings say. Without one, minimize decides whether the
// window stays, and tray then chooses hiding over minimizing: false, true, true gives Hide, while
// tray without minimize still gives Close.
TEST(TrayRule, CloseButtonTable) {
  using R = CMainDlg::CloseRule;
  struct Case {
    bool exit, minimize, tray;
    R rule;
  } cases[] = {{false, false, false, R::Close}, {false, false, true, R::Close}, {false, true, false, R::Minimize},
               {false, true, true, R::Hide},    {true, true, true, R::Close},   {true, true, false, R::Close}};
  for (const auto& c : cases) EXPECT_EQ(CMainDlg::TrayCloseRule(c.exit, c.minimize, c.tray), c.rule);
}

TEST_F(MainDlgTest, StatusAndRowMessagesOutOfRangeAreIgnored) {
  CMainDlg dialog(app);
  app.mainWindow = dialog.Handle();
  dialog.OnInitDialog();
  EXPECT_EQ(dialog.PaneText(2), L"\t停止");
  // Setting the text only stores it; the pane takes it over when a kMsgStatusText with its index
  // is served. That is why pane 0 is still empty after the first round of events.
  app.SetStatusText(0, L"接続情報取得中");
  app.SetStatusText(2, L"\t更新中");
  // Index 3 and row -1 lie outside the valid ranges on either side, and must change no pane and
  // count no redraw.
  dialog.Handle().PostApp(kMsgStatusText, 3);
  dialog.Handle().PostApp(kMsgDownloadRow, -1);
  QCoreApplication::processEvents();
  EXPECT_EQ(dialog.PaneText(0), L"");
  EXPECT_EQ(dialog.PaneText(2), L"\t停止");
  EXPECT_EQ(dialog.rowRedraws, 0);
  dialog.Handle().PostApp(kMsgStatusText, 0);
  dialog.Handle().PostApp(kMsgDownloadRow, 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(dialog.PaneText(0), L"接続情報取得中");
  EXPECT_EQ(dialog.rowRedraws, 1);
  EXPECT_TRUE(asked.empty());  // not the first start
}

TEST_F(MainDlgTest, FirstStartMessageOnlyWhenTheCounterIsOne) {
  int options = 0;
  {
    app.settings.boot = 1;
    CMainDlg dialog(app);
    // The counter is never below zero after the increment, so this counts the call and answers
    // like a cancelled dialog.
    dialog.runOptionsDialog = [&](qvl::settings::OptionValues&) { return ++options < 0; };
    dialog.OnInitDialog();
  }
  ASSERT_EQ(asked.size(), 1u);
  // The expected text is 25 characters long, so only the start of the message is pinned and the
  // rest may change.
  EXPECT_EQ(asked[0].substr(0, 25), L"PeerCast実行ファイルパスを設定してください");
  EXPECT_EQ(options, 1);
  {
    app.settings.boot = 2;
    CMainDlg dialog(app);
    dialog.runOptionsDialog = [&](qvl::settings::OptionValues&) { return ++options < 0; };
    dialog.OnInitDialog();
  }
  {
    // A counter of 1 is not enough by itself: with the PeerCast path already set there is nothing
    // to ask for, and the total stays at one.
    app.settings.boot = 1;
    app.settings.peercastBasePath = L"/opt/peercast/peercast";
    CMainDlg dialog(app);
    dialog.OnInitDialog();
  }
  EXPECT_EQ(asked.size(), 1u);
}

TEST_F(MainDlgTest, ClosingWithNothingRunningAsksNothingAndSaves) {
  CMainDlg dialog(app);
  app.mainWindow = dialog.Handle();
  dialog.OnInitDialog();
  dialog.show();
  EXPECT_TRUE(dialog.close());
  EXPECT_TRUE(dialog.Ended());
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(app.closing, 1);
  // After the close the setting holds all nine tabs in their default order, as no tab was moved.
  EXPECT_EQ(app.settings.tabMainOrder, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(MainDlgTest, RefusedCloseLeavesEverythingRunning) {
  CMainDlg dialog(app);
  app.downloadList.AddItem(CChannelList::CItem(L"YP", L"", false, 0, 0, Texts(L"AAAA")));
  // The count, not the list item, stands for a running recording here; no worker exists, so only
  // the question can hold up the close.
  app.downloadList.IncrementDownloadCount();
  ASSERT_GT(app.downloadList.GetDownloadCount(), 0);
  answer = qvl::ui::IDNO;
  app.exitRequested = 1;
  EXPECT_FALSE(dialog.close());
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_EQ(app.closing, 0);
  // A refusal also withdraws the exit request, so it does not carry over to a later close.
  EXPECT_EQ(app.exitRequested, 0);
  EXPECT_EQ(saves, 0);
}

TEST_F(MainDlgTest, CloseDuringARefreshWaitsForItsEndMessage) {
  // Each of the close's bounded waits lasts until the thread has said it ended, however late
  // the thread runs: only a close that gave up before its end message misses it.
  std::atomic<bool> posted{false};
  app.sleepFunction = [&](int) { qvl::testing::WaitFor([&] { return posted.load(); }); };
  CMainDlg dialog(app);
  app.mainWindow = dialog.Handle();
  app.refreshThreadRunning = 1;
  std::atomic<bool> sawStop{false};
  const auto handle = dialog.Handle();
  std::thread refresh([&] {
    // A refresh thread: ends at its next check of the stop request, then says so.
    qvl::testing::WaitFor([&] { return app.refreshStopRequest != 0; });
    // Read again after the wait, because WaitFor can also return without its condition having come
    // true.
    sawStop = app.refreshStopRequest != 0;
    handle.PostApp(kMsgRefreshEnded);
    // Set only after posting, so the sleep function cannot return before the end message is in the
    // queue.
    posted = true;
  });
  EXPECT_TRUE(dialog.close());
  refresh.join();
  EXPECT_TRUE(sawStop);
  EXPECT_TRUE(dialog.RefreshEndSeen());  // the wait ended on the thread's own message
  EXPECT_TRUE(dialog.Ended());
}

TEST_F(MainDlgTest, TrayCloseHidesInsteadOfClosing) {
  app.settings.tasktrayMinimize = true;
  app.settings.tasktrayClose = true;
  CMainDlg dialog(app);
  dialog.show();
  EXPECT_FALSE(dialog.close());
  EXPECT_TRUE(dialog.isHidden());
  EXPECT_FALSE(dialog.Ended());
  dialog.Handle().PostApp(kMsgShowInstance);
  QCoreApplication::processEvents();
  EXPECT_FALSE(dialog.isHidden());
  EXPECT_FALSE(dialog.startHidden);
}

TEST_F(MainDlgTest, CloseAsksRecordingsToStopAndServesThemUntilTheyDo) {
  CMainDlg dialog(app);
  app.mainWindow = dialog.Handle();
  for (const wchar_t* id : {L"AAAA", L"BBBB"}) {
    app.downloadList.AddItem(CChannelList::CItem(L"YP", L"", false, 0, 0, Texts(id)));
    app.downloadList.IncrementDownloadCount();
  }
  std::vector<std::wstring> stoppedCopies;
  int closedAll = 0;
  app.stopCopy = [&](const std::wstring& id) { stoppedCopies.push_back(id); };
  app.closeAllCopies = [&] { ++closedAll; };
  app.shutdownRequested = 1;  // an end action under way: no question
  // A real pause lets the worker thread get on while close() polls.
  app.sleepFunction = [](int) { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
  std::thread worker([&] {
    // Two recordings that end once asked to, reporting as they go.
    int left = 2;
    qvl::testing::WaitFor([&] {
      for (const wchar_t* id : {L"AAAA", L"BBBB"}) {
        // Taking the request back makes each one count once, so left goes from 2 to 1 to 0 as the
        // two ids are served.
        if (app.downloadList.IsStopRequestedById(id) && app.downloadList.SetStopRequestedById(id, false)) {
          app.ReportDownloadProgress(id, L"停止", 0, nullptr);
          app.downloadList.DecrementDownloadCount();
          --left;
        }
      }
      return left == 0;
    });
  });
  EXPECT_TRUE(dialog.close());
  worker.join();
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(app.downloadList.GetDownloadCount(), 0);
  // A lower bound, since close() may ask for the same copy again while it waits.
  EXPECT_GE(stoppedCopies.size(), 2u);
  EXPECT_EQ(closedAll, 1);
}

TEST_F(MainDlgTest, CloseStopsARunningRecordingAndJoinsItsWorker) {
  const auto flv = qvl::testing::MakeFlv();
  ASSERT_FALSE(flv.empty());
  const std::wstring id = L"C4563F11FB63DAC1474E3D95570D570A";
  qvl::testing::StandInNode node;
  qvl::testing::StandInNode::Channel channel;
  channel.stream = qvl::testing::ReadFileBytes(flv);
  channel.stallAfter = channel.stream.size() / 2;  // a live stream: it runs until stopped
  node.AddChannel(qvl::text::ToUtf8(id), channel);
  // The process id keeps parallel runs apart, and removing the folder first clears what a broken
  // run left, so the file count below is exact.
  const auto folder = std::filesystem::temp_directory_path() / ("qvl-window-rec-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  app.settings.networkBaseHost = qvl::text::FromUtf8(node.HostPort());
  app.settings.downloadBasePath = qvl::file::FromPath(folder) + L"/";
  auto texts = Texts(id);
  texts[CChannelList::kTextType] = L"FLV";
  app.downloadList.AddItem(CChannelList::CItem(L"YP", L"", false, 0, 0, texts));

  CMainDlg dialog(app);
  app.mainWindow = dialog.Handle();
  ASSERT_TRUE(app.downloadWorker.StartDownload(0));
  // Waits for the node to stall, the copy to run and the header to be read, so that the close
  // meets a recording in mid-stream and not one still starting.
  auto recording = [&] {
    std::wstring status;
    app.downloadList.GetStatusText(0, &status);
    return node.Stalled() > 0 && app.copyList.IsRunning(id) && status == L"ヘッダー読み込み完了";
  };
  ASSERT_TRUE(qvl::testing::WaitFor(recording));

  app.shutdownRequested = 1;  // an end action under way: no question
  EXPECT_TRUE(dialog.close());
  // The close path stopped the copy and joined its worker: nothing records any more.
  EXPECT_EQ(app.copyList.GetCount(), 0);
  EXPECT_EQ(app.downloadList.GetDownloadCount(), 0);
  EXPECT_EQ(app.downloadList.GetActiveCount(), 0);
  EXPECT_FALSE(app.downloadList.GetDownloadStarted(0));
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
    if (e.is_regular_file()) files.push_back(e.path());
  // What arrived before the stop is kept: one file, and not an empty one.
  ASSERT_EQ(files.size(), 1u);
  EXPECT_GT(std::filesystem::file_size(files.front()), 0u);
  std::filesystem::remove_all(folder);
}

// The text shows minutes and seconds, so 61 becomes 01:01. Tick() is called directly instead of
// waiting for a timer: from 2 seconds the first call leaves 00:01 and still counts, the second
// reaches zero and accepts the dialog.
TEST(ShutDownDlg, CountsDownAndRunsAtZero) {
  QtTestApp();
  EXPECT_EQ(CShutDownDlg::CountdownText(0, 120), L"シャットダウン [スタンバイ] 待機中 (02:00)");
  EXPECT_EQ(CShutDownDlg::CountdownText(1, 61), L"シャットダウン [休止状態] 待機中 (01:01)");
  EXPECT_EQ(CShutDownDlg::CountdownText(2, 5), L"シャットダウン [電源オフ] 待機中 (00:05)");
  EXPECT_EQ(CShutDownDlg::CountdownText(3, 0), L"シャットダウン [プログラム終了] 待機中 (00:00)");
  CShutDownDlg countdown(2, 2);
  countdown.Tick();
  EXPECT_EQ(countdown.ResultCode(), CShutDownDlg::kCounting);
  EXPECT_EQ(countdown.CountdownText(), L"シャットダウン [電源オフ] 待機中 (00:01)");
  countdown.Tick();
  EXPECT_EQ(countdown.ResultCode(), CShutDownDlg::kRun);
  EXPECT_EQ(countdown.result(), QDialog::Accepted);
}

TEST_F(MainDlgTest, EndConditionWithCountdownCancelledGoesOnRunning) {
  app.settings.shutdownWaitEnable = true;
  app.settings.shutdownWaitTime = 2;
  app.settings.shutdownOperationType = 0;
  CMainDlg dialog(app);
  int seen = -1;
  // The wait time is set in minutes but handed over in seconds, so 2 arrives as 120. Returning
  // false is the cancel, after which neither the request flag nor the window may have changed.
  dialog.runCountdown = [&](int, int seconds) {
    seen = seconds;
    return false;
  };
  dialog.Handle().PostApp(kMsgMonitorEnd);
  QCoreApplication::processEvents();
  EXPECT_EQ(seen, 120);
  EXPECT_EQ(app.shutdownRequested, 0);
  EXPECT_FALSE(dialog.Ended());
  // The same message a second time must work after a cancel; accepted, it sets the request and
  // ends the window while the events are served.
  dialog.runCountdown = [](int, int) { return true; };
  dialog.Handle().PostApp(kMsgMonitorEnd);
  QCoreApplication::processEvents();
  EXPECT_EQ(app.shutdownRequested, 1);
  EXPECT_TRUE(dialog.Ended());
}

}  // namespace
