#include "board/engine/BBSManager.h"

#include <algorithm>
#include <iterator>

#include <boost/regex.hpp>

#include "board/engine/CharRefTable.h"
#include "board/engine/LinkTarget.h"
#include "board/engine/MessageRuleScanners.h"
#include "board/engine/RemoteText.h"
#include "board/engine/ResHtmlFormatter.h"
#include "board/engine/ShitarabaBBS.h"
#include "board/engine/Url.h"
#include "platform/process/HeapTrim.h"
#include "platform/text/Utf8.h"

namespace bbs {
namespace {

// A merge of this many posts leaves enough freed to hand back to the system at once.
constexpr std::size_t kTrimAfterPosts = 10000;

// A message rule compiled once per merge; a broken pattern changes nothing.
struct CompiledRule {
  boost::wregex re;
  const utl::ReplaceElement* rule;
};

std::vector<CompiledRule> Compile(const std::vector<utl::ReplaceElement>& rules) {
  std::vector<CompiledRule> out;
  for (const auto& r : rules) {
    if (!r.enable) continue;
    try {
      out.push_back({boost::wregex(r.regex, r.icase ? boost::regex_constants::perl | boost::regex_constants::icase
                                                    : boost::regex_constants::perl),
                     &r});
    } catch (...) {
    }
  }
  return out;
}

void Apply(const std::vector<CompiledRule>& rules, std::wstring& text) {
  for (const auto& r : rules) {
    try {
      if (ApplyKnownMessageRule(r.rule->regex, r.rule->format, r.rule->icase, text)) continue;
      text = boost::regex_replace(text, r.re, r.rule->format, boost::match_single_line | boost::format_perl);
    } catch (...) {
    }
  }
}

void ClearMarksFromEnd(std::vector<ResInfo>& all, bool& cleared) {
  for (auto it = all.rbegin(); it != all.rend() && it->isNew; ++it) {
    it->isNew = false;
    cleared = true;
  }
}

// The rules, then the message as HTML with its links: the post's web addresses (decoded as the
// post shows them, "&amp;" as "&") and the ranges its anchors name.
std::vector<Range> FormatMergedRes(ResInfo& res, const std::vector<CompiledRule>& rules) {
  std::wstring message = qvl::text::FromUtf16(res.message);
  Apply(rules, message);
  std::vector<std::wstring> urls;
  std::vector<Range> anchors;
  FormatResHtml(res.name, message, urls, anchors);
  res.message = qvl::text::ToUtf16(message);
  ShrinkRes(res);
  for (auto& url : urls)
    if (url.find(L'&') != std::wstring::npos) url = DecodeCharRefs(CharRefTable::Default(), url);
  if (!urls.empty()) res.urls = std::move(urls);
  return anchors;
}

bool CountsId(const ResInfo& res) { return !res.id.empty() && res.id.compare(0, 3, L"???") != 0; }

void InsertSorted(std::vector<int>& numbers, int n) {
  const auto at = std::lower_bound(numbers.begin(), numbers.end(), n);
  if (at == numbers.end() || *at != n) numbers.insert(at, n);
}

// The late posts into the placeholders that wait for them, with their IDs and references (`all`
// not shared).
void MergeLatePosts(ResList& list, const std::vector<CompiledRule>& rules, int range) {
  auto& all = *list.all;
  const int size = static_cast<int>(all.size());
  for (auto& [n, res] : list.late) {
    // A place already filled (a line sent twice) keeps what the view shows.
    if (n < 1 || n > size || !all[static_cast<std::size_t>(n - 1)].absent) continue;
    std::vector<Range> anchors = FormatMergedRes(res, rules);
    // Quoted by every post merged so far, before it or after it.
    res.referrers.clear();
    BBSManager::CollectReferrers(n, range, res, list.anchors);
    ResInfo& placed = all[static_cast<std::size_t>(n - 1)] = std::move(res);
    if (placed.isNew) list.lateNew.push_back(n);
    if (CountsId(placed)) {
      auto& numbers = list.idIndex[placed.id];
      InsertSorted(numbers, n);
      // The ordinals of the ID's posts after it move up by one.
      for (std::size_t k = 0; k < numbers.size(); ++k)
        all[static_cast<std::size_t>(numbers[k] - 1)].idOrdinal = static_cast<int>(k) + 1;
      placed.idSerial =
          list.idSerials.emplace(placed.id, static_cast<int>(list.idSerials.size()) + 1).first->second;
    }
    if (anchors.empty()) continue;
    for (const auto& r : anchors) {
      if (static_cast<long long>(r.last) - static_cast<long long>(r.first) > static_cast<long long>(range)) continue;
      for (int t = std::max(r.first, 1); t <= std::min(r.last, size); ++t)
        InsertSorted(all[static_cast<std::size_t>(t - 1)].referrers, n);
    }
    list.anchors[n] = std::move(anchors);
  }
  list.late.clear();
}

}  // namespace

BBSManager::~BBSManager() = default;

bool BBSManager::IsShitarabaHost(const std::wstring& host, const std::wstring& pattern) {
  try {
    const boost::wregex re(pattern, boost::regex_constants::perl);
    return boost::regex_match(host, re);
  } catch (...) {
    return false;
  }
}

bool BBSManager::OpenBoard(const std::wstring& url, const std::wstring& hostPattern, const std::wstring& userAgent,
                           const network::ProxySettings& proxy, int timeout, utl::SyncLog* log,
                           int logType, std::uint64_t open, std::uint64_t thread) {
  const network::Url parsed(url);
  auto board = std::make_shared<Board>();
  bool logReplies = false;
  {
    std::lock_guard object(objectLock_);
    logReplies = logPostReplies_;
  }
  {
    // Made (and its settings read) under no lock of the manager: the board before it stays
    // current, and readable, meanwhile.
    const qvl::http::TransferStops::Scope stops(boardStops_, open);
    if (IsShitarabaHost(parsed.host, hostPattern)) {
      board->object = std::make_shared<ShitarabaBBS>(url, userAgent, proxy, timeout, log, logType);
    } else {
      board->object = std::make_shared<BaseBBS>(url, userAgent, proxy, timeout, log, logType);
    }
  }
  board->object->SetLogPostReplies(logReplies);
  board->object->SetCookieJar(cookies_);
  std::lock_guard object(objectLock_);
  board_ = board;
  std::lock_guard data(dataLock_);
  info_.reset();
  threads_.reset();
  resList_.reset();
  position_.reset();
  thread_ = thread;
  if (!board->object->IsValid()) return false;
  info_ = board->object->Info();
  return true;
}

std::shared_ptr<BBSManager::Board> BBSManager::Current() const {
  std::lock_guard object(objectLock_);
  return board_;
}

bool BBSManager::IsCurrent(const std::shared_ptr<Board>& board) const { return board && board == board_; }

void BBSManager::Reset() {
  {
    // A request still running on the board keeps its object alive and ends on its own.
    std::lock_guard object(objectLock_);
    board_.reset();
  }
  std::lock_guard data(dataLock_);
  info_.reset();
  threads_.reset();
  resList_.reset();
  position_.reset();
  thread_ = 0;
}

void BBSManager::LetGo(std::uint64_t thread, std::uint64_t open) {
  threadStops_->LetGoBefore(thread);
  if (open != 0) boardStops_->LetGoBefore(open);
}

void BBSManager::StopTransfers() {
  threadStops_->LetGoAll();
  boardStops_->LetGoAll();
  postStops_->LetGoAll();
}

std::uint64_t BBSManager::CacheThread() const {
  std::lock_guard data(dataLock_);
  return thread_;
}

void BBSManager::RefreshInfo() {
  if (board_) info_ = board_->object->Info();
}

bool BBSManager::SetThread(const std::wstring& key, std::uint64_t thread) {
  const auto board = Current();
  if (!board) return false;
  // Held by a load only while it asks or applies: never while it waits on its server.
  std::lock_guard use(board->use);
  if (!board->object->IsValid() || !board->object->SetThread(key)) return false;
  std::lock_guard object(objectLock_);
  if (!IsCurrent(board)) return false;
  std::lock_guard data(dataLock_);
  resList_.reset();
  position_.reset();
  thread_ = thread;
  RefreshInfo();
  return true;
}

int BBSManager::LoadThreadList(const std::wstring& userAgent, const network::ProxySettings& proxy, int timeout,
                               int& status, std::uint64_t open) {
  const auto board = Current();
  if (!board) return kInvalidBoard;
  BaseBBS::SubjectRequest request;
  std::uint64_t serial = 0;
  {
    std::lock_guard use(board->use);
    if (!board->object->IsValid()) return kInvalidBoard;
    request = board->object->AskSubject();
    serial = ++board->listsAsked;
  }
  // Under no lock: a thread chosen meanwhile (from the list held now) opens at once.
  BaseBBS::SubjectAnswer answer;
  int r = 0;
  {
    const qvl::http::TransferStops::Scope stops(boardStops_, open);
    r = board->object->DownloadSubject(request, userAgent, proxy, timeout, status, answer);
  }
  if (r != kDone && r != kNotModified) return r;
  std::lock_guard use(board->use);
  {
    std::lock_guard object(objectLock_);
    if (!IsCurrent(board)) return kInvalidBoard;
  }
  // A list asked later came first: it stays, and this older one is as good as unchanged.
  if (r == kNotModified || serial < board->listApplied) return kNotModified;
  board->listApplied = serial;
  // Against the thread current now, which may have been chosen while the list was on its way.
  board->object->ApplySubject(answer);
  std::lock_guard object(objectLock_);
  if (!IsCurrent(board)) return kInvalidBoard;
  std::lock_guard data(dataLock_);
  RefreshInfo();
  threads_ = board->object->Threads();
  return r;
}

int BBSManager::LoadThread(const std::wstring& userAgent, const network::ProxySettings& proxy, int timeout,
                           int& status, std::uint64_t thread) {
  const auto board = Current();
  if (!board) return kInvalidBoard;
  // The board object may be on another thread by now (set while this waited for it, or while
  // the server answered): not the cache's posts.
  const auto isAsked = [&] {
    std::lock_guard object(objectLock_);
    std::lock_guard data(dataLock_);
    return IsCurrent(board) && thread_ == thread;
  };
  BaseBBS::DatRequest request;
  {
    std::lock_guard use(board->use);
    if (!board->object->IsValid()) return kInvalidBoard;
    if (!isAsked()) return kLetGo;
    if (board->object->Info().key.empty()) return kNoThread;
    request = board->object->AskDat();
  }
  // Under no lock: the list, another thread and a post go on while the server answers.
  BaseBBS::DatAnswer answer;
  int r = 0;
  {
    const qvl::http::TransferStops::Scope stops(threadStops_, thread);
    r = board->object->DownloadDat(request, userAgent, proxy, timeout, status, answer);
  }
  std::lock_guard use(board->use);
  if (!isAsked()) return kLetGo;
  if (!board->object->IsStillAsked(request)) {
    // Another thread set, or a load of this one applied since: what came (an error too) is a late
    // answer.
    return board->object->Info().key == request.key ? kNotModified : kLetGo;
  }
  if (r != kDone) return r;
  r = board->object->ApplyDat(answer);
  std::lock_guard object(objectLock_);
  std::lock_guard data(dataLock_);
  if (!IsCurrent(board) || thread_ != thread) return kLetGo;
  if (r != kDone) return r;
  RefreshInfo();
  bool atEnd = !position_ || !resList_ || *position_ == static_cast<int>(resList_->all->size());
  if (!resList_) resList_.emplace();
  ResShare fresh;
  const int size = static_cast<int>(resList_->all->size());
  int from = size + 1;
  board->object->GetResFrom(fresh, from);
  auto late = board->object->TakeLatePosts();
  if (from == 0) {
    resList_.emplace();
    atEnd = true;
  } else {
    ClearMarks();
    // Those of numbers after the merged ones come with the rest.
    for (auto& [n, res] : late)
      if (n <= size) resList_->late.emplace_back(n, std::move(res));
  }
  resList_->pending = std::move(fresh);
  if (atEnd) position_ = static_cast<int>(resList_->pending.size() + resList_->all->size());
  return r;
}

bool BBSManager::ClearNewMarks() {
  std::lock_guard data(dataLock_);
  return resList_ && ClearMarks();
}

bool BBSManager::ClearMarks() {
  auto& list = *resList_;
  const bool atEnd = !list.all->empty() && list.all->back().isNew;
  if (!atEnd && list.lateNew.empty()) return false;
  auto& all = ChangeAll();
  bool cleared = false;
  if (atEnd) ClearMarksFromEnd(all, cleared);
  for (const int n : list.lateNew) {
    if (n < 1 || n > static_cast<int>(all.size()) || !all[static_cast<std::size_t>(n - 1)].isNew) continue;
    all[static_cast<std::size_t>(n - 1)].isNew = false;
    cleared = true;
  }
  list.lateNew.clear();
  return cleared;
}

bool BBSManager::HasPendingRes() const {
  std::lock_guard data(dataLock_);
  return resList_ && (!resList_->pending.empty() || !resList_->late.empty());
}

bool BBSManager::HasResList() const {
  std::lock_guard data(dataLock_);
  return resList_.has_value();
}

void BBSManager::ReloadAll() {
  const auto board = Current();
  if (!board) return;
  std::lock_guard use(board->use);
  std::lock_guard object(objectLock_);
  std::lock_guard data(dataLock_);
  if (!IsCurrent(board) || !board->object->IsValid() || !resList_) return;
  resList_.emplace();
  int from = 1;
  board->object->ReadHeldAgain();
  board->object->GetResFrom(resList_->pending, from);
  resList_->oldUpTo = static_cast<int>(resList_->pending.size());
}

bool BBSManager::CollectReferrers(int n, int w, ResInfo& res, const std::map<int, std::vector<Range>>& anchors) {
  bool any = false;
  for (const auto& [key, ranges] : anchors) {
    for (const auto& r : ranges) {
      if (r.first <= n && n <= r.last &&
          static_cast<long long>(r.last) - static_cast<long long>(r.first) <= static_cast<long long>(w)) {
        res.referrers.push_back(key);
        any = true;
        break;
      }
    }
  }
  return any;
}

void BBSManager::AddReferrers(std::vector<ResInfo>& all, const std::map<int, std::vector<Range>>& anchors, int w,
                              int from, bool skipAbsent) {
  const long long size = static_cast<long long>(all.size());
  for (const auto& [key, ranges] : anchors) {
    for (const auto& r : ranges) {
      if (static_cast<long long>(r.last) - static_cast<long long>(r.first) > static_cast<long long>(w)) continue;
      const long long lo = std::max<long long>(r.first, from);
      const long long hi = std::min<long long>(r.last, size);
      for (long long n = lo; n <= hi; ++n) {
        ResInfo& res = all[static_cast<std::size_t>(n - 1)];
        if (skipAbsent && res.absent) continue;
        // Once per quoting post, however many of its ranges cover this one.
        if (!res.referrers.empty() && res.referrers.back() == key) continue;
        res.referrers.push_back(key);
      }
    }
  }
}

void BBSManager::MergeRes(bool latest, int range, const std::vector<utl::ReplaceElement>& rules) {
  std::lock_guard data(dataLock_);
  if (!resList_ || (resList_->pending.empty() && resList_->late.empty())) return;
  auto& list = *resList_;
  auto& all = ChangeAll();
  const auto compiled = Compile(rules);
  // Before the new posts: those take the anchors of the late ones as they take every older one's.
  MergeLatePosts(list, compiled, range);
  std::map<int, std::vector<Range>> local;
  // Moved out of the board's store when it holds them no more (a large thread goes over whole).
  std::vector<ResInfo> pending;
  list.pending.TakeInto(pending);
  const bool firstLoad = !latest && all.empty();
  int i = static_cast<int>(all.size()) + 1;
  for (auto& res : pending) {
    if (firstLoad || i <= list.oldUpTo) res.isNew = false;
    if (!res.absent) {
      if (auto anchors = FormatMergedRes(res, compiled); !anchors.empty()) local[i] = std::move(anchors);
      if (CountsId(res)) {
        auto& numbers = list.idIndex[res.id];
        numbers.push_back(i);
        res.idOrdinal = static_cast<int>(numbers.size());
        const auto serial = list.idSerials.emplace(res.id, static_cast<int>(list.idSerials.size()) + 1).first;
        res.idSerial = serial->second;
      }
    }
    ++i;
  }
  const std::size_t merged = pending.size();
  // The first merge takes the posts' array as it is: a second one as large is not made.
  if (all.empty()) {
    all.swap(pending);
  } else {
    all.reserve(all.size() + pending.size());
    std::move(pending.begin(), pending.end(), std::back_inserter(all));
  }
  // Referrers, as CollectReferrers gives them post by post, but from the anchors' side: the new
  // posts take the anchors already held, then every post takes the new anchors, each in
  // ascending order of the quoting post (a per-post pass is quadratic on a large thread).
  const int firstNew = static_cast<int>(all.size() - merged) + 1;
  AddReferrers(all, list.anchors, range, firstNew, true);
  AddReferrers(all, local, range, 1, false);
  for (auto& res : all) {
    if (!res.id.empty()) {
      if (const auto it = list.idIndex.find(res.id); it != list.idIndex.end())
        res.idTotal = static_cast<int>(it->second.size());
    }
  }
  for (auto& [key, ranges] : local) list.anchors[key] = std::move(ranges);
  // Not only emptied: its room for a whole large thread would be held as long as the thread.
  std::vector<ResInfo>().swap(pending);
  // What the parse and the formatting freed goes back before the thread is drawn.
  if (merged >= kTrimAfterPosts) qvl::process::TrimHeap();
}

int BBSManager::Post(const std::wstring& userAgent, const network::ProxySettings& proxy, int timeout,
                     const std::wstring& name, const std::wstring& mail, const std::wstring& message, int& status,
                     std::wstring& refusal) {
  const auto board = Current();
  if (!board) return kInvalidBoard;
  std::lock_guard use(board->use);
  if (!board->object->IsValid()) return kInvalidBoard;
  // A post sent is not taken back for another thread; only the program's end stops it.
  const qvl::http::TransferStops::Scope stops(postStops_, 0);
  return board->object->Post(userAgent, proxy, timeout, name, mail, message, status, refusal);
}

bool BBSManager::TakeAllRes(std::vector<ResInfo>& out, bool& rebuilt) {
  std::lock_guard data(dataLock_);
  if (!resList_) return false;
  out.clear();
  for (const auto& r : *resList_->all)
    if (!r.absent) out.push_back(r);
  rebuilt = resList_->rebuilt;
  resList_->rebuilt = false;
  return true;
}

bool BBSManager::TakeAllRes(std::shared_ptr<const std::vector<ResInfo>>& out, bool& rebuilt) {
  std::lock_guard data(dataLock_);
  if (!resList_) return false;
  const auto& all = *resList_->all;
  if (std::any_of(all.begin(), all.end(), [](const ResInfo& r) { return r.absent; })) {
    auto present = std::make_shared<std::vector<ResInfo>>();
    bool ignored = false;
    TakeAllRes(*present, ignored);
    out = std::move(present);
  } else {
    out = resList_->all;
  }
  rebuilt = resList_->rebuilt;
  resList_->rebuilt = false;
  return true;
}

std::vector<ResInfo>& BBSManager::ChangeAll() {
  auto& all = resList_->all;
  if (all.use_count() > 1) all = std::make_shared<std::vector<ResInfo>>(*all);
  return *all;
}

bool BBSManager::GetResWindow(std::vector<ResInfo>& out, int move, int count) {
  if (count < 0) {
    bool rebuilt = false;
    return TakeAllRes(out, rebuilt);
  }
  std::lock_guard data(dataLock_);
  if (!resList_ || resList_->all->empty() || !position_ || *position_ < 1) return false;
  const auto& all = *resList_->all;
  const long long size = static_cast<long long>(all.size());
  const long long p = *position_;
  long long n;
  if (move == kMoveToEnd) {
    n = size;
  } else {
    const long long c = std::min<long long>(count, size);
    n = std::max(std::min(p + move, size), c);
  }
  if (n < 1 || (move != 0 && n == p)) return false;
  position_ = static_cast<int>(n);
  if (move > 0)
    while (n < size && all[static_cast<std::size_t>(n - 1)].absent) ++n;
  out.clear();
  bool bottom = false;
  for (long long k = n; k >= 1 && static_cast<long long>(out.size()) < count; --k) {
    const auto& r = all[static_cast<std::size_t>(k - 1)];
    if (r.absent) continue;
    if (!bottom) {
      position_ = static_cast<int>(k);
      bottom = true;
    }
    out.push_back(r);
  }
  std::reverse(out.begin(), out.end());
  return true;
}

const ResInfo* BBSManager::At(int number) const {
  if (!resList_ || number < 1 || number > static_cast<int>(resList_->all->size())) return nullptr;
  return &(*resList_->all)[static_cast<std::size_t>(number - 1)];
}

bool BBSManager::GetResByLink(std::vector<ResInfo>& out, const std::wstring& text, bool isClass) const {
  if (!isClass) return SelectById(out, text);
  LinkTarget target;
  if (!ParseLinkClass(text, target)) return false;
  if (target.isAnchor) return SelectRange(out, target.range);
  if (target.isId) return SelectById(out, target.id);
  if (target.isRef) return SelectReferrers(out, target.refNumber);
  return false;
}

bool BBSManager::SelectRange(std::vector<ResInfo>& out, Range range) const {
  std::lock_guard data(dataLock_);
  if (!resList_) return false;
  if (range.last < range.first) std::swap(range.first, range.last);
  const int size = static_cast<int>(resList_->all->size());
  const int first = std::max(range.first, 1);
  const int last = std::min(range.last, size);
  const std::size_t before = out.size();
  if (size >= first)
    for (int k = first; k <= last; ++k)
      if (const auto* r = At(k); r && !r->absent) out.push_back(*r);
  return out.size() > before;
}

bool BBSManager::SelectById(std::vector<ResInfo>& out, const std::wstring& id) const {
  std::lock_guard data(dataLock_);
  if (!resList_) return false;
  const auto it = resList_->idIndex.find(id);
  if (it == resList_->idIndex.end()) return false;
  const std::size_t before = out.size();
  for (int k : it->second)
    if (const auto* r = At(k)) out.push_back(*r);
  return out.size() > before;
}

bool BBSManager::SelectReferrers(std::vector<ResInfo>& out, int number) const {
  std::lock_guard data(dataLock_);
  const auto* target = At(number);
  if (!target) return false;
  const std::size_t before = out.size();
  const auto referrers = target->referrers;
  for (int k : referrers)
    if (const auto* r = At(k)) out.push_back(*r);
  return out.size() > before;
}

bool BBSManager::SelectNumbers(std::vector<ResInfo>& out, const std::vector<int>& numbers) const {
  std::lock_guard data(dataLock_);
  const std::size_t before = out.size();
  for (int k : numbers)  // numbers outside the loaded thread are skipped
    if (const auto* r = At(k)) out.push_back(*r);
  return out.size() > before;
}

bool BBSManager::IsValidUrl() const {
  std::lock_guard object(objectLock_);
  return board_ && board_->object->IsValid();
}

bool BBSManager::GetCurrentUrl(std::wstring& out) const {
  std::lock_guard data(dataLock_);
  if (!info_) return false;
  out = info_->key.empty() ? info_->site.boardUrl : info_->threadUrl;
  return true;
}

#define QVL_INFO_GETTER(name, field)                \
  bool BBSManager::name(std::wstring& out) const {  \
    std::lock_guard data(dataLock_);                \
    if (!info_) return false;                       \
    out = info_->field;                             \
    return true;                                    \
  }
QVL_INFO_GETTER(GetThreadUrl, threadUrl)
QVL_INFO_GETTER(GetBoardTitle, site.boardTitle)
QVL_INFO_GETTER(GetThreadTitle, threadTitle)
QVL_INFO_GETTER(GetThreadKey, key)
QVL_INFO_GETTER(GetBoardUrl, site.boardUrl)
QVL_INFO_GETTER(GetDefaultName, site.defaultName)
#undef QVL_INFO_GETTER

bool BBSManager::HasThread() const {
  std::lock_guard data(dataLock_);
  return info_ && !info_->key.empty();
}

bool BBSManager::IsThreadFull() const {
  std::lock_guard data(dataLock_);
  return info_ && info_->resCount >= info_->resLimit;
}

bool BBSManager::GetInfo(BoardInfo& out) const {
  std::lock_guard data(dataLock_);
  if (!info_) return false;
  out = *info_;
  return true;
}

bool BBSManager::GetPosition(int& out) const {
  std::lock_guard data(dataLock_);
  if (!position_) return false;
  out = *position_;
  return true;
}

bool BBSManager::GetThreads(std::vector<ThreadInfo>& out) const {
  std::lock_guard data(dataLock_);
  if (!threads_) return false;
  out = *threads_;
  return true;
}

}  // namespace bbs
