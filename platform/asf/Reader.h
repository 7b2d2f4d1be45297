#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "platform/asf/ByteStream.h"
#include "platform/asf/HeaderInfo.h"
#include "platform/asf/Profile.h"
#include "platform/asf/ReaderCallback.h"
#include "platform/asf/Status.h"

namespace qvl::asf {

// Reads a Windows Media stream served as MMS over HTTP and hands its compressed samples to a
// callback, on a thread of its own, with the statuses the copier waits for: connecting, opened
// (or the open failure), started, buffering start and stop (no bytes for stallMs), end of
// streaming and end of file, stopped, reconnect start and end (a cut stream is asked for again
// once), errors. With the user clock on, samples at or after the clock wait for DeliverTime.
// Sample times count from the first sample delivered, as a live broadcast's do: a node starts a
// listener anywhere in a broadcast, with the broadcaster's own times.
class Reader : public std::enable_shared_from_this<Reader> {
public:
  struct Options {
    StreamOpener opener;
    int stallMs = 3000;
    bool reconnect = true;  // ask once more when the stream is cut
  };

  static std::shared_ptr<Reader> Create(Options options);
  ~Reader();
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  HResult Open(const std::string& url, std::shared_ptr<ReaderCallback> callback);
  // Stops, waits for the reader's thread and lets the callback go. From the callback's own
  // thread it does not wait.
  HResult Close();
  HResult Start(std::uint64_t start, std::uint64_t duration, float rate);
  HResult Stop();

  // After the opened status; null before.
  std::shared_ptr<HeaderInfo> Header() const;
  std::shared_ptr<const Profile> GetProfile() const;

  HResult SetUserProvidedClock(bool on);
  HResult DeliverTime(std::uint64_t time);
  HResult SetManualStreamSelection(bool on);
  HResult SetReceiveStreamSamples(std::uint16_t stream, bool on);
  HResult GetBufferProgress(std::uint32_t& percent, std::uint64_t& bufferingTime) const;
  HResult StopBuffering();
  HResult StopNetStreaming();

private:
  explicit Reader(Options options);
  void Run(std::string url);
  // Connects and reads up to the header chunk.
  HResult Connect(const std::string& url, std::unique_ptr<ByteStream>& stream, AsfHeader* header);
  // Moves a sample's time to count from the first sample of this open (kept over a reconnect).
  void Rebase(Sample& sample);
  bool Deliver(const Sample& sample);
  void Raise(int status, HResult hr = kOk);
  bool Stopping() const { return stop_.load(); }

  Options options_;
  std::shared_ptr<ReaderCallback> callback_;
  std::thread thread_;

  mutable std::mutex mutex_;
  std::condition_variable cv_;
  ByteStream* stream_ = nullptr;  // the live stream, for Cancel
  std::shared_ptr<HeaderInfo> header_;
  std::shared_ptr<const Profile> profile_;
  std::set<std::uint16_t> streamSamples_;
  bool started_ = false;
  bool userClock_ = false;
  std::uint64_t clock_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<bool> buffering_{false};
  bool opened_ = false;
  std::optional<std::uint64_t> origin_;  // the reader's thread only
};

}  // namespace qvl::asf
