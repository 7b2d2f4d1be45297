#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/ui/WindowHandle.h"
#include "recorder/channels/ChannelList.h"
#include "recorder/channels/ChannelViewSet.h"
#include "recorder/recording/DownloadWorker.h"
#include "recorder/recording/RecordingHost.h"
#include "recorder/recording/WMVCopyList.h"
#include "recorder/settings/RecorderSettings.h"
#include "recorder/settings/StoreRecordingSettings.h"
#include "recorder/channels/RelayedChannel.h"

class CNotificationCenter;

// The recorder's application object: the shared lists, the run state, the status texts, the
// services the recording workers call and the control of the local PeerCast node. Workers
// reach the main window only through mainWindow (empty before and after it exists).
class CMainApp : public qvl::recording::RecordingHost {
public:
  enum AdminKind { kAdminConnect = 0, kAdminBump = 1, kAdminKeep = 2, kAdminStop = 3 };

  // Without a store the application keeps one of its own (tests).
  CMainApp();
  explicit CMainApp(qvl::settings::RecorderSettings& store);
  ~CMainApp() override;

private:
  std::unique_ptr<qvl::settings::RecorderSettings> ownStore_;

public:
  // Every setting, held by whoever loaded it; it outlives the application object.
  qvl::settings::RecorderSettings& settings;
  std::filesystem::path programFolder;
  // Beside the executable: relative program paths (the node, the built-in player) resolve here,
  // which differs from programFolder when the settings live in the XDG folder.
  std::filesystem::path resourceFolder;
  CChannelList channelList;
  CChannelList downloadList;

  // Run state: one writer at a time, read by every thread.
  std::atomic<int> closing{0};
  std::atomic<int> dialogOpen{0};
  std::atomic<int> monitorRunning{0};
  std::atomic<int> shutdownRequested{0};
  std::atomic<int> exitRequested{0};
  std::atomic<int> refreshThreadRunning{0};
  std::atomic<int> refreshStopRequest{0};

  qvl::ui::WindowHandle mainWindow;

  // ---- main tabs ----
  // The seven tab views and the two sub-tab strips over channelList.
  ChannelViewSet views;
  // Selected sub-tab of the YP strip and of the filter strip; 0 = all.
  std::atomic<int> channelSubTab{0};
  std::atomic<int> favoriteSubTab{0};
  CNotificationCenter* notifications = nullptr;

  // Saves the settings files; set by whoever loaded them. True when all were written.
  std::function<bool()> saveSettings;
  // The close path's calls into the recording engine: stop one copy, then close them all and
  // wait for the download workers. Our own copy list and workers unless a test sets others.
  std::function<void(const std::wstring& id)> stopCopy;
  std::function<void()> closeAllCopies;
  // After the relay state of a list changed: channel states and views (the post-processing).
  std::function<void()> onChannelStatesChanged;

  // Status texts of the three panes, guarded by the status lock.
  bool SetStatusText(int pane, const wchar_t* text);
  // Why a program did not start (a launch's failure text): into pane 0 and shown at once;
  // nothing for an empty text.
  void ShowLaunchFailure(const std::wstring& text);
  std::wstring GetStatusText(int pane) const;

  // Download reporting.
  void ReportDownloadStatusF(const std::wstring& id, const wchar_t* format, ...);
  void PostCountsChanged();

  // RecordingHost.
  CChannelList& DownloadList() override { return downloadList; }
  std::recursive_mutex& ClosingLock() override { return downloadSlotLock_; }
  bool IsClosing() const override { return closing != 0; }
  void ReportDownloadProgress(const std::wstring& id, const std::wstring& text, std::uint64_t sampleTime,
                              const DownloadStats* stats) override;
  void RedrawDownloadRow(const std::wstring& id) override;
  void PostDownloadListChanged() override { PostCountsChanged(); }
  bool BuildRecordingFileName(const std::wstring& id, std::wstring& out) override;
  void StopChannel(const std::wstring& id) override;
  void StartPeerCastIfNotRunning(const std::wstring& path) override;
  std::wstring UserAgent() override { return GetUserAgentString(); }
  void Sleep(int milliseconds) override;
  int LocalTimeOfDay() override;

  std::wstring GetUserAgentString() const;

  // PeerCast control.
  bool StartPeerCast(const std::wstring& path);
  void StartAdminThread(int kind, std::vector<std::wstring> urls);
  void RunAdminRequests(int kind, const std::vector<std::wstring>& urls);
  bool FetchRelayedChannels(std::vector<RelayedChannel>& out);
  // statusWindow: show progress in status pane 0 of that window (or none).
  void RefreshRelayStatus(CChannelList& list, const qvl::ui::WindowHandle* statusWindow);
  void StopAllRelays();
  void StopIdleRelays();
  void StopRelaysWithoutListeners();
  void StopRelaysWithoutRelays();
  // Closes the node when it is the process we started, or one of ours running that
  // executable: SIGTERM, 500 ms, "<path> -kill", 1000 ms, SIGKILL.
  void CloseProgramByPath(const std::wstring& path);
  // Waits for the running admin batches (tests, shutdown).
  void JoinWorkers();
  // Stops every copy, waits for them to return, then for every download worker.
  void CloseRecordings();
  // True while a batch of that kind runs.
  bool AdminBusy(int kind) const;
  // The admin threads kept: the running ones and those ended since the last batch started.
  std::size_t KeptAdminWorkers();

  // Tests make the waits instant.
  std::function<void(int)> sleepFunction;
  // Tests send the admin requests themselves (one call per URL); empty: HTTP GET.
  std::function<void(const std::wstring& url)> adminRequestFunction;

  // ---- Channel tab (MainAppWorkers.cpp) ----
  // Runs body on a thread of its own that ends by itself (relay fetch, stop-all, admin batches),
  // then afterwards once the thread counts as ended; joined by JoinWorkers at the latest.
  void StartWorker(std::function<void()> body, std::function<void()> afterwards = {});

  const std::filesystem::path& ProgramBase() const { return resourceFolder.empty() ? programFolder : resourceFolder; }

  // ---- Refresh state, post-processing and clocks (MainAppRefresh.cpp) ----
  // 0 the observe window has not started, 1 running, 2 ended.
  std::atomic<int> observeState{0};
  std::atomic<int> refreshPending{0};
  std::atomic<int> refreshNowRequest{0};
  std::atomic<int> refreshTotalCount{0};
  // TickCount() at the end of the last cycle; 0 before the first.
  std::atomic<std::uint64_t> lastRefreshTick{0};
  // Per YP (name followed by URL): told of its success or failure since the state changed.
  std::recursive_mutex yellowPageStateLock;
  std::unordered_map<std::wstring, bool> yellowPageSuccessState;
  std::unordered_map<std::wstring, bool> yellowPageFailureState;
  // Set by the main window, run on its thread: the channel page's and the download page's list
  // take a new row count and redraw.
  std::function<void(int rows)> setChannelRows;
  std::function<void(int rows)> setDownloadRows;

  // The chain after a refresh (and after changes that alter what the filters select).
  void UpdateChannelState();
  // The same pass and sort over a refresh's own copy before it is published (written in place).
  void UpdateRefreshedList(CChannelList& refreshed);
  void RebuildChannelViews();
  void NotifyRefreshResults();
  // Each true when it changed a download row or a channel (flags taken, a player started).
  bool StartAutoDownloads();
  bool StartAutoPlayers();
  void ResetChannelFilterState(bool markNew);
  void RemoveChannelsOfDisabledYellowPages();
  void SortChannels(int kind, bool descending);
  void ApplyMenuSort(int entry);
  // The current tab's view, on the window's thread only (the display dialog refills the table).
  int ViewRowToChannel(int row) const;
  int GetCurrentTabItemCount() const;
  // The channel tab's search text and YP selector, which every rebuild searches again.
  void SetChannelSearch(const std::wstring& text, int ypSelector);

  // Balloon display time and the flags a balloon of that kind is shown with.
  int BalloonTime() const;
  int BalloonFlags(int kind) const;

  // Millisecond tick (monotonic) and local time; tests set their own.
  std::function<std::uint64_t()> tickFunction;
  std::function<std::tm()> localTimeFunction;
  std::uint64_t TickCount() const;
  std::tm LocalTime() const;

private:
  bool Posting() const { return !closing && mainWindow.IsAlive(); }
  void StopRelaysWhere(const std::function<bool(const RelayedChannel&)>& rule);
  // Takes the busy flag of a kind; false for a busy or unknown kind.
  bool TakeAdminKind(int kind);
  void SendAdminBatch(const std::vector<std::wstring>& urls);

  struct AdminWorker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };

  mutable std::recursive_mutex statusLock_;
  std::array<std::wstring, 3> statusTexts_;
  std::recursive_mutex downloadSlotLock_;
  std::recursive_mutex nodeStartLock_;
  std::array<std::atomic<bool>, 4> adminBusy_{};
  pid_t startedNode_ = -1;
  std::mutex workersLock_;
  std::vector<AdminWorker> workers_;
  mutable std::mutex searchLock_;
  std::wstring searchText_;
  int searchYellowPage_ = 0;

public:
  // The recording engine, declared last so it goes first: the destructor ends every copy and
  // worker before the lists and locks they use. It reads its options from the settings at every
  // use, so a download started after the option dialog's OK takes the values of that OK.
  qvl::settings::StoreRecordingSettings recordingSettings{settings};
  qvl::recording::CWMVCopyList copyList{this, recordingSettings};
  qvl::recording::CDownloadWorker downloadWorker{*this, recordingSettings, copyList};
};
