/*
 * Demuxes a pulled byte stream into one packet queue per audio or video stream. Connecting the
 * input opens libavformat over the upstream reader, with Read and Seek as its I/O callbacks, and
 * builds the output pins. Leaving the stopped state starts a thread that reads packets, stamps
 * them relative to the last seek target and pushes them to the queues. The demuxer is guarded by
 * formatLock_, the stream table by streamsLock_ and the thread handle by threadLock_. A seek stops
 * the thread before it moves the demuxer and restarts it if the filter was streaming.
 */
#include "platform/media/FormatSplitter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace qvl::media {

namespace {

constexpr int kIoBuffer = 64 * 1024;
constexpr AVRational kRefBase{1, static_cast<int>(kUnitsPerSecond)};

std::uint32_t KnownSubtype(AVCodecID id, const std::vector<std::uint8_t>& extra) {
  switch (id) {
    // An avcC record starts with version byte 1 while Annex B data starts with zero bytes, so the
    // first byte tells length-prefixed H.264 from start-code H.264.
    case AV_CODEC_ID_H264: return !extra.empty() && extra[0] == 1 ? subtype::kAvc1 : subtype::kH264;
    case AV_CODEC_ID_FLV1: return subtype::kFlv1;
    case AV_CODEC_ID_VP6F: return subtype::kFlv4;
    case AV_CODEC_ID_VP6A: return subtype::kVp6a;
    case AV_CODEC_ID_WMV1: return subtype::kWmv1;
    case AV_CODEC_ID_WMV2: return subtype::kWmv2;
    case AV_CODEC_ID_WMV3: return subtype::kWmv3;
    case AV_CODEC_ID_VC1: return subtype::kWvc1;
    case AV_CODEC_ID_AAC: return subtype::kAacRaw;
    case AV_CODEC_ID_MP3: return subtype::kMp3;
    case AV_CODEC_ID_NELLYMOSER: return subtype::kNell;
    case AV_CODEC_ID_ADPCM_SWF: return subtype::kAswf;
    case AV_CODEC_ID_WMAV1: return subtype::kWma1;
    case AV_CODEC_ID_WMAV2: return subtype::kWma2;
    case AV_CODEC_ID_WMAPRO: return subtype::kWmaPro;
    default: return subtype::ForCodec(id);
  }
}

// A packet's time on the segment's time line, none when it leaves 64 bits on the way (the file's
// timestamps are its own word: libavformat's rescale gives INT64_MIN when the result overflows).
std::optional<RefTime> SegmentTime(std::int64_t pts, std::int64_t startPts, AVRational base, RefTime segmentStart) {
  std::int64_t relative = 0;
  if (__builtin_sub_overflow(pts, startPts, &relative)) return std::nullopt;
  // With base 1/1000, startPts 1000 and a segment start of 3 s, pts 5000 is 4 s into the stream
  // and gives 1 s. Pts 3000, from a keyframe before the seek target, gives -1 s.
  const RefTime time = av_rescale_q(relative, base, kRefBase);
  RefTime start = 0;
  if (time == INT64_MIN || __builtin_sub_overflow(time, segmentStart, &start)) return std::nullopt;
  return start;
}

}  // namespace

FormatSplitter::FormatSplitter() : Filter("FormatSplitter") { input_ = &AddInputPin("Input"); }

// The thread is joined before formatLock_ is taken, because Loop needs that lock for its reads and
// the join would otherwise never return.
FormatSplitter::~FormatSplitter() {
  StopThread();
  std::lock_guard guard(formatLock_);
  Close();
}

MediaSeeking* FormatSplitter::Seeking() { return opened_ ? this : nullptr; }

// A default MediaType marks a stream that CompleteConnect skips. The extradata is copied first
// because KnownSubtype looks into it.
MediaType FormatSplitter::TypeOf(const AVCodecParameters& codec, RefTime avgTimePerFrame) {
  MediaType type;
  if (codec.extradata != nullptr && codec.extradata_size > 0) {
    type.extra.assign(codec.extradata, codec.extradata + codec.extradata_size);
  }
  type.sub = KnownSubtype(codec.codec_id, type.extra);
  if (codec.codec_type == AVMEDIA_TYPE_VIDEO) {
    type.major = MajorType::Video;
    type.format = FormatType::VideoInfo;
    type.video.width = codec.width;
    type.video.height = codec.height;
    type.video.compression = codec.codec_tag;
    type.video.avgTimePerFrame = avgTimePerFrame;
    // The low two bits of avcC byte 4 hold the NAL length size minus one: 0xFF gives 3, so 4-byte
    // lengths.
    if (type.sub == subtype::kAvc1 && type.extra.size() > 4) type.video.flags = (type.extra[4] & 3u) + 1;
  } else if (codec.codec_type == AVMEDIA_TYPE_AUDIO) {
    type.major = MajorType::Audio;
    type.format = FormatType::WaveFormatEx;
    // The subtype's own value serves as the wave format tag, except for those IsCodec recognises,
    // which get 0.
    type.audio.formatTag = static_cast<std::uint16_t>(subtype::IsCodec(type.sub) ? 0 : type.sub);
    type.audio.channels = static_cast<std::uint16_t>(std::clamp(codec.ch_layout.nb_channels, 0, 8));
    type.audio.sampleRate = static_cast<std::uint32_t>(std::max(codec.sample_rate, 0));
    // Clamped before narrowing: 70000 becomes 65535 here, where a bare cast would wrap it to 4464.
    type.audio.blockAlign = static_cast<std::uint16_t>(std::clamp(codec.block_align, 0, 0xFFFF));
    type.audio.bitsPerSample = static_cast<std::uint16_t>(std::clamp(codec.bits_per_coded_sample, 0, 64));
    type.audio.avgBytesPerSec = static_cast<std::uint32_t>(std::clamp<std::int64_t>(codec.bit_rate / 8, 0, 0xFFFFFFFF));
    // Without a channel count or a sample rate the audio format is unusable, so the stream gets no
    // pin.
    if (type.audio.channels == 0 || type.audio.sampleRate == 0) return MediaType{};
  } else {
    return MediaType{};
  }
  return type;
}

// Runs inside libavformat calls made under formatLock_, which therefore guards position_ as well.
// Returns the byte count or a negative AVERROR.
int FormatSplitter::Read(void* self, std::uint8_t* buffer, int size) {
  auto* splitter = static_cast<FormatSplitter*>(self);
  // Lets StopThread break into a demuxer call that needs many reads; Loop tells this code apart
  // from a real end.
  if (splitter->abort_) return AVERROR_EXIT;
  std::int64_t total = 0, available = 0;
  splitter->reader_->Length(total, available);
  std::int64_t want = size;
  // Any status but kOk ends the stream below, so the last block asks only for what remains: at
  // 65536 of 100000 bytes, 34464 instead of 65536. An unknown length leaves the request whole.
  if (total > 0) want = std::min<std::int64_t>(want, total - splitter->position_);
  if (want <= 0) return AVERROR_EOF;
  if (splitter->reader_->SyncRead(splitter->position_, static_cast<std::int32_t>(want), buffer) != kOk) {
    return AVERROR_EOF;
  }
  splitter->position_ += want;
  return static_cast<int>(want);
}

// Only moves position_; the bytes are fetched by the next Read.
std::int64_t FormatSplitter::Seek(void* self, std::int64_t offset, int whence) {
  auto* splitter = static_cast<FormatSplitter*>(self);
  std::int64_t total = 0, available = 0;
  splitter->reader_->Length(total, available);
  // libavformat may add this flag to whence, and the comparisons below need the bare value.
  whence &= ~AVSEEK_FORCE;
  // A size query must not move the position; -1 says the length is unknown.
  if (whence == AVSEEK_SIZE) return total > 0 ? total : -1;
  std::int64_t to = offset;
  if (whence == SEEK_CUR) to = splitter->position_ + offset;
  if (whence == SEEK_END) to = total + offset;
  // The position just past the last byte is allowed, and Read then answers AVERROR_EOF.
  if (to < 0 || (total > 0 && to > total)) return -1;
  splitter->position_ = to;
  return to;
}

// Needs formatLock_ held and reader_ set, since probing already calls Read and Seek. A failure on
// the way leaves nothing open.
bool FormatSplitter::Open() {
  Close();
  // Must come from av_malloc, because libavformat may free or replace this buffer.
  auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBuffer));
  if (buffer == nullptr) return false;
  position_ = 0;
  io_ = avio_alloc_context(buffer, kIoBuffer, 0, this, &FormatSplitter::Read, nullptr, &FormatSplitter::Seek);
  if (io_ == nullptr) {
    av_free(buffer);
    return false;
  }
  format_ = avformat_alloc_context();
  if (format_ == nullptr) {
    Close();
    return false;
  }
  format_->pb = io_;
  format_->probesize = kProbeBytes;
  format_->max_analyze_duration = 5 * AV_TIME_BASE;
  // No URL is needed because pb is already set. libavformat does not close a caller's pb, so io_
  // stays ours to free.
  if (avformat_open_input(&format_, nullptr, nullptr, nullptr) < 0) {
    format_ = nullptr;  // freed by libavformat on failure
    Close();
    return false;
  }
  if (avformat_find_stream_info(format_, nullptr) < 0) {
    Close();
    return false;
  }
  // An unknown duration is negative here and is stored as 0, which GetDuration reports as
  // kNotImpl.
  duration_ = format_->duration > 0 ? av_rescale_q(format_->duration, AV_TIME_BASE_Q, kRefBase) : 0;
  opened_ = true;
  return true;
}

// Works on a partly opened state too. The format context goes first because it still refers to
// io_. The buffer is freed through io_->buffer, as it may no longer be the one Open allocated, and
// avio_context_free does not release it.
void FormatSplitter::Close() {
  opened_ = false;
  if (format_ != nullptr) avformat_close_input(&format_);
  if (io_ != nullptr) {
    av_freep(&io_->buffer);
    avio_context_free(&io_);
  }
  duration_ = 0;
}

std::vector<MediaType> FormatSplitter::PinMediaTypes(const Pin& pin) const {
  if (&pin == input_) return {MediaType::Stream()};
  std::lock_guard guard(streamsLock_);
  for (const auto& stream : streams_) {
    if (stream.pin == &pin) return {stream.type};
  }
  return {};
}

// An output pin accepts exactly the type its stream has, since packets are passed on without
// conversion.
HResult FormatSplitter::CheckMediaType(const Pin& pin, const MediaType& type) const {
  if (&pin == input_) return type.major == MajorType::Stream ? kOk : kInvalidMediaType;
  std::lock_guard guard(streamsLock_);
  for (const auto& stream : streams_) {
    if (stream.pin == &pin) return stream.type == type ? kOk : kInvalidMediaType;
  }
  return kInvalidMediaType;
}

// Only the input pin has work here: it takes the peer's reader, opens the container and collects
// the playable streams. A container without such a stream refuses the connection.
HResult FormatSplitter::CompleteConnect(Pin& pin, Pin& peer) {
  if (&pin != input_) return kOk;
  auto reader = peer.Reader();
  if (!reader) return kNoInterface;
  std::lock_guard guard(formatLock_);
  reader_ = std::move(reader);
  // Read refuses while abort_ is set, so it has to be clear before Open probes the data.
  abort_ = false;
  if (!Open()) {
    reader_.reset();
    return kInvalidMediaType;
  }
  // Pins stay once made (their connections may outlive a reconnection of the input).
  std::vector<Stream> found;
  for (unsigned i = 0; i < format_->nb_streams; ++i) {
    const AVStream* stream = format_->streams[i];
    RefTime frame = 0;
    if (stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0) {
      // The inverse of the frame rate in reference units: 25/1 gives a 25th of kUnitsPerSecond.
      frame = av_rescale(kUnitsPerSecond, stream->avg_frame_rate.den, stream->avg_frame_rate.num);
    }
    MediaType type = TypeOf(*stream->codecpar, frame);
    if (type.major == MajorType::None) continue;
    Stream entry;
    entry.index = static_cast<int>(i);
    entry.type = std::move(type);
    entry.startPts = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    entry.timeBaseNum = stream->time_base.num;
    entry.timeBaseDen = stream->time_base.den;
    found.push_back(std::move(entry));
  }
  if (found.empty()) {
    Close();
    reader_.reset();
    return kInvalidMediaType;
  }
  std::lock_guard streams(streamsLock_);
  if (!pinsMade_) {
    int video = 0, audio = 0;
    for (auto& entry : found) {
      const bool isVideo = entry.type.major == MajorType::Video;
      // The count is tested before it is raised, so the first pin is "Video", the second "Video
      // 2"; audio is numbered the same way.
      entry.pin = &AddOutputPin(isVideo ? (video++ ? "Video " + std::to_string(video) : std::string("Video"))
                                        : (audio++ ? "Audio " + std::to_string(audio) : std::string("Audio")));
      entry.queue = std::make_shared<OutputQueue>(*entry.pin, OutputQueue::Limits{});
    }
    pinsMade_ = true;
    streams_ = std::move(found);
  } else {
    // Same file again: keep the pins for the streams that are still there.
    for (auto& old : streams_) {
      // Matched by container index. A stream that is gone keeps its old entry and pin, and a new
      // index gets no pin.
      auto it = std::find_if(found.begin(), found.end(), [&](const Stream& s) { return s.index == old.index; });
      if (it != found.end()) {
        old.type = it->type;
        old.startPts = it->startPts;
        old.timeBaseNum = it->timeBaseNum;
        old.timeBaseDen = it->timeBaseDen;
      }
    }
  }
  segmentStart_ = 0;
  return kOk;
}

void FormatSplitter::BreakConnect(Pin& pin) {
  if (&pin != input_) return;
  // Has to precede formatLock_, as in the destructor; reader_ is released last because the
  // callbacks dereference it.
  StopThread();
  std::lock_guard guard(formatLock_);
  Close();
  reader_.reset();
}

HResult FormatSplitter::GetDuration(RefTime& duration) {
  if (!opened_) return kNotImpl;
  duration = duration_;
  return duration > 0 ? kOk : kNotImpl;
}

// Flushes the connected pins, stops the thread, moves the demuxer, then opens a new segment and
// restarts. When stopped, only the demuxer and segmentStart_ change.
HResult FormatSplitter::SetPositions(std::optional<RefTime> current, std::optional<RefTime> stop) {
  (void)stop;
  if (!current) return kOk;
  const bool streaming = State() != FilterState::Stopped;
  std::vector<Stream> streams;
  {
    std::lock_guard guard(streamsLock_);
    // A copy, so that calls into downstream filters run without streamsLock_, which StopThread
    // also takes.
    streams = streams_;
  }
  if (streaming) {
    for (const auto& stream : streams) {
      // Sent before the thread is stopped, so that a receiver holding a sample can let go of it.
      if (stream.pin->IsConnected()) stream.pin->DeliverBeginFlush();
    }
  }
  StopThread();
  {
    std::lock_guard guard(formatLock_);
    if (format_ == nullptr) return kNotImpl;
    const RefTime target = std::max<RefTime>(*current, 0);
    std::int64_t start = format_->start_time != AV_NOPTS_VALUE ? format_->start_time : 0;
    // Stream index -1 means AV_TIME_BASE units on the container's own time line: a target of 10 s
    // in a file starting at 1.4 s seeks to 11400000. The backward flag picks a keyframe at or
    // before that point.
    const std::int64_t at = start + av_rescale_q(target, kRefBase, AV_TIME_BASE_Q);
    if (av_seek_frame(format_, -1, at, AVSEEK_FLAG_BACKWARD) < 0 && target == 0) {
      // For a return to the beginning, a second try accepts any position up to the start time.
      avformat_seek_file(format_, -1, INT64_MIN, start, start, 0);
    }
    // QueuePacket reads this without a lock, which holds because the thread is stopped here.
    segmentStart_ = target;
  }
  if (streaming) {
    for (const auto& stream : streams) {
      if (!stream.pin->IsConnected()) continue;
      // The flush ends and the segment is announced before the thread restarts, so new packets
      // arrive inside the new segment.
      stream.pin->DeliverEndFlush();
      stream.pin->DeliverNewSegment(*current, duration_, 1.0);
    }
    StartThread();
  }
  return kOk;
}

HResult FormatSplitter::OnPause(FilterState from) {
  // A pause from running finds the thread already at work.
  if (from == FilterState::Stopped) StartThread();
  return kOk;
}

HResult FormatSplitter::OnStop() {
  StopThread();
  return kOk;
}

void FormatSplitter::StartThread() {
  std::lock_guard guard(threadLock_);
  // A thread whose Loop has returned still counts as joinable, so reading again after the end
  // takes a StopThread first.
  if (thread_.joinable()) return;
  {
    std::lock_guard format(formatLock_);
    if (format_ == nullptr) return;
  }
  abort_ = false;
  {
    std::lock_guard streams(streamsLock_);
    for (const auto& stream : streams_) {
      // Queues start before the thread that pushes into them.
      if (stream.pin->IsConnected()) stream.queue->Start();
    }
  }
  thread_ = std::thread([this] { Loop(); });
}

// Call it without formatLock_ or streamsLock_ held, since the thread may need either before it can
// finish. The order is abort flag, queues, join: stopping the queues releases a Push that waits
// for room.
void FormatSplitter::StopThread() {
  std::lock_guard guard(threadLock_);
  if (!thread_.joinable()) return;
  abort_ = true;
  {
    std::lock_guard streams(streamsLock_);
    for (const auto& stream : streams_) stream.queue->Stop();
  }
  thread_.join();
  // Cleared again because a seek made while the thread is down still reads through Read.
  abort_ = false;
}

// False means the queue refused the sample, which ends Loop. An unconnected stream answers true so
// that the others keep playing.
bool FormatSplitter::QueuePacket(const AVPacket& packet, const Stream& stream, const std::vector<Stream>& streams) {
  if (!stream.pin->IsConnected()) return true;
  const AVRational base{stream.timeBaseNum, stream.timeBaseDen};
  auto sample = std::make_shared<MediaSample>();
  // Copies the bytes, so Loop can unreference the packet right after this call.
  sample->Assign(packet.data, static_cast<std::size_t>(packet.size));
  const std::int64_t pts = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
  if (pts != AV_NOPTS_VALUE) {
    if (const auto start = SegmentTime(pts, stream.startPts, base, segmentStart_)) {
      const RefTime length = packet.duration > 0 ? av_rescale_q(packet.duration, base, kRefBase) : 0;
      RefTime stop = 0;
      // A packet without a duration gets a length of 1, keeping stop above start; an overflowing
      // stop saturates.
      if (__builtin_add_overflow(*start, std::max<RefTime>(length, 1), &stop)) stop = INT64_MAX;
      sample->SetTime(*start, stop);
    } else {
      sample->SetDiscontinuity(true);  // untimed: a jump no reference time holds
    }
  }
  sample->SetSyncPoint((packet.flags & AV_PKT_FLAG_KEY) != 0);
  // A file whose streams lie far apart reads on past the time bound until the lagging one has data.
  auto starving = [&] {
    return std::any_of(streams.begin(), streams.end(), [&](const Stream& other) {
      // Unconnected streams are left out: their queues are never filled and would count as
      // starving forever.
      return other.index != stream.index && other.pin->IsConnected() && other.queue->Size() == 0;
    });
  };
  return stream.queue->Push(std::move(sample), starving);
}

void FormatSplitter::DeliverEnd() {
  std::lock_guard guard(streamsLock_);
  for (const auto& stream : streams_) {
    if (stream.pin->IsConnected()) stream.queue->PushEndOfStream();
  }
}

void FormatSplitter::Loop() {
  AVPacket* packet = av_packet_alloc();
  if (packet == nullptr) return;
  std::vector<Stream> streams;
  {
    std::lock_guard guard(streamsLock_);
    // A copy, because a Push may block, and StopThread needs streamsLock_ to stop the queue it
    // blocks on.
    streams = streams_;
  }
  bool ended = false;
  while (!abort_) {
    {
      std::lock_guard guard(formatLock_);
      if (format_ == nullptr) break;
      const int read = av_read_frame(format_, packet);
      if (read < 0) {
        // Any read error but the abort code counts as the end, so a damaged tail still finishes
        // playback.
        ended = read != AVERROR_EXIT;
        break;
      }
    }
    bool queued = true;
    for (const auto& stream : streams) {
      // Packets of a stream without an entry match nothing and are dropped.
      if (stream.index == packet->stream_index) queued = QueuePacket(*packet, stream, streams);
    }
    av_packet_unref(packet);
    // A receiver that refused (stopped) ends the reading; a flush stops this thread anyway.
    if (!queued) break;
  }
  av_packet_free(&packet);
  // abort_ is checked again because a stop may arrive after the last read.
  if (ended && !abort_) DeliverEnd();
}

}  // namespace qvl::media
