#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <boost/thread/thread.hpp>

#include "board/engine/BBSManager.h"
#include "board/engine/BoardControl.h"
#include "board/engine/CallbackIds.h"
#include "board/engine/HoldFlag.h"
#include "board/engine/Link.h"
#include "board/engine/Range.h"
#include "board/engine/ResInfo.h"
#include "board/engine/SlotRequests.h"
#include "board/engine/SyncOptional.h"
#include "board/engine/SyncThread.h"
#include "board/engine/SyncValue.h"
#include "board/engine/ThreadInfo.h"
#include "utl/Logger.h"
#include "utl/SystemTime.h"

namespace bbs {

// Who asks the operator for a request. The requests of one window that wait for a busy slot take
// each other's place, not another window's; onStart runs on the worker right before the request
// does (an extraction makes its window the target of its result there). onResult gets what the
// extraction found (null when nothing) before the result callback fires: the shared result may
// already be the next request's when the window reads it.
struct RequestAsker {
  const void* window = nullptr;
  std::function<void()> onStart;
  std::function<void(const std::vector<ResInfo>*)> onResult;
};

// The board engine's front door: starters run each operation on a worker thread of its kind
// and return at once (see the starters for what a busy worker does with them); workers leave their results in the
// holders below and fire the callbacks, which the owner turns into posted window commands.
class BBSOperator : public utl::Logger {
public:
  struct ReloadControl {
    bool autoReload = false;
    bool stopWhenFull = false;
    bool movable = false;
    bool skipFirstHold = false;
  };
  using EventCallback = std::function<void(int)>;
  using FlagCallback = std::function<void(bool)>;
  using PlainCallback = std::function<void()>;
  using Asker = RequestAsker;

  // logType: the entry type of board messages in the log of the program it runs in.
  explicit BBSOperator(utl::SyncLog* log = nullptr, int logType = utl::kLogBBS);
  ~BBSOperator() override;  // stops every worker first
  BBSOperator(const BBSOperator&) = delete;
  BBSOperator& operator=(const BBSOperator&) = delete;

  utl::SyncValue<BoardControl> settings;
  utl::SyncValue<std::wstring> contactUrl;
  utl::SyncValue<std::wstring> currentUrl;
  utl::SyncValue<bool> newContact{false};
  utl::HoldFlag hold{true};

  // Shared with the views that take it, so a large thread is not held once more per view.
  utl::SyncOptional<std::shared_ptr<const std::vector<ResInfo>>> newRes;
  utl::SyncOptional<std::vector<ResInfo>> resWindow;
  utl::SyncOptional<bool> fullReload;
  utl::SyncOptional<std::vector<ResInfo>> extractResult;
  utl::SyncOptional<std::vector<ThreadInfo>> threadList;
  utl::SyncOptional<std::wstring> title;
  utl::SyncOptional<std::wstring> status;
  utl::SyncOptional<std::wstring> postText;
  utl::SyncOptional<utl::SystemTime> lastLoad;
  utl::SyncOptional<int> countdown;
  utl::SyncOptional<std::vector<std::wstring>> windowLinks;

  utl::SyncValue<EventCallback> onEvent;
  utl::SyncValue<FlagCallback> onPostResult;
  utl::SyncValue<FlagCallback> onThreadList;
  utl::SyncValue<FlagCallback> onResUpdate;
  utl::SyncValue<PlainCallback> onExtract;

  // Read or change these while holding HistoryLock().
  std::vector<Link> visitedBoards;
  std::vector<Link> visitedThreads;
  std::unique_lock<std::recursive_mutex> HistoryLock() { return std::unique_lock(historyLock_); }

  // Starters. The reload, view and open-thread ones: a request the busy slot cannot take now
  // waits there and runs once it is free (SlotRequests: the latest of each kind; dropped when its
  // thread is no longer the current one); true when it runs now or so waits. False when it will
  // not run: the engine stops, it would only repeat the running one, or it is an extraction
  // without an asker's onStart (its result would reach whoever is the target then) and the slot
  // is busy.
  // The address asked last is the one opened: an open asked before it and not begun yet is not
  // run, one running is let go of (its transfers stopped).
  void Open(const std::wstring& url, const BoardControl& control, bool movable, bool onlyNewContact = false);
  // False also while a load of the current thread waits on its server: the reload would only
  // repeat it.
  bool Reload();
  bool StartAutoReload();
  bool UpdateView();
  bool ResetView();
  bool ScrollView(int move);
  bool ExtractByLink(const std::wstring& text, Asker asker = {});
  bool ExtractRange(Range range, int limit, bool keepNewest, Asker asker = {});
  bool ExtractId(const std::wstring& id, int limit, bool keepNewest, Asker asker = {});
  bool ExtractRefs(int number, int limit, bool keepNewest, Asker asker = {});
  bool ExtractNumbers(const std::vector<int>& numbers, Asker asker = {});
  bool LoadThreadList();
  bool OpenThread(const std::wstring& key);
  bool Post(const std::wstring& name, const std::wstring& mail, const std::wstring& message);
  // A window that goes takes back what it asked for and still waits.
  void ForgetRequests(const void* window);
  // Requests waiting for a busy slot, all slots together.
  std::size_t WaitingRequests() const;
  // Toggles auto-reload: ends a running load loop, else starts one.
  void ToggleAutoReload();
  // Ends the automatic reload loop, whether it counts down or loads.
  void StopAutoReload();

  // Interrupts and joins every worker; afterwards no starter starts anything.
  void StopAll();
  void Clear();
  bool SetContactUrl(const std::wstring& url);
  bool GetResUpdate(std::vector<ResInfo>& list, bool& full);
  bool GetResUpdate(std::shared_ptr<const std::vector<ResInfo>>& list, bool& full);
  bool GetDefaultName(std::wstring& out) const;
  void GetThreadHistorySize(int& out) const;
  void GetBoardHistorySize(int& out) const;
  bool GetResLimit(int& out) const;
  void SetHold(bool value) { hold.Set(value); }
  void AddHistory(bool thread);
  void TrimHistory(bool thread);
  bool FindMoveTarget(ThreadInfo& out) const;

  BBSManager& Manager() { return manager_; }
  const BBSManager& Manager() const { return manager_; }

  // The one-second countdown step; tests put in a wait of their own. It must stay an
  // interruption point.
  void SetSleep(std::function<void(int)> sleep) { sleep_.Set(std::move(sleep)); }

  // Title texts.
  std::wstring AddressTitle() const;
  std::wstring BoardTitleText() const;
  std::wstring ThreadTitleText() const;
  bool IsBoardUsable() const;

private:
  using Kind = SlotRequests::Kind;
  using Request = SlotRequests::Request;

  bool Start(utl::SyncThread& slot, std::function<void()> body);
  // Starts the request in its slot, or leaves it waiting there when waits is set.
  bool Ask(Request request, bool waits = true);
  bool AskExtraction(Request request, Asker asker);
  // The slot's thread: the request, then each that waited, until none is left.
  void Serve(SlotRequests& requests, Request request);
  void Run(const Request& request);
  utl::SyncThread& SlotOf(Kind kind);
  SlotRequests& RequestsOf(Kind kind);
  std::uint64_t Target(Kind kind) const;
  // Another thread (and board, when board is set) from now on: what was asked for the one
  // before is let go and none of its posts is published any more. Returns the new thread's serial.
  std::uint64_t NewTarget(bool board);
  // Another open (or contact) from now on: the one before is let go. Returns its serial.
  std::uint64_t NewOpen();
  bool OpenLetGo(std::uint64_t open) const { return open != openSerial_; }
  bool Stopping() const;
  void FireEvent(int code) const;
  void FireFlag(const utl::SyncValue<FlagCallback>& callback, bool value) const;
  void Sleep(int ms) const;

  // open: the serial of the open; nothing is done once another was asked.
  void OpenWorker(std::wstring url, BoardControl control, bool movable, bool onlyNewContact, std::uint64_t open);
  // thread: the serial of the thread it is asked for; nothing is done once that has gone.
  // countFirst: the load loop begins with its countdown (a load of the thread has just been made).
  void ReloadWorker(ReloadControl rc, std::uint64_t thread, bool countFirst = false);
  // thread: the serial of the thread it loads; countFirst: the first load waits for the countdown.
  void LoadWorker(ReloadControl rc, std::uint64_t thread, bool countFirst = false);
  void ViewWorker(int move, bool reset, bool scroll);
  void ExtractWorker(const std::function<bool(std::vector<ResInfo>&)>& select, int limit, bool keepNewest,
                     const Request& request);
  // open: the open it is for (0: the one current now).
  bool ThreadListWorker(std::uint64_t open = 0);
  void OpenThreadWorker(std::wstring key, ReloadControl rc);
  void PostWorker(std::wstring name, std::wstring mail, std::wstring message);
  // After a failed load of a thread none of whose posts were read since it was opened.
  void PublishNoPosts();
  // The views and the bar show the current thread with no posts (until its posts come).
  void PublishEmpty();
  void PublishEmptyLocked();  // publishLock_ held

  utl::SyncThread reloadSlot_, loaderSlot_, viewSlot_, threadListSlot_, openThreadSlot_, postSlot_;
  std::recursive_mutex openLock_, reloadLock_, loadLock_, viewLock_, threadListLock_, openThreadLock_, postLock_,
      historyLock_;
  BBSManager manager_;

  // Set once by StopAll, under the start lock, so no worker is started after the joins.
  mutable std::mutex startLock_;
  bool stopping_ = false;
  // Guards the three queues and the serials' changes; never held across a worker's run.
  mutable std::mutex requestLock_;
  SlotRequests reloadRequests_, viewRequests_, openThreadRequests_;
  std::atomic<std::uint64_t> threadSerial_{1}, boardSerial_{1}, openSerial_{1};
  // A contact open asked and not yet begun.
  std::atomic<bool> contactAsked_{false};
  // The thread whose load waits on its server now (0: none).
  std::atomic<std::uint64_t> loading_{0};
  // Held while the posts are published with the check that their thread is still the current one.
  std::mutex publishLock_;
  std::mutex openThreadsLock_;
  std::list<boost::thread> openThreads_;
  utl::SyncValue<std::function<void(int)>> sleep_;
};

}  // namespace bbs
