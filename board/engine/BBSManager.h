#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "board/engine/BaseBBS.h"
#include "board/engine/BoardInfo.h"
#include "board/engine/ProxySettings.h"
#include "board/engine/Range.h"
#include "board/engine/ReplaceElement.h"
#include "board/engine/ResList.h"
#include "board/engine/ThreadInfo.h"
#include "platform/http/TransferStops.h"

namespace bbs {

// Owns the board object of the current target and a cache of what the views read. A request
// holds only its own board object's use lock while it waits on the server; the object lock
// (which board is current) and the data lock (the cache) are held for moments, in that order.
// So neither a window thread nor a request for another board or thread waits for a download.
// The callers' serials say which thread (and which board open) a request is for: one for a
// thread or an open let go (LetGo) has its transfer stopped and its answer dropped.
class BBSManager {
public:
  static constexpr int kMoveToEnd = 0x7fffffff;
  // LoadThread's answer for a thread no longer the cache's (nothing was loaded or kept).
  static constexpr int kLetGo = -7;

  BBSManager() = default;
  virtual ~BBSManager();
  BBSManager(const BBSManager&) = delete;
  BBSManager& operator=(const BBSManager&) = delete;

  // open: the serial of the open it is for (its settings' transfer stops when let go); thread:
  // the cache's thread from now on.
  bool OpenBoard(const std::wstring& url, const std::wstring& hostPattern, const std::wstring& userAgent,
                 const network::ProxySettings& proxy, int timeout, utl::SyncLog* log = nullptr,
                 int logType = utl::kLogBBS, std::uint64_t open = 0, std::uint64_t thread = 0);
  static bool IsShitarabaHost(const std::wstring& host, const std::wstring& pattern);
  void Reset();
  // thread: the cache's thread from now on. Waits for a request applying its answer to the board
  // object, never for a server.
  bool SetThread(const std::wstring& key, std::uint64_t thread = 0);
  // open: as for OpenBoard; a list that comes for a board no longer current is dropped (-1), one
  // that comes after a list asked later is dropped too (1, not modified). Waits on the server
  // under no lock: the list is applied once it came, to the thread current then.
  int LoadThreadList(const std::wstring& userAgent, const network::ProxySettings& proxy, int timeout, int& status,
                     std::uint64_t open = 0);
  // thread: the cache's thread it is for; kLetGo when the cache is another's, before or after
  // the request. Waits on the server under no lock; what comes is applied only to what it was
  // asked from: after a load of the thread applied meanwhile it is dropped (1, not modified).
  int LoadThread(const std::wstring& userAgent, const network::ProxySettings& proxy, int timeout, int& status,
                 std::uint64_t thread = 0);
  // Stops the transfers of the threads before `thread`, and (open not 0) of the opens before
  // `open`; never waits.
  void LetGo(std::uint64_t thread, std::uint64_t open);
  // Stops every transfer, posts too, now and later (the program closes).
  void StopTransfers();
  // The thread the cached posts are for (data lock).
  std::uint64_t CacheThread() const;
  bool ClearNewMarks();
  // Posts loaded and not merged yet: the view could not take their update.
  bool HasPendingRes() const;
  // Whether the current thread was read since it was set (its posts may be none yet).
  bool HasResList() const;
  void ReloadAll();
  void MergeRes(bool latest, int range, const std::vector<utl::ReplaceElement>& rules);
  // Posts through the board object under the object lock; -1 without a valid one.
  int Post(const std::wstring& userAgent, const network::ProxySettings& proxy, int timeout, const std::wstring& name,
           const std::wstring& mail, const std::wstring& message, int& status, std::wstring& refusal);

  bool TakeAllRes(std::vector<ResInfo>& out, bool& rebuilt);
  // The same shared with the manager when no post is absent (no copy of a large thread).
  bool TakeAllRes(std::shared_ptr<const std::vector<ResInfo>>& out, bool& rebuilt);
  bool GetResWindow(std::vector<ResInfo>& out, int move, int count);
  bool GetResByLink(std::vector<ResInfo>& out, const std::wstring& text, bool isClass) const;
  bool SelectRange(std::vector<ResInfo>& out, Range range) const;
  bool SelectById(std::vector<ResInfo>& out, const std::wstring& id) const;
  bool SelectReferrers(std::vector<ResInfo>& out, int number) const;
  bool SelectNumbers(std::vector<ResInfo>& out, const std::vector<int>& numbers) const;

  bool IsValidUrl() const;
  bool GetCurrentUrl(std::wstring& out) const;
  bool GetThreadUrl(std::wstring& out) const;
  bool GetBoardTitle(std::wstring& out) const;
  bool GetThreadTitle(std::wstring& out) const;
  bool GetThreadKey(std::wstring& out) const;
  bool GetBoardUrl(std::wstring& out) const;
  bool GetDefaultName(std::wstring& out) const;
  bool HasThread() const;
  bool IsThreadFull() const;
  bool GetInfo(BoardInfo& out) const;
  bool GetPosition(int& out) const;
  bool GetThreads(std::vector<ThreadInfo>& out) const;

  // One referring res number per map entry whose ranges cover n and are at most w wide.
  static bool CollectReferrers(int n, int w, ResInfo& res, const std::map<int, std::vector<Range>>& anchors);
  // CollectReferrers for every post from number `from` on, walking the anchors once.
  static void AddReferrers(std::vector<ResInfo>& all, const std::map<int, std::vector<Range>>& anchors, int w,
                           int from, bool skipAbsent);

  // Board objects made from now on write each post reply to the log (the board browser's way).
  void SetLogPostReplies(bool on) {
    std::lock_guard object(objectLock_);
    logPostReplies_ = on;
  }

  std::unique_lock<std::recursive_mutex> LockData() const { return std::unique_lock(dataLock_); }

private:
  // A board object with the lock its requests hold while they read or change it (loads ask and
  // apply under it, and wait on the server without it; a post still holds it while it is sent).
  struct Board {
    std::shared_ptr<BaseBBS> object;
    std::recursive_mutex use;
    // Thread lists asked and the last one applied (use lock): an earlier list that comes after a
    // later one is dropped.
    std::uint64_t listsAsked = 0;
    std::uint64_t listApplied = 0;
  };
  std::shared_ptr<Board> Current() const;  // object lock for a moment
  bool IsCurrent(const std::shared_ptr<Board>& board) const;  // object lock held

  void RefreshInfo();  // both locks held
  // Clears the new marks of the posts at the end and of the late ones; whether any was set (data
  // lock held, a res list present).
  bool ClearMarks();
  const ResInfo* At(int number) const;  // data lock held; null outside the list
  // The merged posts to change, no longer shared with any view (data lock held).
  std::vector<ResInfo>& ChangeAll();

  mutable std::recursive_mutex objectLock_;
  mutable std::recursive_mutex dataLock_;
  std::shared_ptr<Board> board_;
  std::uint64_t thread_ = 0;  // data lock
  std::optional<BoardInfo> info_;
  std::optional<std::vector<ThreadInfo>> threads_;
  std::optional<ResList> resList_;
  std::optional<int> position_;
  bool logPostReplies_ = false;
  // One for the manager's life: board objects come and go with every open.
  std::shared_ptr<PostCookieJar> cookies_ = std::make_shared<PostCookieJar>();
  // The thread loads, the board loads (settings, thread list) and the posts.
  std::shared_ptr<qvl::http::TransferStops> threadStops_ = std::make_shared<qvl::http::TransferStops>();
  std::shared_ptr<qvl::http::TransferStops> boardStops_ = std::make_shared<qvl::http::TransferStops>();
  std::shared_ptr<qvl::http::TransferStops> postStops_ = std::make_shared<qvl::http::TransferStops>();
};

}  // namespace bbs
