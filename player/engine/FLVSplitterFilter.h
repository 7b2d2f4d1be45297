#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/media/BaseSplitterFilter.h"
#include "platform/media/SplitterFile.h"
#include "player/engine/FLVMetadata.h"
#include "player/engine/IFLVSplitterProp.h"
#include "utl/Logger.h"

// The player's FLV demultiplexer, behind a pull-mode source: a local file, or a live stream from
// the memory source that it waits for, resynchronises, times on its own time line with the
// initial buffer, and ends with a reason code (EC_USERABORT, E_ABORT, reason) the builders act on.
class CFLVSplitterFilter : public qvl::media::BaseSplitterFilter, public IFLVSplitterProp {
 public:
  // Reasons a live stream ends with.
  enum AbortReason : int {
    kAbortLoopCheck = 0,
    kAbortHeader = 1,
    kAbortBody = 2,
    kAbortStreamId = 4,
    kAbortSync = 5,
    kAbortJump = 6,
    kAbortAudioLoop = 7,
    kAbortVideoLoop = 8,
  };
  static constexpr std::int64_t kUnset = INT64_MIN;

  explicit CFLVSplitterFilter(utl::SyncLog* log);
  ~CFLVSplitterFilter() override;

  qvl::media::HResult getEncoder(std::string* encoder) override;
  qvl::media::HResult getDataRate(int* rate) override;
  qvl::media::HResult getFrameRate(int* rate) override;
  qvl::media::HResult getCurrentTime(std::int64_t* time) override;
  qvl::media::HResult getTimeOffset(std::int64_t* offset) override;
  qvl::media::HResult setSettings(const FLVSplitterSettings& settings) override;
  qvl::media::HResult getSettings(FLVSplitterSettings* settings) override;

  dsp::FLVMetadata metadata() const;
  bool ignoresPrevTagSize() const { return ignorePrevTagSize; }

  // The millisecond tick the live timing runs on (timeGetTime by default).
  void setTickSource(std::function<std::uint32_t()> tick);
  // Called on the demux thread before each live tag is timed, with its timestamp and type.
  void setTagObserver(std::function<void(std::uint32_t timestamp, std::uint8_t type)> observer);
  // One wait step of waitForData (1 ms by default).
  void setPollWait(std::function<void()> wait);

 protected:
  qvl::media::HResult CreateOutputs(std::shared_ptr<qvl::media::AsyncReader> reader) override;
  bool DemuxInit() override;
  void DemuxSeek(qvl::media::RefTime time) override;
  bool DemuxLoop() override;
  qvl::media::HResult OnRun(qvl::media::RefTime start) override;
  qvl::media::HResult OnStop() override;

 private:
  struct Tag {
    std::uint32_t previousTagSize = 0;
    std::uint8_t type = 0;
    std::uint32_t dataSize = 0;
    std::uint32_t timeStamp = 0;
    std::uint32_t streamId = 0;
  };

  // What a scan makes of a possible tag at a position: taken, not a tag, or its bytes are still
  // to come (live only).
  enum class Candidate { Accept, Reject, Wait };

  bool waitForData(std::int64_t bytes);
  // Until the input holds length bytes (a live one, polling).
  bool waitForLength(std::int64_t length);
  // False when fewer than 15 bytes remain; complete tells whether the body is there too.
  bool readTag(Tag& tag, bool& complete);
  bool readTagChecked(std::uint32_t& expectedSize, bool& resynchronised, Tag& tag);
  // With the read position at the tag's body: whether the size field after the body agrees.
  bool sizeFollows(const Tag& tag);
  bool resync(std::uint32_t& expectedSize, const Tag& broken);
  // How far past stamp (up to enough) the media tags that have already come from `from` on
  // reach; the read position stays.
  qvl::media::RefTime arrivedPast(std::int64_t from, std::uint32_t stamp, qvl::media::RefTime enough);
  // Until the media tags that have come from `from` on reach cushion past stamp, the input
  // ends, a command is pending, nothing more comes, or a source at a quarter of its pace would
  // have brought it.
  void waitForCushion(std::int64_t from, std::uint32_t stamp, qvl::media::RefTime cushion);
  bool syncTo(std::int64_t position);
  Candidate checkCandidate(std::int64_t tagPos, bool live);
  bool abort(int reason);
  void logTag(const std::wstring& title, const Tag& tag, std::uint32_t expectedSize);

  bool createAudioType(const std::vector<std::uint8_t>& body, qvl::media::MediaType& type, bool& done);
  bool createVideoType(const std::vector<std::uint8_t>& body, qvl::media::MediaType& type, bool& done);
  void scanDuration();
  void indexSeek(qvl::media::RefTime time);
  void scanSeek(qvl::media::RefTime time);
  std::int64_t estimatePosition(qvl::media::RefTime time);

  std::uint32_t now() const;
  void queueFigures(std::int64_t& audioDuration, int& audioCount, std::int64_t& videoDuration, int& videoCount) const;

  utl::Logger logger;
  std::uint32_t dataOffset = 9;
  std::atomic<bool> ignorePrevTagSize{false};
  std::unique_ptr<qvl::media::SplitterFile> file;
  mutable std::mutex metadataLock;
  dsp::FLVMetadata metadata_;
  std::atomic<std::int64_t> currentTime{kUnset};
  std::atomic<std::int64_t> timeOffset{kUnset};
  mutable std::mutex settingsLock;
  FLVSplitterSettings settings;

  std::function<std::uint32_t()> tickSource;
  // The tick at which the graph plays stream time 0 since its last run; -1 stopped.
  std::atomic<std::int64_t> runTick{-1};
  // How long before its time the graph's renderers need a sample (the run's start delay).
  std::atomic<qvl::media::RefTime> runLead{0};
  // Whether a run since the last stop has set the lead.
  std::atomic<bool> leadFound{false};
  std::function<void(std::uint32_t, std::uint8_t)> tagObserver;
  std::function<void()> pollWait;
};
