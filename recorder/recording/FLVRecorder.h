#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "recorder/channels/DownloadStats.h"
#include "recorder/recording/BufferedFile.h"
#include "recorder/recording/FLVMetaData.h"
#include "recorder/recording/RecordingSettings.h"
#include "recorder/recording/StreamReader.h"
#include "recorder/recording/UrlParts.h"

namespace qvl::recording {

class RecordingHost;

// Writes one FLV stream of the PeerCast node into one file: timestamps moved to start near 0,
// the first onMetaData padded and rewritten at the end with a keyframe index, duration and
// size limits, progress reports and bump requests when the stream of a channel the node relays
// breaks (never for one it broadcasts itself).
class CFLVRecorder {
public:
  static constexpr std::uint32_t kBumpIntervalMs = 10000;
  static constexpr std::uint32_t kMaxJumpMs = 9999;

  // channelId and splitFlag belong to the owner and must outlive the recorder. host may be
  // null (no reports).
  CFLVRecorder(const std::wstring& channelId, std::int32_t& splitFlag, RecordingHost* host,
               const RecordingSettings& settings);
  CFLVRecorder(const CFLVRecorder&) = delete;
  CFLVRecorder& operator=(const CFLVRecorder&) = delete;

  // Records synchronously until the stream ends, fails, reaches a limit or is asked to stop.
  // True when the stream was opened, its header read and the file opened.
  bool Record(const std::wstring& filePath, const std::wstring& streamUrl, int timeoutMs,
              const std::wstring& logPath);

  // From any thread: the recording ends after the tag in progress (or the wait in progress).
  // Also ends a Record that has not begun yet.
  void RequestStop();
  bool IsStopRequested() const { return stop_.load(); }

  // Whether the last Record ended at a tag the recorder would not append (a timestamp that
  // steps back or leaps, a tag whose sizes disagree) while the node was still sending: the
  // channel went on, the file did not. After a stall the node gives a new listener the tags it
  // held from before it, then the broadcaster's next ones, many seconds later: such a file
  // ends at once, and the next one may start at once too.
  bool EndedAtBrokenTag() const { return endedAtBrokenTag_; }

  void ReportStatus(const std::wstring& text);
  void ReportProgress(const std::wstring& text, std::uint64_t streamTimeMs, const DownloadStats& stats);
  void ReportPosition(std::uint64_t streamTimeMs, const DownloadStats& stats);

  // Process-wide rate limit: one bump per channel per kBumpIntervalMs.
  static bool BumpAllowed(const std::wstring& channelId);
  // Sent only when the node's relay status says it does not broadcast the channel itself.
  void RequestBump();

  // The 32-bit millisecond tick of the bump table; tests replace it.
  static void SetTickSource(std::function<std::uint32_t()> tick);
  // "(hhh:mm:ss) n,nnn KB"
  static std::wstring FormatPosition(std::uint64_t streamTimeMs, std::uint64_t totalBytes);

  // Tests shorten the stream reader's whole-read time-out.
  void SetReadTimeoutMs(int ms) { reader_.SetReadTimeoutMs(ms); }

private:
  enum class TagAction { Write, Stop };

  bool ReadHeader(const std::string& path, const std::string& logFile);
  bool ReadTag();
  TagAction ProcessTag(std::uint8_t header[11], std::vector<std::uint8_t>& data, std::uint32_t& previousSize);
  TagAction RewriteTimestamp(std::uint8_t header[11], const std::vector<std::uint8_t>& data, bool video);
  bool ReadBytes(std::uint8_t* destination, std::size_t count);
  bool WriteBytes(const std::uint8_t* source, std::size_t count);
  void BitrateStep();
  bool CheckLimits();
  void FinishIndex();
  bool Debug() const { return debug_; }

  CStreamReader reader_;
  std::wstring streamUrl_;
  int timeoutMs_ = 10000;
  CBufferedFile output_;
  CBufferedFile log_;
  bool debug_ = false;
  std::uint32_t base_ = 0;
  std::uint32_t lastAudio_ = 0;
  std::uint32_t lastVideo_ = 0;
  bool seenAudio_ = false;
  bool seenVideo_ = false;
  std::uint64_t bytesRead_ = 0;
  std::uint64_t bytesWritten_ = 0;
  std::uint32_t largest_ = 0;
  std::int32_t currentBitrate_ = 0;
  std::int32_t averageBitrate_ = 0;
  CFLVMetaData meta_;
  std::uint64_t metadataOffset_ = 0;
  KeyframeList keyframes_;
  std::atomic<bool> stop_{false};
  const std::wstring& channelId_;
  std::int32_t& splitFlag_;
  CUrlParts adminTarget_;
  std::wstring adminChannelId_;
  RecordingHost* host_;
  const RecordingSettings& settings_;
  bool writeFailed_ = false;
  bool endedAtBrokenTag_ = false;
  // The tag being read, kept to spare an allocation per tag.
  std::vector<std::uint8_t> tagData_;

  // Bitrate and progress state of one Record call.
  std::vector<std::int32_t> window_;
  DownloadStats progress_;
  std::uint64_t elapsedMs_ = 0;
  std::uint64_t byteAccumulator_ = 0;
  std::uint64_t notedTickMs_ = 0;
  std::uint64_t notedBytes_ = 0;
};

}  // namespace qvl::recording
