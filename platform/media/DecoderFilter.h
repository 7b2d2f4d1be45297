#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/DecoderInfo.h"
#include "platform/media/Filter.h"
#include "platform/media/HardwareDecoding.h"

struct AVBufferRef;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

namespace qvl::media {

// A libavcodec decoder as a transform filter: compressed samples in, decoded frames out.
// Video leaves as samples carrying a VideoFrame (its pixel format and size in the media type),
// audio as interleaved signed 16-bit PCM at the stream's own rate and channel count. A change of
// either on the way travels as the sample's new media type. Times pass through in 100 ns units.
// A video decoder connected to a renderer that allows hardware decoding decodes through VA-API
// when the machine has a render node that takes the codec, and hands the frames on in system
// memory; otherwise, and when the device refuses the stream, it decodes in software.
class DecoderFilter : public Filter {
 public:
  explicit DecoderFilter(DecoderInfo info);
  ~DecoderFilter() override;

  const DecoderInfo& Info() const { return info_; }
  InputPin& Input() { return *input_; }
  OutputPin& Output() { return *output_; }
  // How this decoder decodes, for the log: "VA-API (/dev/dri/renderD128)" or "software (why)".
  std::string Decoding() const;

  std::vector<MediaType> PinMediaTypes(const Pin& pin) const override;
  HResult CheckMediaType(const Pin& pin, const MediaType& type) const override;
  HResult CompleteConnect(Pin& pin, Pin& peer) override;
  void BreakConnect(Pin& pin) override;
  HResult Receive(InputPin& pin, const SamplePtr& sample) override;
  HResult EndOfStream(InputPin& pin) override;
  HResult BeginFlush(InputPin& pin) override;
  HResult EndFlush(InputPin& pin) override;
  HResult NewSegment(InputPin& pin, RefTime start, RefTime stop, double rate) override;

 protected:
  HResult OnStop() override;

 private:
  HResult Open(const MediaType& type);
  void Close();
  // The VA-API device for the renderer's allowance, or the reason for software decoding.
  void SetUpHardware(const HardwareDecoding& hardware);
  void DropHardware();
  // Hands every frame the decoder has ready downstream; the first failure of delivery wins.
  HResult Drain();
  HResult DeliverVideo(const AVFrame& frame);
  HResult DeliverAudio(const AVFrame& frame);
  MediaType CurrentOutputType() const;
  // The first sample of a new output format carries it downstream.
  void AnnounceType(MediaSample& sample, const MediaType& type);

  const DecoderInfo info_;
  InputPin* input_ = nullptr;
  OutputPin* output_ = nullptr;
  mutable std::mutex streamLock_;  // the codec, held by the streaming thread and by flushes
  AVCodecContext* context_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  SwrContext* resampler_ = nullptr;
  AVBufferRef* hardwareDevice_ = nullptr;
  AVFrame* transferred_ = nullptr;  // a hardware frame brought into system memory
  std::string decoding_ = "software";
  std::atomic<bool> hardwareRefused_{false};  // the device did not take the stream's format
  int resampleFormat_ = -1, resampleRate_ = 0, resampleChannels_ = 0;
  MediaType inputType_;
  std::optional<MediaType> outputType_;  // what the last delivered sample carried
  std::atomic<bool> discontinuity_{true};
  std::atomic<bool> resetPending_{false};  // a stop that found the codec busy
};

}  // namespace qvl::media
