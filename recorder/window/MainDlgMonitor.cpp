// The monitor thread: queued notifications, the observe window, the title and the end
// conditions, every 500 ms for the whole life of the window.
#include <chrono>
#include <cwchar>

#include "platform/ui/PlainText.h"
#include "recorder/window/MainApp.h"
#include "recorder/window/MainDlg.h"
#include "recorder/window/WindowMessages.h"

using qvl::settings::RecorderSettings;

namespace {

constexpr int kMonitorInterval = 500;

// Splits the seconds into hours, minutes and seconds: 3725 gives 01:02:05. Negative values have to
// be cut to 0 by the caller.
std::wstring CountdownTitle(bool inside, long long seconds) {
  wchar_t title[96];
  std::swprintf(title, 96, inside ? L"監視実行中 (%02lld:%02lld:%02lld) - Quorvel" : L"監視終了 (%02lld:%02lld:%02lld) - Quorvel",
                seconds / 3600, seconds / 60 % 60, seconds % 60);
  return title;
}

}  // namespace

bool CMainDlg::InsideObserveWindow(const RecorderSettings& s, int minute) {
  // The filter tab sets the window on the window thread while the monitor reads it.
  const auto lock = s.LockValues();
  if (s.observeBaseAlways) return true;
  // Both ends are minutes since midnight and belong to the window. With begin 1320 and end 120,
  // the minutes 1380 and 60 are inside and 600 is outside.
  const int begin = s.observeBaseBegin, end = s.observeBaseEnd;
  // A window over midnight has its begin after its end.
  if (begin <= end) return begin <= minute && minute <= end;
  return minute >= begin || minute <= end;
}

CMainDlg::MonitorState CMainDlg::NewMonitorState() const {
  MonitorState state;
  state.reference = state.previous = app_.TickCount();
  return state;
}

void CMainDlg::SetTitleFromWorker(MonitorState& state, const std::wstring& title) {
  // The monitor passes twice a second; comparing with the last title keeps it from posting the
  // same text each time. The widget itself is touched on the window thread, through PostCall.
  if (title == state.title) return;
  state.title = title;
  Handle().PostCall([this, title] { setWindowTitle(qvl::ui::ToQString(title)); });
}

void CMainDlg::MonitorPass(MonitorState& state) {
  CMainApp& app = app_;
  const RecorderSettings& s = app.settings;
  const std::uint64_t now = app.TickCount();
  auto restart = [&] { state.reference = state.previous = now; };
  // The close sequence owns the title from its start; an end action under way pauses the rest.
  if (app.closing || app.shutdownRequested) return restart();

  // Setting the lowest bit keeps the tick from being 0 when its lower 32 bits are; 1000 becomes
  // 1001.
  notifications.Pace(static_cast<std::uint32_t>(now) | 1u, static_cast<std::uint32_t>(app.BalloonTime()));

  if (!s.Value(&RecorderSettings::observeBaseEnable)) return restart();

  const std::tm local = app.LocalTime();
  const int minute = local.tm_hour * 60 + local.tm_min;
  const bool inside = InsideObserveWindow(s, minute);
  if (!inside) {
    // The stop request is part of the test, so a running refresh is asked to stop once and not on
    // each pass until it ends.
    if (app.refreshThreadRunning && !app.refreshStopRequest) {
      if (app.observeState == 1) app.observeState = 2;
      app.refreshStopRequest = 1;
      SetTitleFromWorker(state, app.observeState == 2 ? L"監視終了 - Quorvel" : L"監視待機中 - Quorvel");
      restart();
    }
  } else {
    if (!app.refreshThreadRunning && !app.closing) {
      app.observeState = 1;
      SetTitleFromWorker(state, L"監視実行中 - Quorvel");
      restart();
      StartRefreshThread(false);
    }
    if (s.Value(&RecorderSettings::shutdownFinalizeEnable)) {
      const int end = s.Value(&RecorderSettings::observeBaseEnd);
      // The end minute lasts for about 120 passes. endReported lets the first one post the message
      // and is reset when the minute has gone by.
      if (!state.endReported && !s.Value(&RecorderSettings::observeBaseAlways) && minute == end) {
        state.endReported = true;
        Handle().PostApp(kMsgMonitorEnd);
      } else if (state.endReported && minute != end) {
        state.endReported = false;
      }
    }
  }

  if (s.Value(&RecorderSettings::shutdownInactiveEnable) && app.observeState != 0) {
    const long long limit = s.Value(inside ? &RecorderSettings::shutdownInactiveExecute
                                           : &RecorderSettings::shutdownInactiveExpire);  // minutes
    // previous is the time of an earlier pass and stands still while downloads run, so the
    // countdown then shows its full length. With a limit of 10 minutes and 125000 ms elapsed, 475
    // seconds remain, shown as 00:07:55.
    const std::uint64_t elapsed = state.previous - state.reference;
    const long long remaining = limit * 60 - static_cast<long long>(elapsed / 1000);
    SetTitleFromWorker(state, CountdownTitle(inside, remaining < 0 ? 0 : remaining));
    if (static_cast<long long>(elapsed) >= limit * 60000) {
      restart();
      Handle().PostApp(kMsgMonitorEnd);
    }
    // The countdown runs only while nothing records, and starts again whenever that changes.
    const bool downloading = app.downloadList.GetDownloadCount() > 0;
    // downloadsSeen remembers whether the last pass saw a recording. Its start and its end each
    // restart the countdown; between them neither time moves.
    if (!state.downloadsSeen) {
      state.previous = now;
      if (downloading) {
        restart();
        state.downloadsSeen = true;
      }
    } else if (!downloading) {
      restart();
      state.downloadsSeen = false;
    }
    return;
  }
  SetTitleFromWorker(state, inside                   ? L"監視実行中 - Quorvel"
                            : app.observeState == 2 ? L"監視終了 - Quorvel"
                                                    : L"監視待機中 - Quorvel");
  restart();
}

void CMainDlg::MonitorLoop() {
  MonitorState state = NewMonitorState();
  // The title the window starts with.
  state.title = app_.settings.Value(&RecorderSettings::observeBaseEnable) ? L"監視待機中 - Quorvel" : L"Quorvel";
  while (app_.monitorRunning) {
    MonitorPass(state);
    std::unique_lock lock(monitorLock_);
    // StopMonitor's wake ends the wait early, so closing need not sit out the interval.
    monitorWake_.wait_for(lock, std::chrono::milliseconds(kMonitorInterval), [this] { return !app_.monitorRunning; });
  }
}

void CMainDlg::StartMonitor() {
  if (monitorThread_.joinable()) return;
  // Set before the thread starts, or the loop could find 0 and end at once.
  app_.monitorRunning = 1;
  monitorThread_ = std::thread([this] { MonitorLoop(); });
}

void CMainDlg::StopMonitor() {
  {
    // The flag changes under the lock the loop waits with; otherwise the wake could fall between
    // its test and its wait and be missed. The lock is released before join, since the loop needs
    // it to finish.
    std::lock_guard lock(monitorLock_);
    app_.monitorRunning = 0;
  }
  monitorWake_.notify_all();
  if (monitorThread_.joinable()) monitorThread_.join();
}
