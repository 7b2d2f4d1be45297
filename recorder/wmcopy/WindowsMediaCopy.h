#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/asf/Reader.h"
#include "platform/asf/Writer.h"
#include "recorder/channels/DownloadStats.h"
#include "recorder/wmcopy/CopyEvent.h"

namespace qvl::recording {

// Copies one Windows Media stream (WMV or WMA) of the PeerCast node into one file without
// decoding: the reader's compressed samples go to a writer with the reader's profile, header
// attributes, codec descriptions and script commands; the source's markers are added after.
// Reports a status text per reader status and a progress text per second of stream time,
// enforces the duration and size limits (setting the split flag), asks the node for a bump
// while the stream buffers again and again and stops the channel at the twelfth buffering
// (neither for a channel the node broadcasts itself, which they would end for every listener),
// and stops the reader after 31 one-second waits of buffering or without a sample.
// Once writing has begun the file is always finished, whatever ended the copy.
//
// Held by shared_ptr: the reader keeps the copier alive while it may still call back, and
// Copy closes the reader (waiting for its thread) before it returns.
class CWindowsMediaCopy : public asf::ReaderCallback, public std::enable_shared_from_this<CWindowsMediaCopy> {
public:
  struct Limits {
    int durationMinutes = 0;  // 0: no limit
    int byteCountMiB = 0;     // 0: no limit
  };
  struct Environment {
    // Status and progress texts; sampleTime 0 and no statistics for status texts.
    std::function<void(const std::wstring& text, std::uint64_t sampleTime, const DownloadStats* stats)> report;
    // Read at every sample, so a change in the options applies at once.
    std::function<Limits()> limits;
    // GETs a bump or stop URL of the node; the reply is not used. Blocks.
    std::function<void(const std::wstring& url)> adminGet;
    // GETs the node's relay status (viewxml) before each bump or stop: its body, nothing when
    // no status came. Blocks.
    std::function<std::optional<std::wstring>(const std::wstring& url)> statusGet;
    std::function<std::shared_ptr<asf::Reader>()> createReader;
    std::shared_ptr<CopyEvent> event;  // null: a real auto-reset event
    // false: the owner reports "ダウンロード開始" and "ダウンロード終了" itself.
    bool framed = true;
  };

  static std::shared_ptr<CWindowsMediaCopy> Create(Environment environment);
  // The reader over HTTP as the runtime's own: its user agent, connect time-out timeoutMs.
  static std::shared_ptr<asf::Reader> MakeReader(int timeoutMs);

  std::wstring channelId;
  std::wstring peercastHost;  // host:port of the local node

  // Records synchronously; kOk or the first failure. kUnexpected when a copy already runs,
  // kInvalidArg for a missing URL or path. Frames every copy with "ダウンロード開始" and
  // "ダウンロード終了".
  asf::HResult Copy(const std::wstring& url, const std::wstring& path);
  // Any thread.
  void Stop();
  std::int32_t SplitFlag() const { return split_.load(); }
  // Samples the last copy wrote into its file.
  std::uint64_t SamplesWritten() const { return samplesWritten_.load(); }
  bool Busy() const { return busy_.load(); }

  asf::HResult WaitForEvent();
  void SendBump();
  void SendStop();

  asf::HResult OnStatus(int status, asf::HResult hr) override;
  asf::HResult OnSample(std::uint32_t output, std::uint64_t time, std::uint64_t duration, std::uint32_t flags,
                        const asf::Sample& sample) override;
  asf::HResult OnStreamSample(std::uint16_t stream, std::uint64_t time, std::uint64_t duration,
                              std::uint32_t flags, const asf::Sample& sample) override;
  asf::HResult OnTime(std::uint64_t time) override;

  // "(hhh:mm:ss) n,nnn KB" for a whole second of stream time and a byte count.
  static std::wstring FormatProgress(std::uint64_t second, std::uint64_t totalBytes);

private:
  explicit CWindowsMediaCopy(Environment environment);

  asf::HResult OpenReader(const std::wstring& url);
  asf::HResult ReadStreamProfile();
  asf::HResult OpenWriter(const std::wstring& path);
  asf::HResult CopyHeaderAttributes();
  asf::HResult CopyCodecDescriptions();
  asf::HResult CopyHeaderScripts();
  asf::HResult RunCopy();
  asf::HResult AddMarkers(const std::wstring& path);
  std::shared_ptr<asf::Reader> CurrentReader();
  void Report(const std::wstring& text);
  void Done();
  void StoreFailure(asf::HResult hr);
  void SendAdmin(bool stop);

  Environment env_;
  std::shared_ptr<asf::Writer> writer_;
  std::shared_ptr<asf::HeaderInfo> writerHeader_;
  std::shared_ptr<asf::Reader> reader_;
  std::shared_ptr<asf::HeaderInfo> readerHeader_;
  std::shared_ptr<const asf::Profile> profile_;
  std::vector<std::uint16_t> streamNumbers_;

  std::atomic<asf::HResult> result_{asf::kOk};
  std::atomic<asf::HResult> endResult_{asf::kOk};  // result_ when the wait was ended
  std::atomic<std::uint64_t> userClock_{0};
  std::atomic<bool> endOfFile_{false};
  std::atomic<bool> stop_{false};
  std::atomic<bool> busy_{false};
  std::atomic<std::uint64_t> lastSecond_{UINT64_MAX};
  std::atomic<std::int32_t> bufferingCount_{0};
  std::atomic<bool> done_{false};
  std::atomic<bool> buffering_{false};
  std::atomic<std::int32_t> bufferingTicks_{0};
  std::atomic<std::int32_t> split_{0};
  std::atomic<std::uint64_t> samplesWritten_{0};
  bool began_ = false;  // the writer began the file (the copying thread only)
  std::atomic<std::int32_t> stallTicks_{0};
  std::recursive_mutex adminLock_;
  std::mutex stopLock_;
};

}  // namespace qvl::recording
