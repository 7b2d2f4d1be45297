#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

#include "platform/media/AsyncReader.h"
#include "player/engine/AsyncBufferingLoader.h"

namespace dsp {

// The memory source's pull-mode reader over its loader. The whole length is unknown (0) and the
// available length grows, which makes a splitter treat the input as live; -1 once the download
// has ended and every byte received has been read, so the stream's last bytes are not lost.
class MemAsyncReader : public qvl::media::AsyncReader {
 public:
  static constexpr std::int64_t kTrailingBytes = 15;
  MemAsyncReader() = default;

  AsyncBufferingLoader& loader() { return loader_; }
  // Set when SyncRead gave up waiting for data.
  bool timedOut() const { return timedOut_.load(); }
  // Sample times are byte positions x 10000000 in mode 0, plain byte positions otherwise.
  void setTimestampMode(int mode) { timestampMode_ = mode; }
  int timestampMode() const { return timestampMode_.load(); }

  qvl::media::HResult Request(const qvl::media::SamplePtr& sample, std::uintptr_t user) override;
  qvl::media::HResult WaitForNext(std::chrono::milliseconds timeout, qvl::media::SamplePtr& sample,
                                  std::uintptr_t& user) override;
  qvl::media::HResult SyncReadAligned(const qvl::media::SamplePtr& sample) override;
  qvl::media::HResult SyncRead(std::int64_t position, std::int32_t length, std::uint8_t* buffer) override;
  qvl::media::HResult Length(std::int64_t& total, std::int64_t& available) override;
  qvl::media::HResult BeginFlush() override;
  qvl::media::HResult EndFlush() override;

 private:
  qvl::media::RefTime unit() const;
  void noteRead(std::int64_t end);

  AsyncBufferingLoader loader_;
  std::atomic<bool> timedOut_{false};
  std::atomic<int> timestampMode_{0};
  std::atomic<std::int64_t> readEnd_{0};  // the furthest position read so far
  std::mutex queueLock;
  std::condition_variable queued;
  std::mutex waitLock;
  bool flushing = false;
  std::deque<std::pair<qvl::media::SamplePtr, std::uintptr_t>> requests;
};

}  // namespace dsp
