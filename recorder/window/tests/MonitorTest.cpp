// The monitor's passes: notifications, the observe window, titles and the end conditions.
#include "recorder/settings/RecorderSettings.h"
#include "recorder/window/NotificationCenter.h"
#include "recorder/window/tests/RefreshFixture.h"

namespace {

// Drives the monitor by hand on a simulated clock: each test sets the observe settings, then calls
// PassAt for every pass. End-of-run countdowns are recorded and answered as cancelled, so a test
// can reach an end condition repeatedly without the dialog closing.
class Monitor : public RefreshFixture {
protected:
  void SetUp() override {
    RefreshFixture::SetUp();
    holdCountdown = true;  // a looping refresh waits in its countdown until it is stopped
    auto& s = app.settings;
    s.observeBaseEnable = 1;
    s.shutdownFinalizeEnable = 0;
    s.shutdownInactiveEnable = 0;
    s.shutdownWaitEnable = 1;
    dialog->runCountdown = [this](int, int seconds) {
      countdowns.push_back(seconds);
      return false;  // cancelled: the program goes on
    };
    state = dialog->NewMonitorState();
  }

  // The tick count measures elapsed time and the minute decides the observe window; they move
  // independently, so hundreds of passes can run within one minute of the day. The tick advances
  // before the pass, and messages posted by the pass are handled before this returns.
  void PassAt(int minute, std::uint64_t advanceMs = 500) {
    tick += advanceMs;
    minuteOfDay = minute;
    dialog->MonitorPass(state);
    QCoreApplication::processEvents();
  }
  std::wstring Title() const { return dialog->windowTitle().toStdWString(); }

  // One state object serves all passes of a test, since timers and marks must carry over from pass
  // to pass.
  CMainDlg::MonitorState state;
  std::vector<int> countdowns;
};

// Times are minutes of the day. When begin is later than end the window spans midnight: 23:00 to
// 01:00 contains 1410 and 30 but not 61 or 1379. Equal ends leave a window of that single minute,
// and the always flag overrides both ends.
TEST(ObserveWindow, BothEndsIncludedAndOverMidnight) {
  qvl::settings::RecorderSettings s;
  struct Case {
    int begin, end;
    bool always;
    int minute;
    bool inside;
  } cases[] = {{23 * 60, 60, false, 23 * 60 + 30, true}, {23 * 60, 60, false, 30, true}, {23 * 60, 60, false, 61, false},
               {23 * 60, 60, false, 23 * 60 - 1, false}, {600, 600, false, 600, true},   {600, 600, false, 599, false},
               {600, 600, false, 601, false},            {100, 200, false, 100, true},   {100, 200, false, 200, true},
               {100, 200, false, 201, false},            {0, 0, true, 700, true}};
  for (const auto& c : cases) {
    s.observeBaseBegin = c.begin;
    s.observeBaseEnd = c.end;
    s.observeBaseAlways = c.always;
    EXPECT_EQ(CMainDlg::InsideObserveWindow(s, c.minute), c.inside) << c.begin << ".." << c.end << " at " << c.minute;
  }
}

// observeState goes from 0 before the first window to 1 inside it and 2 after it, and back to 1
// the next evening. Crossing midnight at minute 30 must neither stop nor restart the refresh.
TEST_F(Monitor, WindowOverMidnightStartsAndStopsTheRefresh) {
  app.settings.observeBaseBegin = 23 * 60;
  app.settings.observeBaseEnd = 60;
  PassAt(22 * 60);
  EXPECT_EQ(app.refreshThreadRunning, 0);
  EXPECT_EQ(app.observeState, 0);

  PassAt(23 * 60 + 30);
  EXPECT_EQ(app.refreshThreadRunning, 1);
  EXPECT_EQ(app.observeState, 1);
  EXPECT_EQ(Title(), L"監視実行中 - Quorvel");
  // Waits until the refresh thread sits in its countdown, so the stop further down meets it at a
  // known point.
  ASSERT_TRUE(WaitFor([&] { return inCountdown.load(); }));

  PassAt(30);
  EXPECT_EQ(app.refreshThreadRunning, 1);
  EXPECT_EQ(app.refreshStopRequest, 0);

  PassAt(61);
  EXPECT_EQ(app.observeState, 2);
  EXPECT_EQ(Title(), L"監視終了 - Quorvel");
  ASSERT_TRUE(WaitIdle());
  PassAt(62);
  EXPECT_EQ(Title(), L"監視終了 - Quorvel");
  EXPECT_EQ(app.refreshThreadRunning, 0);

  // The next evening the window starts again.
  PassAt(23 * 60 + 1);
  EXPECT_EQ(app.observeState, 1);
  EXPECT_EQ(app.refreshThreadRunning, 1);
}

// The end is reported at the end minute itself, although that minute still counts as inside the
// window. Many passes fall within one minute, so a mark limits the report to one; the recorded 120
// is the length in seconds handed to the countdown.
TEST_F(Monitor, EndOfTheWindowIsReportedOncePerEndMinuteAndNeverWithAlways) {
  app.settings.shutdownFinalizeEnable = 1;
  app.settings.observeBaseBegin = 600;
  app.settings.observeBaseEnd = 601;
  PassAt(600);
  EXPECT_TRUE(countdowns.empty());
  PassAt(601);
  PassAt(601);
  PassAt(601);
  EXPECT_EQ(countdowns, (std::vector<int>{120}));
  PassAt(600);  // the mark clears once the minute differs
  PassAt(601);
  EXPECT_EQ(countdowns.size(), 2u);

  app.settings.observeBaseAlways = 1;
  PassAt(600);
  PassAt(601);
  EXPECT_EQ(countdowns.size(), 2u);
}

// Two limits apply: 300 minutes while the window is open, shown as 05:00:00, and 5 minutes once it
// has closed. A running recording holds the inactivity time at its full length, so two hours of
// passes bring no end.
TEST_F(Monitor, InactivityExpiresCountingFromTheEndOfTheLastRecording) {
  auto& s = app.settings;
  s.observeBaseBegin = 0;
  s.observeBaseEnd = 60;
  s.shutdownInactiveEnable = 1;
  s.shutdownInactiveExecute = 300;
  s.shutdownInactiveExpire = 5;
  PassAt(30);
  EXPECT_EQ(Title(), L"監視実行中 (05:00:00) - Quorvel");
  app.downloadList.IncrementDownloadCount();  // a recording starts
  PassAt(31);

  // The window ends at 01:00 while the recording goes on until 03:00: no end yet.
  PassAt(61, 60 * 60 * 1000);
  EXPECT_EQ(app.observeState, 2);
  ASSERT_TRUE(WaitIdle());
  for (int second = 0; second < 2 * 3600; second += 30) PassAt(120, 30000);
  EXPECT_TRUE(countdowns.empty());
  EXPECT_EQ(Title(), L"監視終了 (00:05:00) - Quorvel");

  app.downloadList.DecrementDownloadCount();  // 03:00: the recording ends
  PassAt(180);
  int passes = 0;
  // The bound of 2000 makes a missed end fail the count below instead of looping forever.
  while (countdowns.empty() && passes < 2000) {
    PassAt(180);
    ++passes;
  }
  // Five minutes of 500 ms passes after the recording's end, plus the pass that notices.
  EXPECT_EQ(passes, 601);
  EXPECT_EQ(countdowns, (std::vector<int>{120}));

  // Cancelled: the countdown starts again from its full length.
  PassAt(180);
  EXPECT_EQ(Title(), L"監視終了 (00:05:00) - Quorvel");
  for (int i = 0; i < 599; ++i) PassAt(180);
  EXPECT_EQ(countdowns.size(), 1u);
  PassAt(180);
  PassAt(180);
  EXPECT_EQ(countdowns.size(), 2u);
}

// Minute 600 lies inside the window and a notification is queued, so a normal pass would start the
// refresh and show the balloon. With shutdownRequested set, neither happens and the entry stays
// queued.
TEST_F(Monitor, WhileAnEndActionRunsThePassDoesNothing) {
  app.settings.observeBaseBegin = 0;
  app.settings.observeBaseEnd = 1439;
  app.shutdownRequested = 1;
  dialog->notifications.Add(L"t", L"x", NIIF_INFO, 10000, L"");
  PassAt(600);
  EXPECT_EQ(app.refreshThreadRunning, 0);
  EXPECT_EQ(dialog->notifications.GetCount(), 1u);
  app.shutdownRequested = 0;
}

// A balloon holds its place for 10000 ms. The second entry still waits at 9000 and appears at
// exactly 10000; after another 10000 with an empty queue the balloon is removed.
TEST_F(Monitor, QueuedNotificationsShowOneAfterAnother) {
  app.settings.observeBaseEnable = 0;
  dialog->notifications.Add(L"one", L"1", NIIF_INFO, 10000, L"");
  dialog->notifications.Add(L"two", L"2", NIIF_INFO, 10000, L"");
  PassAt(0);
  ASSERT_EQ(Balloons().size(), 1u);
  EXPECT_EQ(Balloons()[0].title, L"one - Quorvel");
  PassAt(0, 9000);
  EXPECT_EQ(Balloons().size(), 1u);
  PassAt(0, 1000);
  ASSERT_EQ(Balloons().size(), 2u);
  EXPECT_EQ(Balloons()[1].title, L"two - Quorvel");
  PassAt(0, 10000);
  EXPECT_EQ(dialog->notifications.lastBalloonTick, 0u);  // taken away after its time
  EXPECT_EQ(Title(), L"Quorvel");                        // without the observe window the title stays
}

}  // namespace

namespace {

// The tray settings make an ordinary close only hide the window, yet the end message must really
// end the dialog. Waiting is switched off because the fixture answers every countdown with a
// cancel, which would keep the program running.
TEST_F(Monitor, EndActionClosesEvenWhenTheCloseButtonOnlyHides) {
  app.settings.tasktrayMinimize = 1;
  app.settings.tasktrayClose = 1;
  app.settings.shutdownWaitEnable = 0;
  dialog->Handle().PostApp(kMsgMonitorEnd);
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialog->Ended());
  EXPECT_EQ(app.shutdownRequested, 1);
  EXPECT_EQ(app.settings.shutdownRequested, 1);  // observe.base enable is saved off
  app.shutdownRequested = 0;
}

}  // namespace
