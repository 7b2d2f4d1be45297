/*
 * Declares a reader that serves queued and direct byte reads from one open file, with a flush that
 * hands queued requests back unread.
 */
#pragma once

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>
#include <utility>

#include "platform/media/AsyncReader.h"

namespace qvl::media {

// An AsyncReader over a local file of fixed length.
class FileAsyncReader : public AsyncReader {
 public:
  FileAsyncReader() = default;
  ~FileAsyncReader() override;
  FileAsyncReader(const FileAsyncReader&) = delete;
  FileAsyncReader& operator=(const FileAsyncReader&) = delete;

  // kFail when the file cannot be opened for reading.
  HResult Open(const std::filesystem::path& path);
  void Close();

  HResult Request(const SamplePtr& sample, std::uintptr_t user) override;
  HResult WaitForNext(std::chrono::milliseconds timeout, SamplePtr& sample, std::uintptr_t& user) override;
  HResult SyncReadAligned(const SamplePtr& sample) override;
  HResult SyncRead(std::int64_t position, std::int32_t length, std::uint8_t* buffer) override;
  HResult Length(std::int64_t& total, std::int64_t& available) override;
  HResult BeginFlush() override;
  HResult EndFlush() override;

 private:
  // Repeats partial reads until length bytes are in or the file ends, and returns the count; 0
  // when no file is open.
  std::int64_t ReadAt(std::int64_t position, std::int64_t length, std::uint8_t* buffer);

  std::mutex fileLock_;
  int fd_ = -1;
  // Taken once in Open, so later growth of the file is not seen.
  std::int64_t length_ = 0;
  std::mutex queueLock_;
  std::condition_variable queued_;
  // Oldest first; the user value comes back from WaitForNext with its sample.
  std::deque<std::pair<SamplePtr, std::uintptr_t>> requests_;
  // Guarded by queueLock_; while set, Request answers kWrongState.
  bool flushing_ = false;
};

}  // namespace qvl::media
