#include "board/engine/BBSOperator.h"

#include <algorithm>

#include <boost/format.hpp>

namespace bbs {
namespace {

const wchar_t* const kSelectThread = L"スレッドを選択してください";

std::wstring WithNumber(const wchar_t* text, int value) { return text + (boost::wformat(L" (%d)") % value).str(); }

}  // namespace

void BBSOperator::OpenWorker(std::wstring url, BoardControl control, bool movable, bool onlyNewContact,
                             std::uint64_t open) {
  std::lock_guard lock(openLock_);
  // Another open was asked meanwhile: that one decides.
  if (Stopping() || OpenLetGo(open)) return;
  if (onlyNewContact) {
    contactAsked_ = false;
    if (!newContact.Get()) return;
    newContact.Set(false);
  }
  utl::ApplyRules(control.urlRules, url);
  settings.Set(control);
  const BoardControl& s = control;
  if (!url.empty() && url == currentUrl.Get() && manager_.IsValidUrl()) {
    LoadThreadList();
    return;
  }
  currentUrl.Set(url);
  Clear();
  const std::uint64_t thread = threadSerial_;
  title.Set(L"通信中");
  FireEvent(kEventTitle);

  const bool opened =
      manager_.OpenBoard(url, s.shitaraba, s.userAgent, s.proxy, s.timeout, GetLog(), LogType(), open, thread) &&
      ThreadListWorker(open);
  // Let go of while its server answered: the open asked after it speaks from now on.
  if (OpenLetGo(open)) return;
  if (opened) {
    const ReloadControl rc{s.reload, true, movable, false};
    AddHistory(false);
    ThreadInfo target;
    if (manager_.HasThread()) {
      AddHistory(true);
      if (movable && s.thread && manager_.IsThreadFull() && FindMoveTarget(target)) {
        OpenThreadWorker(target.key, rc);
        return;
      }
      ReloadWorker(rc, thread);
      FireFlag(onThreadList, false);
      return;
    }
    if (movable && s.board && FindMoveTarget(target)) {
      OpenThreadWorker(target.key, rc);
      return;
    }
    title.Set(BoardTitleText());
  } else {
    title.Set(AddressTitle());
  }
  if (!IsBoardUsable()) manager_.Reset();
  FireFlag(onResUpdate, false);
  FireFlag(onThreadList, false);
  FireEvent(kEventTitle);
}

void BBSOperator::ReloadWorker(ReloadControl rc, std::uint64_t thread, bool countFirst) {
  std::lock_guard lock(reloadLock_);
  if (Stopping() || thread != threadSerial_) return;
  if (manager_.HasThread()) {
    loaderSlot_.Interrupt();
    loaderSlot_.Join();
    // The thread it was asked for went while the last load ended.
    if (thread != threadSerial_) return;
    if (rc.autoReload) {
      // Counting from now: a reload asked next keeps the automatic one going, also before its
      // load has begun.
      countdown.Set(0);
      FireEvent(kEventCountdown);
    }
    Start(loaderSlot_, [this, rc, thread, countFirst] { LoadWorker(rc, thread, countFirst); });
  } else {
    status.Set(kSelectThread);
    FireEvent(kEventStatusDelayed);
  }
}

void BBSOperator::LoadWorker(ReloadControl rc, std::uint64_t thread, bool countFirst) {
  std::lock_guard lock(loadLock_);
  if (Stopping()) return;
  BoardControl s = settings.Get();
  bool interrupted = false;
  try {
    if (rc.autoReload) {
      countdown.Set(0);
      FireEvent(kEventCountdown);
    }
    title.Set(ThreadTitleText());
    FireEvent(kEventTitle);
    bool first = true;
    bool sawNotFull = false;
    for (;;) {
      // Counting down first: the load it would begin with has just been made.
      if (!countFirst) {
        if (!(first && rc.skipFirstHold) && settings.Get().block && hold.Get()) {
          if (countdown.HasValue()) {
            countdown.Set(0);
            FireEvent(kEventCountdown);
          }
          hold.WaitWhileSet();
        }
        if (first) {
          status.Set(L"通信中");
          FireEvent(kEventStatus);
        }
        first = false;
        s = settings.Get();
        if (thread != threadSerial_) break;  // another thread is on its way: not this one's load
        int value = 0;
        loading_ = thread;
        const int r = manager_.LoadThread(s.userAgent, s.proxy, s.timeout, value, thread);
        loading_ = 0;
        // The cache is on another thread, which its own load serves.
        if (r == BBSManager::kLetGo) break;
        bool leave = false;
        bool update = false;
        {
          std::lock_guard publish(publishLock_);
          // Another thread was asked for while this one loaded: the title and status are its now.
          if (thread != threadSerial_) break;
          switch (r) {
            case kDone:
              update = true;
              title.Set(ThreadTitleText());
              status.Reset();
              break;
            case kNotModified:
              // Also when posts of an earlier load wait for a view that was busy then.
              update = manager_.ClearNewMarks() || manager_.HasPendingRes();
              status.Reset();
              break;
            case kRequestFailed: status.Set(L"接続失敗"); break;
            case kBadStatus: status.Set(WithNumber(L"通信失敗", value)); break;
            case kReadFailed: status.Set(WithNumber(L"読み込み失敗", value)); break;
            case kInvalidBoard:
            case kNoThread:
              status.Set(kSelectThread);
              leave = true;
              break;
            default: status.Reset();
          }
        }
        if (update) UpdateView();
        if (r == kRequestFailed || r == kBadStatus || r == kReadFailed) PublishNoPosts();
        lastLoad.Set(utl::SystemTime::Now());
        FireEvent(kEventStatusDelayed);
        if (leave) break;

        if (manager_.IsThreadFull()) {
          if ((rc.movable || sawNotFull) && s.move) {
            ThreadInfo target;
            if (ThreadListWorker() && FindMoveTarget(target)) {
              countdown.Reset();
              FireEvent(kEventCountdown);
              FireEvent(kEventStatusDelayed);
              OpenThread(target.key);
              return;
            }
          } else if (rc.stopWhenFull) {
            break;
          }
        } else {
          sawNotFull = true;
        }
      }
      countFirst = false;
      if (!rc.autoReload) break;
      const int interval = s.ReloadInterval();
      for (int i = 0; i < interval; ++i) {
        countdown.Set(interval - i);
        FireEvent(kEventCountdown);
        Sleep(1000);
      }
    }
  } catch (const boost::thread_interrupted&) {
    // Ends the loop; the end step below still runs.
    interrupted = true;
  }
  countdown.Reset();
  FireEvent(kEventCountdown);
  // Each load has shown its status already. Ended for another load (a reload, another thread),
  // a late "show, then clear" would clear that load's 通信中 while it still waits.
  if (!interrupted && thread == threadSerial_) FireEvent(kEventStatusDelayed);
}

void BBSOperator::ViewWorker(int move, bool reset, bool scroll) {
  std::lock_guard lock(viewLock_);
  if (Stopping()) return;
  const std::uint64_t thread = threadSerial_;
  const BoardControl s = settings.Get();
  if (reset) manager_.ReloadAll();
  manager_.MergeRes(s.latest, s.range, s.messageRules);
  std::shared_ptr<const std::vector<ResInfo>> all;
  bool rebuilt = false;
  bool took = false;
  std::vector<ResInfo> window;
  bool moved = false;
  std::uint64_t cached = 0;
  {
    // The posts and the thread they are for, read together.
    auto data = manager_.LockData();
    took = move == 0 && manager_.TakeAllRes(all, rebuilt);
    moved = manager_.GetResWindow(window, move, s.res);
    cached = manager_.CacheThread();
  }
  {
    std::lock_guard publish(publishLock_);
    // Another thread was asked for meanwhile, or the cache still holds the one before it: what
    // was read here is not this thread's posts, nor its title. (An emptied cache has no posts.)
    if (thread != threadSerial_ || (cached != thread && cached != 0)) return;
    if (took) {
      newRes.Set(std::move(all));
      auto holder = fullReload.Lock();
      if (rebuilt || !fullReload.HasValue()) fullReload.Set(true);
    }
    if (moved) {
      std::vector<std::wstring> links;
      for (const auto& r : window) links.insert(links.end(), r.urls.begin(), r.urls.end());
      resWindow.Set(std::move(window));
      windowLinks.Set(std::move(links));
    }
  }
  title.Set(manager_.HasThread() ? ThreadTitleText() : BoardTitleText());
  FireEvent(kEventTitle);
  FireFlag(onResUpdate, scroll);
}

void BBSOperator::PublishNoPosts() {
  {
    std::lock_guard publish(publishLock_);
    if (manager_.HasResList()) return;  // a thread already read keeps its posts
    std::shared_ptr<const std::vector<ResInfo>> shown;
    if (newRes.Get(shown) && shown && shown->empty()) return;  // already told
    // What the views hold is this thread's as it was before it was set again (or nothing).
    PublishEmptyLocked();
  }
  FireFlag(onResUpdate, false);
}

void BBSOperator::PublishEmpty() {
  {
    std::lock_guard publish(publishLock_);
    // Nothing published yet (the program's first thread): the views hold nothing of another
    // thread, and a view made now loads the thread's posts as its first page, not an empty one.
    if (!newRes.HasValue()) return;
    PublishEmptyLocked();
  }
  FireFlag(onResUpdate, false);
}

void BBSOperator::PublishEmptyLocked() {
  newRes.Set(std::make_shared<const std::vector<ResInfo>>());
  fullReload.Set(true);
  resWindow.Reset();
  windowLinks.Reset();
}

void BBSOperator::ExtractWorker(const std::function<bool(std::vector<ResInfo>&)>& select, int limit, bool keepNewest,
                                const Request& request) {
  std::lock_guard lock(viewLock_);
  if (Stopping()) return;
  std::vector<ResInfo> list;
  if (select(list)) {
    if (limit >= 1 && static_cast<std::size_t>(limit) < list.size()) {
      if (keepNewest) {
        list.erase(list.begin(), list.end() - limit);
      } else {
        list.resize(static_cast<std::size_t>(limit));
      }
    }
    if (request.onResult) request.onResult(&list);
    extractResult.Set(std::move(list));
  } else {
    if (request.onResult) request.onResult(nullptr);
    extractResult.Reset();
  }
  try {
    if (const auto f = onExtract.Get()) f();
  } catch (...) {
  }
}

bool BBSOperator::ThreadListWorker(std::uint64_t open) {
  std::lock_guard lock(threadListLock_);
  if (Stopping()) return false;
  const BoardControl s = settings.Get();
  FireFlag(onThreadList, true);
  int value = 0;
  if (manager_.LoadThreadList(s.userAgent, s.proxy, s.timeout, value, open != 0 ? open : openSerial_.load()) < 0) {
    FireFlag(onThreadList, false);
    return false;
  }
  std::vector<ThreadInfo> threads;
  manager_.GetThreads(threads);
  threadList.Set(std::move(threads));
  FireFlag(onThreadList, false);
  return true;
}

void BBSOperator::OpenThreadWorker(std::wstring key, ReloadControl rc) {
  std::lock_guard lock(openThreadLock_);
  if (Stopping()) return;
  std::uint64_t thread = threadSerial_;
  std::wstring shown;
  std::vector<ThreadInfo> threads;
  if ((!manager_.GetThreadKey(shown) || shown != key) && manager_.GetThreads(threads) &&
      std::any_of(threads.begin(), threads.end(), [&key](const ThreadInfo& t) { return t.key == key; })) {
    // Another thread of the list: nothing of the one before shows from now on, also while a
    // load of it still holds the board.
    thread = NewTarget(false);
    PublishEmpty();
  }
  if (!manager_.SetThread(key, thread)) return;
  if (thread != threadSerial_) return;  // another was asked for while the board was held
  AddHistory(true);
  std::wstring url;
  if (manager_.GetCurrentUrl(url)) currentUrl.Set(url);
  ReloadWorker(rc, thread);
  FireFlag(onThreadList, false);
}

void BBSOperator::PostWorker(std::wstring name, std::wstring mail, std::wstring message) {
  std::lock_guard lock(postLock_);
  if (Stopping()) return;
  const std::uint64_t thread = threadSerial_;
  const BoardControl s = settings.Get();
  postText.Set(L"書き込み中");
  FireEvent(kEventPost);
  int value = 0;
  std::wstring reply;
  const int r = manager_.Post(s.userAgent, s.proxy, s.timeout, name, mail, message, value, reply);
  std::wstring text;
  switch (r) {
    case kDone:
    case kNotModified: text = L"書き込み成功"; break;
    case kPostRefused: text = L"書き込み失敗" + (boost::wformat(L" (%d %s)") % value % reply).str(); break;
    case kReadFailed: text = WithNumber(L"読み込み失敗", value); break;
    case kBadStatus: text = WithNumber(L"通信失敗", value); break;
    case kRequestFailed: text = L"接続失敗"; break;
    case kNoThread:
    case kInvalidBoard: text = kSelectThread; break;
    default: text = L"書き込み失敗";
  }
  postText.Set(text);
  const bool ok = r == kDone || r == kNotModified;
  FireFlag(onPostResult, ok);
  FireEvent(kEventPostDelayed);
  if (ok && s.write) ReloadWorker({countdown.HasValue(), true, true, true}, thread);
}

}  // namespace bbs
