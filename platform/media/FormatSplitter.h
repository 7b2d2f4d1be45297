#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/media/AsyncReader.h"
#include "platform/media/Filter.h"
#include "platform/media/MediaSeeking.h"
#include "platform/media/OutputQueue.h"

struct AVFormatContext;
struct AVIOContext;
struct AVCodecParameters;
struct AVPacket;

namespace qvl::media {

// The splitter for the containers other than FLV streams: libavformat over the pull reader of
// the source before it (MP4, Matroska/WebM, AVI, ASF/WMV files, MP3, WAV, FLV files). One output
// pin per audio or video stream, made when the input connects; a thread of its own delivers the
// packets from the first pause until the stop. Seeks by time.
class FormatSplitter : public Filter, public MediaSeeking {
 public:
  FormatSplitter();
  ~FormatSplitter() override;

  InputPin& Input() { return *input_; }
  MediaSeeking* Seeking() override;

  std::vector<MediaType> PinMediaTypes(const Pin& pin) const override;
  HResult CheckMediaType(const Pin& pin, const MediaType& type) const override;
  HResult CompleteConnect(Pin& pin, Pin& peer) override;
  void BreakConnect(Pin& pin) override;

  HResult GetDuration(RefTime& duration) override;
  HResult SetPositions(std::optional<RefTime> current, std::optional<RefTime> stop) override;

  // The type libavformat's stream parameters map to; None for a stream that is not played.
  static MediaType TypeOf(const AVCodecParameters& codec, RefTime avgTimePerFrame);

  // Bounds on what the input may make the splitter read before it plays.
  static constexpr std::int64_t kProbeBytes = 8 << 20;

 protected:
  HResult OnStop() override;
  HResult OnPause(FilterState from) override;

 private:
  struct Stream {
    int index = -1;
    OutputPin* pin = nullptr;
    MediaType type;
    std::int64_t startPts = 0;  // in the stream's time base
    int timeBaseNum = 1, timeBaseDen = 1;
    std::shared_ptr<OutputQueue> queue;
  };
  static int Read(void* self, std::uint8_t* buffer, int size);
  static std::int64_t Seek(void* self, std::int64_t offset, int whence);
  bool Open();
  void Close();
  void StartThread();
  void StopThread();
  void Loop();
  bool QueuePacket(const AVPacket& packet, const Stream& stream, const std::vector<Stream>& streams);
  void DeliverEnd();

  InputPin* input_ = nullptr;
  std::shared_ptr<AsyncReader> reader_;
  std::int64_t position_ = 0;  // of the byte reader
  // The format context, used by the thread and by seeks; never held while delivering, so a
  // renderer that holds a sample in pause never keeps the graph from asking for the duration.
  mutable std::mutex formatLock_;
  mutable std::mutex streamsLock_;  // streams_, changed only while stopped
  std::atomic<bool> opened_{false};
  std::atomic<RefTime> duration_{0};
  AVFormatContext* format_ = nullptr;
  AVIOContext* io_ = nullptr;
  std::vector<Stream> streams_;
  bool pinsMade_ = false;
  RefTime segmentStart_ = 0;  // the position the stream times count from
  std::mutex threadLock_;
  std::thread thread_;
  std::atomic<bool> abort_{false};
};

}  // namespace qvl::media
