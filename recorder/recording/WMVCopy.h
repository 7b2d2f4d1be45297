#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/asf/Result.h"
#include "recorder/channels/DownloadStats.h"
#include "recorder/recording/FLVRecorder.h"
#include "recorder/recording/RecordingSettings.h"

namespace qvl::recording {

class RecordingHost;
class CWindowsMediaCopy;

// Records one stream of the PeerCast node into one file: an FLV stream through its FLV
// recorder, a Windows Media stream through the ASF layer.
class CWMVCopy {
public:
  enum Type : std::int32_t { kWmv = 0, kWma = 1, kFlv = 2 };

  CWMVCopy(RecordingHost* host, const RecordingSettings& settings);
  CWMVCopy(const CWMVCopy&) = delete;
  CWMVCopy& operator=(const CWMVCopy&) = delete;

  // Synchronous; kUnexpected when a copy is already running, kInvalidArg without URL or path.
  asf::HResult Copy(const std::wstring& url, const std::wstring& path);
  // From any thread: asks the copy to end.
  asf::HResult Stop();
  // Releases what the copier holds; only once Copy has returned.
  void Cleanup();
  // Blocks until no Copy runs.
  void WaitUntilIdle();

  // 1, or 0 without doing anything when the channel ID is empty.
  int ReportStatus(const std::wstring& text, std::uint64_t streamTime, const DownloadStats* stats);

  bool IsBusy() const { return busy_.load(); }
  std::int32_t SplitFlag() const { return split_; }
  // The last copy met a limit before it wrote a single sample into its file: going on in a new
  // file would only meet it again. The FLV recorder looks at its limits only after a tag it wrote.
  bool SplitBeforeAnySample() const { return split_ != 0 && emptyFile_; }
  // The last FLV copy ended at a tag its recorder would not append, the node still sending.
  bool EndedAtBrokenTag() const { return type == kFlv && flv_.EndedAtBrokenTag(); }

  // Filled in by the owner before Copy.
  std::wstring channelId;
  std::wstring channelTip;
  std::wstring peercastHost;
  std::int32_t type = kWmv;

private:
  // The Windows Media path: reader, writer, header copies, samples, limits and buffering watch.
  asf::HResult CopyWindowsMedia(const std::wstring& url, const std::wstring& path);
  void EndCopy();

  RecordingHost* host_;
  const RecordingSettings& settings_;
  std::atomic<bool> busy_{false};
  std::atomic<bool> stopFlag_{false};
  std::int32_t split_ = 0;
  bool emptyFile_ = false;
  std::mutex stopLock_;
  std::mutex idleLock_;
  std::condition_variable idle_;
  CFLVRecorder flv_;
  std::shared_ptr<CWindowsMediaCopy> windowsMedia_;  // while a Windows Media copy runs
};

}  // namespace qvl::recording
