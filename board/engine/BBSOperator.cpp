#include "board/engine/BBSOperator.h"

#include <algorithm>

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "utl/Log.h"

namespace bbs {

BBSOperator::BBSOperator(utl::SyncLog* log, int logType) : utl::Logger(log, logType) {}

BBSOperator::~BBSOperator() { StopAll(); }

bool BBSOperator::Stopping() const {
  std::lock_guard lock(startLock_);
  return stopping_;
}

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

void BBSOperator::Sleep(int ms) const {
  if (const auto f = sleep_.Get()) {
    f(ms);
    boost::this_thread::interruption_point();
  } else {
    utl::SyncThread::Sleep(ms);
  }
}

void BBSOperator::Open(const std::wstring& url, const BoardControl& control, bool movable, bool onlyNewContact) {
  std::lock_guard threads(openThreadsLock_);
  openThreads_.remove_if([](boost::thread& t) { return t.timed_join(boost::posix_time::milliseconds(0)); });
  std::lock_guard lock(startLock_);
  if (stopping_) return;
  openThreads_.emplace_back([this, url, control, movable, onlyNewContact] {
    try {
      OpenWorker(url, control, movable, onlyNewContact);
    } catch (...) {
    }
  });
}

bool BBSOperator::Reload() {
  return Start(reloadSlot_, [this, rc = ReloadControl{countdown.HasValue(), false, false, false}] { ReloadWorker(rc); });
}

bool BBSOperator::StartAutoReload() {
  return Start(reloadSlot_, [this] { ReloadWorker({true, false, false, false}); });
}

void BBSOperator::ToggleAutoReload() {
  if (countdown.HasValue()) {
    loaderSlot_.Interrupt();
  } else {
    StartAutoReload();
  }
}

void BBSOperator::StopAutoReload() { loaderSlot_.Interrupt(); }

bool BBSOperator::UpdateView() { return Start(viewSlot_, [this] { ViewWorker(0, false, false); }); }
bool BBSOperator::ResetView() { return Start(viewSlot_, [this] { ViewWorker(0, true, false); }); }
bool BBSOperator::ScrollView(int move) { return Start(viewSlot_, [this, move] { ViewWorker(move, false, true); }); }

bool BBSOperator::ExtractByLink(const std::wstring& text) {
  return Start(viewSlot_, [this, text] {
    ExtractWorker([&](std::vector<ResInfo>& out) { return manager_.GetResByLink(out, text, true); }, 0, true);
  });
}

bool BBSOperator::ExtractRange(Range range, int limit, bool keepNewest) {
  return Start(viewSlot_, [this, range, limit, keepNewest] {
    ExtractWorker([&](std::vector<ResInfo>& out) { return manager_.SelectRange(out, range); }, limit, keepNewest);
  });
}

bool BBSOperator::ExtractId(const std::wstring& id, int limit, bool keepNewest) {
  return Start(viewSlot_, [this, id, limit, keepNewest] {
    ExtractWorker([&](std::vector<ResInfo>& out) { return manager_.SelectById(out, id); }, limit, keepNewest);
  });
}

bool BBSOperator::ExtractRefs(int number, int limit, bool keepNewest) {
  return Start(viewSlot_, [this, number, limit, keepNewest] {
    ExtractWorker([&](std::vector<ResInfo>& out) { return manager_.SelectReferrers(out, number); }, limit,
                  keepNewest);
  });
}

bool BBSOperator::ExtractNumbers(const std::vector<int>& numbers) {
  return Start(viewSlot_, [this, numbers] {
    ExtractWorker([&](std::vector<ResInfo>& out) { return manager_.SelectNumbers(out, numbers); }, 0, true);
  });
}

bool BBSOperator::LoadThreadList() { return Start(threadListSlot_, [this] { ThreadListWorker(); }); }

bool BBSOperator::OpenThread(const std::wstring& key) {
  return Start(openThreadSlot_, [this, key, rc = ReloadControl{settings.Get().reload, true, false, false}] {
    OpenThreadWorker(key, rc);
  });
}

bool BBSOperator::Post(const std::wstring& name, const std::wstring& mail, const std::wstring& message) {
  return Start(postSlot_, [this, name, mail, message] { PostWorker(name, mail, message); });
}

void BBSOperator::StopAll() {
  {
    std::lock_guard open(openLock_);
    {
      std::lock_guard lock(startLock_);
      stopping_ = true;
    }
    for (auto* slot : {&reloadSlot_, &loaderSlot_, &viewSlot_, &threadListSlot_, &openThreadSlot_, &postSlot_}) {
      slot->Interrupt();
      slot->Join();
    }
  }
  // Open workers still waiting for the open lock see the stop flag and end at once.
  std::list<boost::thread> threads;
  {
    std::lock_guard lock(openThreadsLock_);
    threads.swap(openThreads_);
  }
  for (auto& t : threads) {
    t.interrupt();
    if (t.get_id() != boost::this_thread::get_id()) {
      t.join();
    } else {
      t.detach();
    }
  }
}

void BBSOperator::Clear() {
  for (auto* slot : {&reloadSlot_, &loaderSlot_, &viewSlot_, &threadListSlot_, &openThreadSlot_, &postSlot_})
    slot->Interrupt();
  manager_.Reset();
  newRes.Reset();
  resWindow.Reset();
  fullReload.Reset();
  extractResult.Reset();
  threadList.Reset();
  title.Reset();
  status.Reset();
  postText.Reset();
  countdown.Reset();
  windowLinks.Reset();
  FireEvent(kEventAll);
}

bool BBSOperator::SetContactUrl(const std::wstring& url) {
  if (url == contactUrl.Get()) return false;
  contactUrl.Set(url);
  currentUrl.Set(std::wstring());
  newContact.Set(true);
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

std::wstring BBSOperator::AddressTitle() const {
  const std::wstring url = currentUrl.Get();
  if (url.empty()) return L"URL未設定";
  return settings.Get().plainTitle ? L"未対応URL - " + url : L"未対応URL [ " + url + L" ]";
}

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

bool BBSOperator::FindMoveTarget(ThreadInfo& out) const {
  auto number = [](const std::wstring& key) -> unsigned long long {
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
