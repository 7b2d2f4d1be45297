/*
 * Reads byte ranges of a regular file into samples, whose start and stop times carry byte offsets
 * multiplied by kUnitsPerSecond. Request only queues a sample; the read happens in the thread that
 * calls WaitForNext, which takes the oldest request and hands it to SyncReadAligned. fileLock_
 * covers the descriptor and length, queueLock_ the requests and the flushing flag, and neither is
 * taken while the other is held.
 */
#include "platform/media/FileAsyncReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace qvl::media {

FileAsyncReader::~FileAsyncReader() { Close(); }

HResult FileAsyncReader::Open(const std::filesystem::path& path) {
  // Close takes fileLock_ itself and the mutex is not recursive, so this call must come before the
  // guard.
  Close();
  std::lock_guard guard(fileLock_);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return kFail;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return kFail;
  }
  fd_ = fd;
  length_ = info.st_size;
  return kOk;
}

void FileAsyncReader::Close() {
  std::lock_guard guard(fileLock_);
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  length_ = 0;
}

std::int64_t FileAsyncReader::ReadAt(std::int64_t position, std::int64_t length, std::uint8_t* buffer) {
  std::lock_guard guard(fileLock_);
  if (fd_ < 0) return 0;
  std::int64_t done = 0;
  while (done < length) {
    const ssize_t got = ::pread(fd_, buffer + done, static_cast<std::size_t>(length - done), position + done);
    // A read interrupted by a signal is retried; end of file or another error ends the loop with a
    // short count.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += got;
  }
  return done;
}

HResult FileAsyncReader::Request(const SamplePtr& sample, std::uintptr_t user) {
  if (!sample) return kPointer;
  RefTime start = 0, stop = 0;
  if (sample->GetTime(start, stop) != kOk) return kSampleTimeNotSet;
  std::int64_t total = 0, available = 0;
  Length(total, available);
  if (start / kUnitsPerSecond >= total) return kHandleEof;
  {
    std::lock_guard guard(queueLock_);
    if (flushing_) return kWrongState;
    requests_.emplace_back(sample, user);
  }
  queued_.notify_one();
  return kOk;
}

HResult FileAsyncReader::WaitForNext(std::chrono::milliseconds timeout, SamplePtr& sample, std::uintptr_t& user) {
  sample.reset();
  user = 0;
  {
    std::unique_lock guard(queueLock_);
    queued_.wait_for(guard, timeout, [&] { return flushing_ || !requests_.empty(); });
    // A flush also ends the wait. Each call then returns one queued sample, unread and with zero
    // length, along with kTimeout; a null sample with kTimeout means the queue is empty.
    if (requests_.empty()) return kTimeout;
    sample = requests_.front().first;
    user = requests_.front().second;
    requests_.pop_front();
    if (flushing_) {
      RefTime start = 0, stop = 0;
      sample->GetTime(start, stop);
      sample->SetTime(start, start);
      sample->SetActualLength(0);
      return kTimeout;
    }
  }
  return SyncReadAligned(sample);
}

HResult FileAsyncReader::SyncReadAligned(const SamplePtr& sample) {
  if (!sample) return kPointer;
  RefTime start = 0, stop = 0;
  if (sample->GetTime(start, stop) != kOk) return kFail;
  std::int64_t from = start / kUnitsPerSecond, to = stop / kUnitsPerSecond;
  std::int64_t total = 0, available = 0;
  Length(total, available);
  HResult result = kOk;
  // A stop past the end is clipped: bytes 900 to 1100 of a 1000-byte file become 900 to 1000, the
  // sample's times are rewritten to match and the result is kFalse.
  if (to > total) {
    to = total;
    result = kFalse;
  }
  if (from >= to || static_cast<std::int64_t>(sample->Capacity()) < to - from) return kFail;
  const std::int64_t got = ReadAt(from, to - from, sample->Data());
  if (got < to - from) {
    to = from + got;
    result = kFalse;
  }
  if (result == kFalse) sample->SetTime(from * kUnitsPerSecond, to * kUnitsPerSecond);
  sample->SetActualLength(static_cast<std::size_t>(to - from));
  sample->SetSyncPoint(true);
  return result;
}

HResult FileAsyncReader::SyncRead(std::int64_t position, std::int32_t length, std::uint8_t* buffer) {
  if (buffer == nullptr) return kPointer;
  if (position < 0 || length < 0) return kFail;
  return ReadAt(position, length, buffer) == length ? kOk : kFalse;
}

HResult FileAsyncReader::Length(std::int64_t& total, std::int64_t& available) {
  std::lock_guard guard(fileLock_);
  total = available = length_;
  return kOk;
}

HResult FileAsyncReader::BeginFlush() {
  {
    std::lock_guard guard(queueLock_);
    if (flushing_) return kFalse;
    flushing_ = true;
  }
  queued_.notify_all();
  return kOk;
}

HResult FileAsyncReader::EndFlush() {
  std::lock_guard guard(queueLock_);
  if (!flushing_) return kFalse;
  flushing_ = false;
  return kOk;
}

}  // namespace qvl::media
