#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "utl/Log.h"

namespace utl {

// The program-wide diagnostic log: any thread adds, the log window takes. Holds at most the
// newest kMaxEntries pending entries.
class SyncLog {
public:
  static constexpr std::size_t kMaxEntries = 1000;

  SyncLog() = default;
  virtual ~SyncLog();
  SyncLog(const SyncLog&) = delete;
  SyncLog& operator=(const SyncLog&) = delete;

  void Add(int type, std::wstring text);
  void AddDetail(int type, std::wstring title, std::wstring detail);

  // Copies every pending entry the predicate accepts into out, then empties the pending
  // entries whether taken or not. True when any entry was taken.
  bool TakeMatching(std::vector<Log>& out, const std::function<bool(const Log&)>& accept);

  void SetBufferStatus(const BufferStatus& status);
  void GetBufferStatus(BufferStatus& status) const;

  std::size_t PendingCount() const;

private:
  void Append(Log entry);

  mutable std::recursive_mutex mutex_;
  std::deque<Log> pending_;
  BufferStatus bufferStatus_;
};

}  // namespace utl
