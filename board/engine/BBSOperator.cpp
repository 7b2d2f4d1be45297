/*
 * Runs the background work behind the board views and answers what they ask about its results.
 * Reloads, view updates, extractions and thread choices go through Ask, which starts a worker on
 * an idle slot or, if the request may wait, queues it for the worker already serving; Serve passes
 * each to Run in turn. Opens get threads of their own, while posts and thread list loads go
 * through Start, which refuses a second one while the first runs. Serials for the open, board and
 * thread mark older work as out of date. Locks are taken in the order open threads, start, request
 * queue, slot.
 */
#include "board/engine/BBSOperator.h"

#include <algorithm>

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "utl/Log.h"

namespace bbs {

BBSOperator::BBSOperator(utl::SyncLog* log, int logType) : utl::Logger(log, logType) {}

// The workers hold a bare pointer to this object, so they have to end before its members go.
BBSOperator::~BBSOperator() { StopAll(); }

bool BBSOperator::Stopping() const {
  std::lock_guard lock(startLock_);
  return stopping_;
}

// The start lock is held from the stop check until the thread is in its slot, so StopAll either
// finds the worker there to join or has this call refused. TryJoin clears away a worker that has
// finished; a slot still joinable after it is busy, and the answer is false with nothing queued.
bool BBSOperator::Start(utl::SyncThread& slot, std::function<void()> body) {
  std::lock_guard lock(startLock_);
  if (stopping_) return false;
  auto slotLock = slot.Lock();
  slot.TryJoin();
  if (slot.Joinable()) return false;
  slot.Assign(boost::thread([body = std::move(body)] {
    try {
      body();
    } catch (...) {
      // An interruption (or anything else) ends the worker quietly.
    }
  }));
  return true;
}

void BBSOperator::FireEvent(int code) const {
  try {
    if (const auto f = onEvent.Get()) f(code);
  } catch (...) {
  }
}

void BBSOperator::FireFlag(const utl::SyncValue<FlagCallback>& callback, bool value) const {
  try {
    if (const auto f = callback.Get()) f(value);
  } catch (...) {
  }
}

// A replaced sleep function need not know about thread interruption, so the check after it lets an
// interrupted worker still end here.
void BBSOperator::Sleep(int ms) const {
  if (const auto f = sleep_.Get()) {
    f(ms);
    boost::this_thread::interruption_point();
  } else {
    utl::SyncThread::Sleep(ms);
  }
}

// Each call first drops the open threads that have ended, as a join with no wait succeeds just for
// those. The new serial is taken before the thread starts, so opens asked earlier are let go at
// once and not when the worker gets its turn.
void BBSOperator::Open(const std::wstring& url, const BoardControl& control, bool movable, bool onlyNewContact) {
  std::lock_guard threads(openThreadsLock_);
  openThreads_.remove_if([](boost::thread& t) { return t.timed_join(boost::posix_time::milliseconds(0)); });
  std::lock_guard lock(startLock_);
  if (stopping_) return;
  // Asked again for the contact already opened (every channel update asks): nothing to let go of.
  if (onlyNewContact && !newContact.Get()) return;
  // An address asked after the contact's open, which it lets go of, is opened after that contact
  // as it was when each open ran in turn: the contact no longer waits.
  if (onlyNewContact) {
    // Example: a contact open sets contactAsked_; an address open after it takes the flag back and
    // clears newContact, so the next channel update returns above. With no contact open asked
    // before, an address open leaves newContact set and the contact can still be opened later.
    contactAsked_ = true;
  } else if (contactAsked_.exchange(false)) {
    newContact.Set(false);
  }
  const std::uint64_t open = NewOpen();
  if (!onlyNewContact) {
    // An address opened now goes before threads chosen from the list before it.
    std::lock_guard queue(requestLock_);
    openThreadRequests_.Clear();
  }
  openThreads_.emplace_back([this, url, control, movable, onlyNewContact, open] {
    try {
      OpenWorker(url, control, movable, onlyNewContact, open);
    } catch (...) {
    }
  });
}

// loading_ holds the serial of the thread being loaded, or 0. With loading_ 4 and the current
// thread 4 the reload is refused; once the current thread is 5, the old load no longer stands in
// the way.
bool BBSOperator::Reload() {
  if (loading_ != 0 && loading_ == threadSerial_) return false;
  return Ask({.kind = Kind::Reload});
}

// Whether a load is running is noted now, because it may have ended by the time the request is
// served, and Run must still know that the posts are fresh.
bool BBSOperator::StartAutoReload() {
  return Ask({.kind = Kind::AutoReload, .duringLoad = loading_ != 0 && loading_ == threadSerial_});
}

void BBSOperator::ToggleAutoReload() {
  if (countdown.HasValue()) {
    loaderSlot_.Interrupt();
  } else {
    StartAutoReload();
  }
}

void BBSOperator::StopAutoReload() { loaderSlot_.Interrupt(); }

bool BBSOperator::UpdateView() { return Ask({.kind = Kind::UpdateView}); }
bool BBSOperator::ResetView() { return Ask({.kind = Kind::ResetView}); }

bool BBSOperator::ScrollView(int move) {
  if (move == BBSManager::kMoveToEnd) return Ask({.kind = Kind::ScrollToEnd});
  return Ask({.kind = Kind::ScrollView, .number = move});
}

bool BBSOperator::ExtractByLink(const std::wstring& text, Asker asker) {
  return AskExtraction({.kind = Kind::ExtractByLink, .text = text}, std::move(asker));
}

bool BBSOperator::ExtractRange(Range range, int limit, bool keepNewest, Asker asker) {
  return AskExtraction({.kind = Kind::ExtractRange, .range = range, .limit = limit, .keepNewest = keepNewest},
                       std::move(asker));
}

bool BBSOperator::ExtractId(const std::wstring& id, int limit, bool keepNewest, Asker asker) {
  return AskExtraction({.kind = Kind::ExtractId, .text = id, .limit = limit, .keepNewest = keepNewest},
                       std::move(asker));
}

bool BBSOperator::ExtractRefs(int number, int limit, bool keepNewest, Asker asker) {
  return AskExtraction({.kind = Kind::ExtractRefs, .number = number, .limit = limit, .keepNewest = keepNewest},
                       std::move(asker));
}

bool BBSOperator::ExtractNumbers(const std::vector<int>& numbers, Asker asker) {
  return AskExtraction({.kind = Kind::ExtractNumbers, .numbers = numbers}, std::move(asker));
}

// Just an asker with an onStart may wait behind a running request, since that call is how it
// learns that its turn has come. Without one, a busy view slot makes the answer false.
bool BBSOperator::AskExtraction(Request request, Asker asker) {
  request.window = asker.window;
  request.onStart = std::move(asker.onStart);
  request.onResult = std::move(asker.onResult);
  const bool waits = static_cast<bool>(request.onStart);
  return Ask(std::move(request), waits);
}

bool BBSOperator::LoadThreadList() { return Start(threadListSlot_, [this] { ThreadListWorker(); }); }

bool BBSOperator::OpenThread(const std::wstring& key) { return Ask({.kind = Kind::OpenThread, .text = key}); }

// This and RequestsOf must group the kinds alike: Ask takes the thread from one and the queue from
// the other, and one worker serves one queue.
utl::SyncThread& BBSOperator::SlotOf(Kind kind) {
  switch (kind) {
    case Kind::Reload:
    case Kind::AutoReload: return reloadSlot_;
    case Kind::OpenThread: return openThreadSlot_;
    default: return viewSlot_;
  }
}

SlotRequests& BBSOperator::RequestsOf(Kind kind) {
  switch (kind) {
    case Kind::Reload:
    case Kind::AutoReload: return reloadRequests_;
    case Kind::OpenThread: return openThreadRequests_;
    default: return viewRequests_;
  }
}

std::uint64_t BBSOperator::Target(Kind kind) const {
  // A thread of the list is for the board it was listed on, whichever thread opens meanwhile.
  return kind == Kind::OpenThread ? boardSerial_.load() : threadSerial_.load();
}

// A new board is also a new thread, so both serials rise: from board 2 and thread 5, a new thread
// gives 2 and 6, a new board then 3 and 7. They change under the request lock, so Ask and Serve
// cannot read a target in the middle of it. The 0 passed for a mere thread change leaves the opens
// alone.
std::uint64_t BBSOperator::NewTarget(bool board) {
  std::uint64_t thread = 0;
  {
    std::lock_guard lock(requestLock_);
    if (board) ++boardSerial_;
    thread = ++threadSerial_;
  }
  // A new board lets go of the thread lists asked before the open now current as well.
  manager_.LetGo(thread, board ? openSerial_.load() : 0);
  return thread;
}

std::uint64_t BBSOperator::NewOpen() {
  const std::uint64_t open = ++openSerial_;
  manager_.LetGo(0, open);
  return open;
}

// The target is stamped under the request lock, at the moment of asking, so a later change of
// board or thread can be told from it.
bool BBSOperator::Ask(Request request, bool waits) {
  utl::SyncThread& slot = SlotOf(request.kind);
  SlotRequests& requests = RequestsOf(request.kind);
  std::lock_guard lock(startLock_);
  if (stopping_) return false;
  std::lock_guard queue(requestLock_);
  request.target = Target(request.kind);
  if (requests.Serving()) return waits && requests.Add(std::move(request));
  // A thread that found nothing more to run may still be on its way out.
  auto slotLock = slot.Lock();
  // Joining under these locks does not deadlock: a worker that found nothing more to run did so
  // under the request lock, which it has released, and it takes none of them again.
  slot.Join();
  requests.Started(request);
  slot.Assign(boost::thread([this, &requests, request = std::move(request)]() mutable {
    Serve(requests, std::move(request));
  }));
  return true;
}

void BBSOperator::Serve(SlotRequests& requests, Request request) {
  for (;;) {
    try {
      if (request.onStart) request.onStart();
      Run(request);
    } catch (...) {
      // An interruption (or anything else) ends the request quietly.
    }
    // Stopping takes the start lock, so it is asked before the request lock is taken; the other
    // way round would reverse the order Ask uses and could deadlock.
    if (Stopping()) {
      std::lock_guard queue(requestLock_);
      requests.Clear();
      requests.Next({});
      return;
    }
    std::lock_guard queue(requestLock_);
    // An interruption was meant for the request that ended (its thread went): the next is
    // asked for the thread that is current now.
    if (boost::this_thread::interruption_requested()) {
      // The interruption point throws and thereby clears the pending interruption. Left set, it
      // would end the next request at its first interruption point.
      try {
        boost::this_thread::interruption_point();
      } catch (const boost::thread_interrupted&) {
      }
    }
    auto next = requests.Next([this](Kind kind) { return Target(kind); });
    if (!next) return;
    request = std::move(*next);
  }
}

void BBSOperator::Run(const Request& r) {
  switch (r.kind) {
    // The countdown is looked at when the request runs, not when it was asked: with one present,
    // the worker gets the same flags as for an auto reload.
    case Kind::Reload: ReloadWorker({countdown.HasValue(), false, false, false}, r.target); break;
    case Kind::AutoReload:
      // Asked while a load of the same thread waited on its server (or served while one does):
      // loading again right after its answer would only repeat it.
      ReloadWorker({true, false, false, false}, r.target, r.duringLoad || loading_ == r.target);
      break;
    case Kind::UpdateView: ViewWorker(0, false, false); break;
    case Kind::ResetView: ViewWorker(0, true, false); break;
    case Kind::ScrollView: ViewWorker(r.number, false, true); break;
    case Kind::ScrollToEnd: ViewWorker(BBSManager::kMoveToEnd, false, true); break;
    case Kind::ExtractByLink:
      ExtractWorker([&](std::vector<ResInfo>& out) { return manager_.GetResByLink(out, r.text, true); }, 0, true, r);
      break;
    case Kind::ExtractRange:
      ExtractWorker([&](std::vector<ResInfo>& out) { return manager_.SelectRange(out, r.range); }, r.limit,
                    r.keepNewest, r);
      break;
    case Kind::ExtractId:
      ExtractWorker([&](std::vector<ResInfo>& out) { return manager_.SelectById(out, r.text); }, r.limit,
                    r.keepNewest, r);
      break;
    case Kind::ExtractRefs:
      ExtractWorker([&](std::vector<ResInfo>& out) { return manager_.SelectReferrers(out, r.number); }, r.limit,
                    r.keepNewest, r);
      break;
    case Kind::ExtractNumbers:
      ExtractWorker([&](std::vector<ResInfo>& out) { return manager_.SelectNumbers(out, r.numbers); }, 0, true, r);
      break;
    // The reload setting is read when the thread is opened, so a change made while the request
    // waited still counts.
    case Kind::OpenThread: OpenThreadWorker(r.text, {settings.Get().reload, true, false, false}); break;
  }
}

void BBSOperator::ForgetRequests(const void* window) {
  std::lock_guard queue(requestLock_);
  for (auto* requests : {&reloadRequests_, &viewRequests_, &openThreadRequests_}) requests->Forget(window);
}

std::size_t BBSOperator::WaitingRequests() const {
  std::lock_guard queue(requestLock_);
  return reloadRequests_.Waiting() + viewRequests_.Waiting() + openThreadRequests_.Waiting();
}

bool BBSOperator::Post(const std::wstring& name, const std::wstring& mail, const std::wstring& message) {
  return Start(postSlot_, [this, name, mail, message] { PostWorker(name, mail, message); });
}

// Stops the work for good: stopping_ is not cleared again here, and Start, Ask and Open refuse
// from then on.
void BBSOperator::StopAll() {
  // First, so that no join below waits on a server.
  manager_.StopTransfers();
  {
    std::lock_guard open(openLock_);
    {
      // The start lock is let go before the joins, because a worker in Serve takes it in Stopping
      // before it can end.
      std::lock_guard lock(startLock_);
      stopping_ = true;
    }
    for (auto* slot : {&reloadSlot_, &loaderSlot_, &viewSlot_, &threadListSlot_, &openThreadSlot_, &postSlot_}) {
      slot->Interrupt();
      slot->Join();
    }
  }
  {
    std::lock_guard queue(requestLock_);
    for (auto* requests : {&reloadRequests_, &viewRequests_, &openThreadRequests_}) requests->Clear();
  }
  // Open workers still waiting for the open lock see the stop flag and end at once.
  std::list<boost::thread> threads;
  {
    // The list is swapped out so that the joins run without its lock. No thread can be added
    // afterwards, as Open checks the stop flag under the same lock.
    std::lock_guard lock(openThreadsLock_);
    threads.swap(openThreads_);
  }
  for (auto& t : threads) {
    t.interrupt();
    // A thread cannot join itself, so when an open worker is the caller its own thread is detached
    // instead.
    if (t.get_id() != boost::this_thread::get_id()) {
      t.join();
    } else {
      t.detach();
    }
  }
}

// Interrupts the workers without waiting for them, so some may still run while the values are
// reset; the new target is what makes their work out of date. The event comes last, so that
// listeners find the emptied values.
void BBSOperator::Clear() {
  for (auto* slot : {&reloadSlot_, &loaderSlot_, &viewSlot_, &threadListSlot_, &openThreadSlot_, &postSlot_})
    slot->Interrupt();
  NewTarget(true);
  // The views show nothing of the thread before from now on; a load of it still on its way
  // (its transfer stopped by the new target) is dropped by the manager.
  PublishEmpty();
  manager_.Reset();
  extractResult.Reset();
  threadList.Reset();
  title.Reset();
  status.Reset();
  postText.Reset();
  countdown.Reset();
  windowLinks.Reset();
  FireEvent(kEventAll);
}

// The same address again changes nothing and gives false. For a new one, newContact is set so that
// the next Open for the contact goes through, and contactAsked_ is cleared so that an address open
// does not take the new contact for one already asked.
bool BBSOperator::SetContactUrl(const std::wstring& url) {
  if (url == contactUrl.Get()) return false;
  contactUrl.Set(url);
  currentUrl.Set(std::wstring());
  newContact.Set(true);
  // The board of the channel before is let go, also while it is being opened.
  contactAsked_ = false;
  NewOpen();
  Clear();
  UpdateView();
  return true;
}

bool BBSOperator::GetResUpdate(std::vector<ResInfo>& list, bool& full) {
  std::shared_ptr<const std::vector<ResInfo>> shared;
  if (!GetResUpdate(shared, full)) return false;
  list = *shared;
  return true;
}

// The full flag is read and cleared under one lock, so a full reload flagged by a worker in
// between is not lost. It is handed out once, and stays set when there is no list to give.
bool BBSOperator::GetResUpdate(std::shared_ptr<const std::vector<ResInfo>>& list, bool& full) {
  if (!newRes.Get(list) || !list) return false;
  auto lock = fullReload.Lock();
  bool value = false;
  if (!fullReload.Get(value)) return false;
  full = value;
  fullReload.Set(false);
  return true;
}

bool BBSOperator::GetDefaultName(std::wstring& out) const { return manager_.GetDefaultName(out); }
void BBSOperator::GetThreadHistorySize(int& out) const { out = settings.Get().threadHistory; }
void BBSOperator::GetBoardHistorySize(int& out) const { out = settings.Get().boardHistory; }

bool BBSOperator::GetResLimit(int& out) const {
  BoardInfo info;
  if (!manager_.GetInfo(info)) return false;
  out = info.resLimit;
  return true;
}

// The texts say that no URL is set, or that the URL is not supported, followed by the address.
std::wstring BBSOperator::AddressTitle() const {
  const std::wstring url = currentUrl.Get();
  if (url.empty()) return L"URL未設定";
  return settings.Get().plainTitle ? L"未対応URL - " + url : L"未対応URL [ " + url + L" ]";
}

// An empty title counts as a failed title fetch just when the thread list has entries, which shows
// that the board itself answered. Without them the address is shown instead.
std::wstring BBSOperator::BoardTitleText() const {
  std::wstring t;
  if (!manager_.GetBoardTitle(t)) return AddressTitle();
  if (!t.empty()) return settings.Get().plainTitle ? L"【" + t + L"】" : L"[ " + t + L" ]";
  std::vector<ThreadInfo> threads;
  if (threadList.Get(threads) && !threads.empty()) return L"掲示板タイトル取得失敗";
  return AddressTitle();
}

std::wstring BBSOperator::ThreadTitleText() const {
  std::wstring t;
  if (!manager_.GetThreadTitle(t)) return AddressTitle();
  std::wstring text = t.empty() ? std::wstring(L"スレッドタイトル取得失敗") : settings.Get().plainTitle ? t : L"[ " + t + L" ]";
  // The data lock keeps position and post count from the same state of the cache. At position 950
  // of 1000 the text ends in (950/1000); at position 0 or 1000 it ends in (1000).
  auto lock = manager_.LockData();
  BoardInfo info;
  manager_.GetInfo(info);
  int position = 0;
  std::wstring window;
  if (manager_.GetPosition(position) && position != 0 && position != info.resCount)
    window = std::to_wstring(position) + L"/";
  return text + L" (" + window + std::to_wstring(info.resCount) + L")";
}

bool BBSOperator::IsBoardUsable() const {
  std::wstring t;
  if (!manager_.GetBoardTitle(t)) return false;
  std::vector<ThreadInfo> threads;
  return !t.empty() || (threadList.Get(threads) && !threads.empty());
}

// Newest entries come first, one per URL: visiting B with A, B, C stored gives B, A, C, with B's
// title renewed. A board with an empty title and a loaded but empty thread list is not recorded.
// TrimHistory takes the history lock again, so that lock must be recursive.
void BBSOperator::AddHistory(bool thread) {
  std::lock_guard lock(historyLock_);
  std::wstring boardTitle;
  const bool hasBoardTitle = manager_.GetBoardTitle(boardTitle);
  std::vector<ThreadInfo> threads;
  if (hasBoardTitle && boardTitle.empty() && threadList.Get(threads) && threads.empty()) return;
  auto put = [](std::vector<Link>& list, Link link) {
    const auto it = std::find_if(list.begin(), list.end(), [&](const Link& l) { return l.url == link.url; });
    if (it != list.end()) list.erase(it);
    list.insert(list.begin(), std::move(link));
  };
  if (thread) {
    std::wstring threadTitle;
    std::wstring url;
    if (!manager_.GetThreadTitle(threadTitle) || !manager_.GetThreadUrl(url) || url.empty()) return;
    put(visitedThreads, {L"【" + boardTitle + L"】 " + threadTitle, url});
  } else {
    std::wstring url;
    if (!manager_.GetBoardUrl(url) || url.empty()) return;
    put(visitedBoards, {boardTitle, url});
  }
  TrimHistory(thread);
}

void BBSOperator::TrimHistory(bool thread) {
  const BoardControl s = settings.Get();
  // A hand-edited negative length keeps nothing rather than failing.
  const std::size_t length = static_cast<std::size_t>(std::max(0, thread ? s.threadHistory : s.boardHistory));
  std::lock_guard lock(historyLock_);
  auto& list = thread ? visitedThreads : visitedBoards;
  if (list.size() > length) list.resize(length);
}

// Picks the thread to move on to: not full, with a higher key number than the current one, and
// with the greatest momentum. With limit 1000 and current key 100, key 90 is too old and key 110
// with 1000 posts is full; of keys 120 and 130, both at momentum 5, the first listed wins. A
// momentum of 0 is not chosen, and out is left alone when nothing fits.
bool BBSOperator::FindMoveTarget(ThreadInfo& out) const {
  auto number = [](const std::wstring& key) -> unsigned long long {
    // Nineteen digits always fit in 64 bits, so stoull cannot throw. Other keys count as 0: a
    // listed one is then passed over, while a current one lets every listed key above 0 compete.
    if (key.empty() || key.size() > 19 || key.find_first_not_of(L"0123456789") != std::wstring::npos) return 0;
    return std::stoull(key);
  };
  std::wstring key;
  const unsigned long long current = manager_.GetThreadKey(key) ? number(key) : 0;
  BoardInfo info;
  if (!manager_.GetInfo(info)) return false;
  std::vector<ThreadInfo> threads;
  if (!threadList.Get(threads)) return false;
  const ThreadInfo* best = nullptr;
  double momentum = 0;
  for (const auto& t : threads) {
    if (t.count < info.resLimit && number(t.key) > current && t.momentum > momentum) {
      best = &t;
      momentum = t.momentum;
    }
  }
  if (!best) return false;
  out = *best;
  return true;
}

}  // namespace bbs
