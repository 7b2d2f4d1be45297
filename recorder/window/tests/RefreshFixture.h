/*
 * Puts a main window on a CMainApp whose clock, sleeps and settings writer are replaced, so a
 * refresh run passes minutes of countdown in almost no real time. SetUp installs the hooks, then
 * builds the window and makes the two known to each other. A test sends the window a command, the
 * refresh thread calls back into Sleep, and the test's own thread serves Qt events in WaitFor or
 * WaitIdle until the state it wants is there. The atomics carry state between the threads, and
 * balloonLock guards the recorded balloons.
 */
#pragma once

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include <atomic>
#include <chrono>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/MenuTable.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/tests/QtTestApp.h"
#include "recorder/window/MainApp.h"
#include "recorder/window/MainDlg.h"
#include "recorder/window/WindowMessages.h"
#include "testing/qt/ServeEventsUntil.h"

// A main window over an application whose clock, local time and sleeps the test drives: a
// sleep moves the tick on; with holdCountdown a countdown second waits until the test lets the
// refresh thread go on (a refresh-now or stop request, or release).
class RefreshFixture : public ::testing::Test {
protected:
  struct Balloon {
    std::wstring title, text;
    int flags = 0;
    int timeout = 0;
  };

  void SetUp() override {
    QtTestApp();
    // A modal box would hold up the test's thread, so each request is answered with OK at once.
    qvl::ui::SetMessageBoxHook([](const qvl::ui::MessageBoxRequest&) { return qvl::ui::IDOK; });
    app.settings.boot = 2;
    app.tickFunction = [this] { return tick.load(); };
    app.localTimeFunction = [this] {
      std::tm t{};
      t.tm_hour = minuteOfDay / 60;
      t.tm_min = minuteOfDay % 60;
      return t;
    };
    app.sleepFunction = [this](int ms) { Sleep(ms); };
    app.saveSettings = [] { return true; };
    dialog = std::make_unique<CMainDlg>(app);
    app.mainWindow = dialog->Handle();
    app.notifications = &dialog->notifications;
    dialog->notifications.balloonSink = [this](const std::wstring& title, const std::wstring& text, int flags,
                                               int timeout) {
      std::lock_guard guard(balloonLock);
      if (!title.empty() || !text.empty()) balloons.push_back({title, text, flags, timeout});
    };
    qvl::ui::AppendMenuItems(*dialog->MainMenu(),
                             {{kCmdAutoRefresh, L"自動更新(&A)", false, true, true},
                              {kCmdAutoRefreshAtStart, L"起動時に自動更新", false, true, true},
                              {kCmdFirstRefreshNew, L"初回更新時も新着", false, true, true}},
                             &dialog->commands);
  }

  // release goes first, so that a held countdown lets its thread end while the window goes. The
  // hook is removed last and still answers a box shown on the way out.
  void TearDown() override {
    release = true;
    dialog.reset();
    qvl::ui::SetMessageBoxHook(nullptr);
  }

  // Just the 1000 ms countdown sleep can be held; the 500 ms spacing wait runs through. The tick
  // moves on after the hold, so it stands still during a held second unless the test moves it.
  void Sleep(int ms) {
    if (ms == 1000 && holdCountdown) {
      inCountdown = true;
      qvl::testing::WaitFor([this] { return release || app.refreshNowRequest || app.refreshStopRequest; });
      inCountdown = false;
    }
    tick += static_cast<std::uint64_t>(ms);
    std::this_thread::yield();
  }

  // Serves the window's events until done() holds, then what the threads posted before it held.
  template <class Done>
  bool WaitFor(Done done) {
    if (!qvl::testing::ServeEventsUntil(done)) return false;
    QCoreApplication::processEvents();
    return true;
  }
  // The flag can read 0 before the thread has returned, so the thread is joined, and what it
  // posted last is served after that.
  bool WaitIdle() {
    const bool idle = WaitFor([this] { return app.refreshThreadRunning == 0; });
    dialog->JoinRefreshThread();
    QCoreApplication::processEvents();
    return idle;
  }

  void AddYellowPage(const std::wstring& name, const std::string& url, const std::wstring& nameSpace = L"") {
    app.settings.yellowPages.Add(name, std::wstring(url.begin(), url.end()), nameSpace, true, false, false, 0,
                                 0xFFFFFF, false, false);
  }

  // Every queued notification, shown one after another.
  std::vector<Balloon> TakeQueued() {
    {
      // The lock is let go before the loop: a popped notification can come back through
      // balloonSink, which takes the same non-recursive mutex.
      std::lock_guard guard(balloonLock);
      balloons.clear();
    }
    while (dialog->notifications.GetCount() > 0) dialog->notifications.PopNotification();
    std::lock_guard guard(balloonLock);
    return balloons;
  }
  std::vector<Balloon> Balloons() {
    std::lock_guard guard(balloonLock);
    return balloons;
  }

  // Matches do not overlap: "aa" is found once in "aaa". part must not be empty, or the search
  // would stay on one spot.
  static int Count(const std::wstring& text, const std::wstring& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::wstring::npos; at = text.find(part, at + part.size())) ++n;
    return n;
  }

  bool Checked(int id) {
    QAction* action = qvl::ui::FindMenuAction(*dialog->MainMenu(), id);
    return action && action->isChecked();
  }
  bool Enabled(int id) {
    QAction* action = qvl::ui::FindMenuAction(*dialog->MainMenu(), id);
    return action && action->isEnabled();
  }

  CMainApp app;
  std::unique_ptr<CMainDlg> dialog;
  std::atomic<std::uint64_t> tick{10'000'000};
  std::atomic<int> minuteOfDay{12 * 60};
  std::atomic<bool> holdCountdown{false};
  std::atomic<bool> inCountdown{false};
  std::atomic<bool> release{false};
  std::mutex balloonLock;
  std::vector<Balloon> balloons;
};
