/*
 * Turns compressed samples into frames or PCM by running one codec context behind two pins.
 * Connecting the input opens the codec; connecting a video output to a renderer may open it again
 * on a VA-API device. Receive then feeds packets, Drain collects what the codec has finished, and
 * DeliverVideo or DeliverAudio wraps it, announces a changed type and sends it on. The codec state
 * is shared under streamLock_, which stays held during delivery, so BeginFlush and OnStop must not
 * wait for it. A stop that finds it taken leaves its reset to the next Receive.
 */
#include "platform/media/DecoderFilter.h"

#include <algorithm>
#include <cstring>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/hwcontext.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
}

#include "platform/media/VideoFrame.h"
#include "platform/media/VideoRenderer.h"

namespace qvl::media {

namespace {

// Packet and frame timestamps count the same units as RefTime, so sample times go in and come out
// without rescaling.
constexpr AVRational kTimeBase{1, static_cast<int>(kUnitsPerSecond)};

// 0 is libavcodec's own count (the cores and one). Each frame thread holds a frame and a
// context of its own: up to 720p one thread decodes in time with room to spare (720p30 at
// 3 Mbit/s decodes twenty times as fast as it plays), up to 1080p four.
int DecodeThreads(int width, int height) {
  // An unknown size also gets libavcodec's own count. The limit is 1088 lines because 1080p is
  // coded in whole 16-line macroblocks.
  if (width <= 0 || height <= 0 || width * height > 1920 * 1088) return 0;
  // The area decides, so portrait 720x1280 counts as 720p. On eight cores 1280x720 gets 1 thread
  // and 1920x1080 gets 4; on two cores 1920x1080 gets 2.
  const unsigned most = width * height <= 1280 * 720 ? 1u : 4u;
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? static_cast<int>(most) : static_cast<int>(std::min(cores, most));
}

// FLV and the splitter carry AVC parameter sets one after another with 2-byte lengths; the
// decoder wants an AVCDecoderConfigurationRecord.
std::vector<std::uint8_t> AvcConfigRecord(const MediaType& type) {
  const auto& extra = type.extra;
  if (!extra.empty() && extra[0] == 1) return extra;  // already a record
  std::vector<std::vector<std::uint8_t>> sps, pps;
  // Each pass reads a big-endian length and then that many bytes: 00 19 announces a unit of 25
  // bytes. The loop condition ensures both length bytes are there.
  for (std::size_t at = 0; at + 2 <= extra.size();) {
    const std::size_t size = (static_cast<std::size_t>(extra[at]) << 8) | extra[at + 1];
    at += 2;
    // A zero length or one that runs past the end stops the walk; the units read so far are still
    // used. It also guarantees that unit[0] below exists.
    if (size == 0 || at + size > extra.size()) break;
    std::vector<std::uint8_t> unit(extra.begin() + static_cast<std::ptrdiff_t>(at),
                                   extra.begin() + static_cast<std::ptrdiff_t>(at + size));
    ((unit[0] & 0x1F) == 7 ? sps : pps).push_back(std::move(unit));
    at += size;
  }
  // The record's header copies bytes 1 to 3 of the first SPS (profile, compatibility, level), so
  // without four bytes there no record can be built and the input goes back unchanged.
  if (sps.empty() || sps[0].size() < 4) return extra;
  // For this subtype flags holds the size of the length before each unit in the samples; a value
  // outside 1 to 4 is taken as 4.
  const int lengthSize = type.video.flags >= 1 && type.video.flags <= 4 ? static_cast<int>(type.video.flags) : 4;
  // The low bits of the last two bytes hold the length size less one and the SPS count, with the
  // reserved bits above set. A length size of 4 and one SPS give 0xFF and 0xE1.
  std::vector<std::uint8_t> record = {1, sps[0][1], sps[0][2], sps[0][3],
                                      static_cast<std::uint8_t>(0xFC | (lengthSize - 1)),
                                      static_cast<std::uint8_t>(0xE0 | std::min<std::size_t>(sps.size(), 31))};
  auto append = [&](const std::vector<std::uint8_t>& unit) {
    record.push_back(static_cast<std::uint8_t>(unit.size() >> 8));
    record.push_back(static_cast<std::uint8_t>(unit.size() & 0xFF));
    record.insert(record.end(), unit.begin(), unit.end());
  };
  // The cap matches the count written above, a 5-bit field; the PPS count below has a full byte,
  // hence 255. Writing more units than counted would shift whatever the decoder reads next.
  for (std::size_t i = 0; i < sps.size() && i < 31; ++i) append(sps[i]);
  record.push_back(static_cast<std::uint8_t>(std::min<std::size_t>(pps.size(), 255)));
  for (std::size_t i = 0; i < pps.size() && i < 255; ++i) append(pps[i]);
  return record;
}

// Asks for the device-context method in particular, because Open hands the codec a device and
// leaves the surface pool to libavcodec. The list of configurations ends with null.
bool HasVaapi(const AVCodec* codec) {
  for (int i = 0;; ++i) {
    const AVCodecHWConfig* config = avcodec_get_hw_config(codec, i);
    if (config == nullptr) return false;
    if (config->device_type == AV_HWDEVICE_TYPE_VAAPI && (config->methods & AV_CODEC_HW_CONFIG_METHOD_HW_DEVICE_CTX))
      return true;
  }
}

// The device's surfaces when the decoder offers them for this stream; else the first format it
// decodes in software (a profile the device does not take).
AVPixelFormat PickFormat(AVCodecContext* context, const AVPixelFormat* offered) {
  // The offered list ends with AV_PIX_FMT_NONE, and VA-API wins wherever it stands in it.
  for (const AVPixelFormat* f = offered; *f != AV_PIX_FMT_NONE; ++f)
    if (*f == AV_PIX_FMT_VAAPI) return *f;
  // Open points opaque at hardwareRefused_ whenever it installs this callback. The flag is atomic
  // because libavcodec calls back from inside decoding, possibly on a thread of its own.
  static_cast<std::atomic<bool>*>(context->opaque)->store(true);
  for (const AVPixelFormat* f = offered; *f != AV_PIX_FMT_NONE; ++f) {
    // Formats of other hardware interfaces are passed over, since no device was set up for them.
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(*f);
    if (d != nullptr && !(d->flags & AV_PIX_FMT_FLAG_HWACCEL)) return *f;
  }
  return AV_PIX_FMT_NONE;
}

}  // namespace

// The pins are told apart by address from here on: methods compare the Pin they get with input_
// and output_.
DecoderFilter::DecoderFilter(DecoderInfo info) : Filter("DecoderFilter"), info_(std::move(info)) {
  input_ = &AddInputPin("In");
  output_ = &AddOutputPin("Out");
}

// Takes the lock so that a call still using the codec finishes before its context is freed.
DecoderFilter::~DecoderFilter() {
  std::lock_guard guard(streamLock_);
  Close();
  DropHardware();
}

// The refusal shows only once decoding has begun, so it is checked here rather than written into
// decoding_, which still names the device.
std::string DecoderFilter::Decoding() const {
  std::lock_guard guard(streamLock_);
  if (hardwareDevice_ != nullptr && hardwareRefused_) return "software (the VA-API device refused the stream)";
  return decoding_;
}

// Leaves an open context alone, as that holds its own reference to the device. It also overwrites
// decoding_, so a caller with a reason to report must set it afterwards. Needs streamLock_.
void DecoderFilter::DropHardware() {
  av_buffer_unref(&hardwareDevice_);
  av_frame_free(&transferred_);
  hardwareRefused_ = false;
  decoding_ = "software";
}

// Only prepares the device; the codec uses it from the next Open. Each early return leaves
// hardwareDevice_ null, which CompleteConnect reads as staying with software. Needs streamLock_.
void DecoderFilter::SetUpHardware(const HardwareDecoding& hardware) {
  DropHardware();
  if (!hardware.allowed) {
    decoding_ = "software (hardware decoding is off)";
    return;
  }
  const AVCodec* codec = avcodec_find_decoder_by_name(info_.name.c_str());
  if (codec == nullptr || !HasVaapi(codec)) {
    decoding_ = "software (no VA-API decoding for " + info_.name + ")";
    return;
  }
  const std::string node = hardware.FindRenderNode();
  if (node.empty()) {
    decoding_ = "software (no VA-API device in " + hardware.devices.string() + ")";
    return;
  }
  if (av_hwdevice_ctx_create(&hardwareDevice_, AV_HWDEVICE_TYPE_VAAPI, node.c_str(), nullptr, 0) < 0) {
    hardwareDevice_ = nullptr;
    decoding_ = "software (the VA-API device " + node + " could not be opened)";
    return;
  }
  decoding_ = "VA-API (" + node + ")";
}

std::vector<MediaType> DecoderFilter::PinMediaTypes(const Pin& pin) const {
  if (&pin != output_ || !input_->IsConnected()) return {};
  std::lock_guard guard(streamLock_);
  return {CurrentOutputType()};
}

// The best knowledge wins: the type of the last delivered sample, then what the codec context
// reports, then what the input type claims. Callers hold streamLock_.
MediaType DecoderFilter::CurrentOutputType() const {
  if (outputType_) return *outputType_;
  if (info_.major == MajorType::Video) {
    int width = inputType_.video.width, height = inputType_.video.height;
    // Stands for a pixel format not known yet, the value of AV_PIX_FMT_NONE.
    int format = -1;
    if (context_ != nullptr) {
      if (context_->width > 0 && context_->height > 0) {
        width = context_->width;
        height = context_->height;
      }
      if (context_->pix_fmt != AV_PIX_FMT_NONE) format = context_->pix_fmt;
    }
    MediaType type = MediaType::RawVideo(width, height, format);
    type.video.avgTimePerFrame = inputType_.video.avgTimePerFrame;
    return type;
  }
  std::uint32_t rate = inputType_.audio.sampleRate;
  std::uint16_t channels = inputType_.audio.channels;
  if (context_ != nullptr) {
    if (context_->sample_rate > 0) rate = static_cast<std::uint32_t>(context_->sample_rate);
    if (context_->ch_layout.nb_channels > 0) channels = static_cast<std::uint16_t>(context_->ch_layout.nb_channels);
  }
  return MediaType::Pcm(rate, channels);
}

HResult DecoderFilter::CheckMediaType(const Pin& pin, const MediaType& type) const {
  if (&pin == input_) return info_.Takes(type) ? kOk : kInvalidMediaType;
  if (!input_->IsConnected()) return kNotConnected;
  // Only what the decoder will really produce; a later change travels with the samples.
  std::lock_guard guard(streamLock_);
  return type == CurrentOutputType() ? kOk : kInvalidMediaType;
}

HResult DecoderFilter::CompleteConnect(Pin& pin, Pin& peer) {
  if (&pin == output_) {
    // The renderer says whether its decoders may use the GPU, as a renderer hands a decoder
    // its device; the codec opens again on the device when there is one.
    const auto* renderer = dynamic_cast<const VideoRenderer*>(&peer.Owner());
    if (info_.major != MajorType::Video || renderer == nullptr) return kOk;
    std::lock_guard guard(streamLock_);
    SetUpHardware(renderer->GetHardwareDecoding());
    // Without a device the codec opened by the input connection stays as it is.
    if (hardwareDevice_ == nullptr || context_ == nullptr) return kOk;
    // A copy, because Open takes its argument by reference and assigns inputType_ itself.
    const MediaType type = inputType_;
    if (Failed(Open(type))) {
      // The failed Open has closed everything, so the device goes first and the second Open then
      // runs in software. The reason is set after DropHardware, which would replace it.
      DropHardware();
      decoding_ = "software (the VA-API device could not open the codec)";
      return Open(type);
    }
    return kOk;
  }
  MediaType type;
  input_->ConnectionMediaType(type);
  std::lock_guard guard(streamLock_);
  return Open(type);
}

void DecoderFilter::BreakConnect(Pin& pin) {
  std::lock_guard guard(streamLock_);
  if (&pin == output_) {
    // A software codec does not depend on the renderer and stays open for the next output
    // connection.
    if (hardwareDevice_ == nullptr) return;
    DropHardware();
    if (context_ != nullptr) Open(MediaType(inputType_));
    return;
  }
  Close();
}

// Replaces any codec already open. On failure everything is closed again, so Receive answers
// kWrongState; inputType_ changes only on success. Needs streamLock_.
HResult DecoderFilter::Open(const MediaType& type) {
  Close();
  const AVCodec* codec = avcodec_find_decoder_by_name(info_.name.c_str());
  if (codec == nullptr) return kInvalidMediaType;
  context_ = avcodec_alloc_context3(codec);
  frame_ = av_frame_alloc();
  packet_ = av_packet_alloc();
  if (context_ == nullptr || frame_ == nullptr || packet_ == nullptr) {
    Close();
    return kOutOfMemory;
  }
  std::vector<std::uint8_t> extra = type.extra;
  if (type.sub == subtype::kAvc1) extra = AvcConfigRecord(type);
  if (type.sub == subtype::kFlv4 && type.video.source.right > 0 && type.video.source.bottom > 0) {
    // VP6 in FLV: the crop of the coded size, which libavcodec reads from one extra byte.
    const int h = std::clamp(type.video.width - type.video.source.right, 0, 15);
    const int v = std::clamp(type.video.height - type.video.source.bottom, 0, 15);
    extra = {static_cast<std::uint8_t>((h << 4) | v)};
  }
  if (!extra.empty()) {
    // The context frees this buffer itself, so it must come from libavutil's allocator. The zeroed
    // padding is required because bitstream readers may read past the end.
    context_->extradata = static_cast<std::uint8_t*>(av_mallocz(extra.size() + AV_INPUT_BUFFER_PADDING_SIZE));
    if (context_->extradata == nullptr) {
      Close();
      return kOutOfMemory;
    }
    std::memcpy(context_->extradata, extra.data(), extra.size());
    context_->extradata_size = static_cast<int>(extra.size());
  }
  context_->pkt_timebase = kTimeBase;
  if (hardwareDevice_ != nullptr) {
    // A reference of the context's own, so DropHardware and Close can run in either order.
    context_->hw_device_ctx = av_buffer_ref(hardwareDevice_);
    context_->opaque = &hardwareRefused_;
    context_->get_format = PickFormat;
  }
  if (info_.major == MajorType::Video) {
    // Frame threads each hold frames of their own in flight, so as few as decode in time (or
    // fewer cores); larger pictures than 1080p get as many as libavcodec finds.
    context_->thread_count = DecodeThreads(type.video.width, type.video.height);
    context_->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    context_->width = type.video.width;
    context_->height = type.video.height;
    context_->codec_tag = type.video.compression;
  } else {
    // Raw audio packets need not carry these values, and decoders such as ADPCM or Windows Media
    // audio take them from the context.
    context_->sample_rate = static_cast<int>(type.audio.sampleRate);
    if (type.audio.channels > 0) av_channel_layout_default(&context_->ch_layout, type.audio.channels);
    context_->block_align = type.audio.blockAlign;
    context_->bits_per_coded_sample = type.audio.bitsPerSample;
    context_->bit_rate = static_cast<std::int64_t>(type.audio.avgBytesPerSec) * 8;
  }
  if (avcodec_open2(context_, codec, nullptr) < 0) {
    Close();
    return kInvalidMediaType;
  }
  inputType_ = type;
  // Forgets the last output type, so the first frame is compared with the pin's connection type
  // again.
  outputType_.reset();
  discontinuity_ = true;
  return kOk;
}

// Also works on a half-opened or already closed codec, since the free functions accept null and
// clear the pointer. The hardware device and inputType_ survive, which lets the codec be opened
// again.
void DecoderFilter::Close() {
  avcodec_free_context(&context_);
  av_frame_free(&frame_);
  av_packet_free(&packet_);
  swr_free(&resampler_);
  resampleFormat_ = -1;
  resampleRate_ = resampleChannels_ = 0;
  outputType_.reset();
}

HResult DecoderFilter::Receive(InputPin& pin, const SamplePtr& sample) {
  (void)pin;
  std::lock_guard guard(streamLock_);
  if (context_ == nullptr) return kWrongState;
  // Makes up for a stop that could not get the lock; the exchange lets one pending reset flush
  // once.
  if (resetPending_.exchange(false)) avcodec_flush_buffers(context_);
  if (sample->ActualLength() == 0) return kOk;
  if (av_new_packet(packet_, static_cast<int>(sample->ActualLength())) < 0) return kOutOfMemory;
  std::memcpy(packet_->data, sample->Data(), sample->ActualLength());
  RefTime start = 0, stop = 0;
  if (sample->GetTime(start, stop) == kOk) {
    packet_->pts = start;
    // A span of one unit or less counts as unknown; DeliverVideo then falls back to the average
    // frame time.
    packet_->duration = stop > start + 1 ? stop - start : 0;
  } else {
    packet_->pts = AV_NOPTS_VALUE;
  }
  if (sample->IsSyncPoint()) packet_->flags |= AV_PKT_FLAG_KEY;
  // Stays set until a frame is delivered, as the decoder may hold frames back for several packets.
  if (sample->IsDiscontinuity()) discontinuity_ = true;
  int sent = avcodec_send_packet(context_, packet_);
  HResult hr = kOk;
  // The decoder takes no more input until its finished frames are collected, so they are drained
  // and the same packet is sent again.
  if (sent == AVERROR(EAGAIN)) {
    hr = Drain();
    sent = avcodec_send_packet(context_, packet_);
  }
  av_packet_unref(packet_);
  // A packet the decoder cannot use is dropped; the stream goes on with the next one.
  const HResult drained = Drain();
  return Failed(hr) ? hr : drained;
}

// Goes on after a failed delivery, so the decoder is emptied either way and can take the next
// packet.
HResult DecoderFilter::Drain() {
  HResult result = kOk;
  while (avcodec_receive_frame(context_, frame_) == 0) {
    const HResult hr = info_.major == MajorType::Video ? DeliverVideo(*frame_) : DeliverAudio(*frame_);
    av_frame_unref(frame_);
    if (hr != kOk && result == kOk) result = hr;
  }
  return result;
}

// After Open, or when the type changes, the frame's type is compared with the pin's connection
// type. A stream going from 640x360 to 1280x720 marks one sample; the following ones match
// outputType_ and return at once.
void DecoderFilter::AnnounceType(MediaSample& sample, const MediaType& type) {
  if (outputType_ && *outputType_ == type) return;
  MediaType connected;
  output_->ConnectionMediaType(connected);
  if (connected != type) {
    sample.SetNewMediaType(type);
    output_->ReplaceConnectionType(type);
  }
  outputType_ = type;
}

HResult DecoderFilter::DeliverVideo(const AVFrame& decoded) {
  const AVFrame* shown = &decoded;
  if (decoded.format == AV_PIX_FMT_VAAPI) {
    // The presenter draws from system memory: the surface comes down first.
    if (transferred_ == nullptr) transferred_ = av_frame_alloc();
    if (transferred_ == nullptr) return kOutOfMemory;
    // Releases the previous picture; with an empty target the transfer allocates buffers and picks
    // the format itself.
    av_frame_unref(transferred_);
    // The transfer moves only picture data; copying the properties brings over the timestamp and
    // key-frame flag read below.
    if (av_hwframe_transfer_data(transferred_, &decoded, 0) < 0 || av_frame_copy_props(transferred_, &decoded) < 0)
      return kOk;  // a frame that cannot come down is skipped
    shown = transferred_;
  }
  const AVFrame& frame = *shown;
  auto sample = std::make_shared<MediaSample>();
  sample->SetFrame(std::make_shared<const VideoFrame>(&frame));
  MediaType type = MediaType::RawVideo(frame.width, frame.height, frame.format);
  type.video.avgTimePerFrame = inputType_.video.avgTimePerFrame;
  AnnounceType(*sample, type);
  if (frame.best_effort_timestamp != AV_NOPTS_VALUE) {
    RefTime length = frame.pkt_duration > 0 ? frame.pkt_duration : inputType_.video.avgTimePerFrame;
    // The stop time is kept at least one unit after the start, even when no duration is known.
    sample->SetTime(frame.best_effort_timestamp, frame.best_effort_timestamp + std::max<RefTime>(length, 1));
  }
  sample->SetSyncPoint(frame.key_frame != 0);
  sample->SetDiscontinuity(discontinuity_);
  discontinuity_ = false;
  return output_->Deliver(sample);
}

HResult DecoderFilter::DeliverAudio(const AVFrame& frame) {
  const int channels = frame.ch_layout.nb_channels;
  if (channels <= 0 || frame.sample_rate <= 0 || frame.nb_samples <= 0) return kOk;
  // Rate and channel layout stay the same on both sides; the resampler only converts the sample
  // format and interleaves planes. A change in the decoded format needs a new one.
  if (resampler_ == nullptr || resampleFormat_ != frame.format || resampleRate_ != frame.sample_rate ||
      resampleChannels_ != channels) {
    swr_free(&resampler_);
    AVChannelLayout layout{};
    if (av_channel_layout_copy(&layout, &frame.ch_layout) < 0) return kOutOfMemory;
    const bool made = swr_alloc_set_opts2(&resampler_, &layout, AV_SAMPLE_FMT_S16, frame.sample_rate, &layout,
                                          static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0,
                                          nullptr) >= 0 &&
                      swr_init(resampler_) >= 0;
    av_channel_layout_uninit(&layout);
    if (!made) {
      swr_free(&resampler_);
      return kFail;
    }
    // Recorded only once the resampler works; after a failure it is null and the next frame tries
    // again.
    resampleFormat_ = frame.format;
    resampleRate_ = frame.sample_rate;
    resampleChannels_ = channels;
  }
  // An upper bound in samples per channel; the actual length is set from what was converted.
  const int room = swr_get_out_samples(resampler_, frame.nb_samples);
  auto sample = std::make_shared<MediaSample>(static_cast<std::size_t>(std::max(room, 0)) * channels * 2);
  std::uint8_t* out[1] = {sample->Data()};
  // extended_data reaches every plane, also for planar audio with more channels than the frame's
  // data array holds.
  const int converted = swr_convert(resampler_, out, room, const_cast<const std::uint8_t**>(frame.extended_data),
                                    frame.nb_samples);
  if (converted <= 0) return kOk;
  sample->SetActualLength(static_cast<std::size_t>(converted) * channels * 2);
  MediaType type = MediaType::Pcm(static_cast<std::uint32_t>(frame.sample_rate), static_cast<std::uint16_t>(channels));
  AnnounceType(*sample, type);
  if (frame.best_effort_timestamp != AV_NOPTS_VALUE) {
    // Multiplies before dividing to keep the precision: 1024 samples at 44100 Hz last 232199
    // units.
    const RefTime length = static_cast<RefTime>(converted) * kUnitsPerSecond / frame.sample_rate;
    sample->SetTime(frame.best_effort_timestamp, frame.best_effort_timestamp + length);
  }
  sample->SetSyncPoint(true);
  sample->SetDiscontinuity(discontinuity_);
  discontinuity_ = false;
  return output_->Deliver(sample);
}

HResult DecoderFilter::EndOfStream(InputPin& pin) {
  (void)pin;
  {
    std::lock_guard guard(streamLock_);
    if (context_ != nullptr) {
      // The frames still held back by the decoder belong before the end.
      avcodec_send_packet(context_, nullptr);
      Drain();
      // The null packet put the decoder into draining, where it refuses input; the flush lets it
      // decode again after a seek or restart.
      avcodec_flush_buffers(context_);
    }
  }
  return output_->DeliverEndOfStream();
}

HResult DecoderFilter::BeginFlush(InputPin& pin) {
  (void)pin;
  // Not under the stream lock: the streaming thread may be held downstream until this passes.
  return output_->DeliverBeginFlush();
}

HResult DecoderFilter::EndFlush(InputPin& pin) {
  (void)pin;
  {
    // Frames decoded from data before the flush must not come out after it, so the codec is
    // emptied before the end of the flush goes downstream.
    std::lock_guard guard(streamLock_);
    if (context_ != nullptr) avcodec_flush_buffers(context_);
    discontinuity_ = true;
  }
  return output_->DeliverEndFlush();
}

HResult DecoderFilter::NewSegment(InputPin& pin, RefTime start, RefTime stop, double rate) {
  (void)pin;
  return output_->DeliverNewSegment(start, stop, rate);
}

HResult DecoderFilter::OnStop() {
  // Not waiting for the stream lock: a streaming thread still inside Receive ends on its own
  // once downstream (stopped first) refuses its samples; the next Receive finds us stopped.
  std::unique_lock guard(streamLock_, std::try_to_lock);
  if (!guard.owns_lock()) {
    resetPending_ = true;
  } else if (context_ != nullptr) {
    avcodec_flush_buffers(context_);
  }
  // Set with or without the lock, which is why the flag is atomic.
  discontinuity_ = true;
  return kOk;
}

}  // namespace qvl::media
