/*
 * Queues log entries and a buffer status behind one mutex until a reader collects them. Add and
 * AddDetail stamp the local time before the lock is taken, so entries from racing threads can sit
 * slightly out of time order. TakeMatching drains the whole queue in one step.
 */
#include "utl/SyncLog.h"

#include <utility>

namespace utl {

const wchar_t* LogTypeName(int type) {
  switch (type) {
    case kLogGraph: return L"Graph";
    case kLogFilter: return L"Filter";
    case kLogBBS: return L"BBS";
    case kLogPeerCast: return L"PeerCast";
    default: return L"None";
  }
}

SyncLog::~SyncLog() = default;

void SyncLog::Add(int type, std::wstring text) {
  Log entry;
  entry.type = type;
  entry.time = SystemTime::Now();
  entry.text = std::move(text);
  Append(std::move(entry));
}

void SyncLog::AddDetail(int type, std::wstring title, std::wstring detail) {
  Log entry;
  entry.type = type;
  entry.time = SystemTime::Now();
  entry.text = std::move(title);
  entry.detail = std::move(detail);
  Append(std::move(entry));
}

void SyncLog::Append(Log entry) {
  std::lock_guard lock(mutex_);
  pending_.push_back(std::move(entry));
  while (pending_.size() > kMaxEntries) pending_.pop_front();
}

bool SyncLog::TakeMatching(std::vector<Log>& out, const std::function<bool(const Log&)>& accept) {
  std::deque<Log> taken;
  {
    std::lock_guard lock(mutex_);
    // Swapping empties pending_ at once, so entries added while the predicate runs wait for the
    // next call.
    taken.swap(pending_);
  }
  // The predicate runs outside the lock so it may log itself.
  bool any = false;
  for (auto& entry : taken) {
    // An empty predicate accepts nothing, yet the swapped-out entries are still discarded.
    if (accept && accept(entry)) {
      out.push_back(std::move(entry));
      any = true;
    }
  }
  return any;
}

void SyncLog::SetBufferStatus(const BufferStatus& status) {
  std::lock_guard lock(mutex_);
  bufferStatus_ = status;
}

void SyncLog::GetBufferStatus(BufferStatus& status) const {
  std::lock_guard lock(mutex_);
  status = bufferStatus_;
}

std::size_t SyncLog::PendingCount() const {
  std::lock_guard lock(mutex_);
  return pending_.size();
}

}  // namespace utl
