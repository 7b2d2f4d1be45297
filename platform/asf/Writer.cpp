/*
 * Writes an ASF file front to back under one mutex, then goes back to correct its start.
 * BeginWriting needs a profile and a path; it puts down a provisional header and data object head,
 * after which samples pass through the packet builder to the file. Clean points of one stream are
 * noted on the way for the index. EndWriting places that index behind the last whole packet and
 * rewrites the header and data object head in place, which works because their sizes do not
 * change. state_ enforces the order of calls, and a writer serves for one file.
 */
#include "platform/asf/Writer.h"

#include <algorithm>

#include "platform/asf/AsfGuids.h"
#include "platform/asf/ByteWriter.h"

namespace qvl::asf {
namespace {

// Has to equal what DataObjectHead writes: 16 + 8 + 16 + 8 + 2 bytes. Packet offsets and the data
// object's final size are counted from it.
constexpr std::uint64_t kDataHead = 50;

std::vector<std::uint8_t> DataObjectHead(const Guid& fileId, std::uint64_t size, std::uint64_t packets) {
  std::vector<std::uint8_t> out;
  out.reserve(kDataHead);
  ByteWriter w(out);
  w.WriteGuid(ids::kData);
  w.U64(size);
  w.WriteGuid(fileId);
  w.U64(packets);
  w.U16(0x0101);
  return out;
}

}  // namespace

// The constructor is private, so make_shared could not reach it.
std::shared_ptr<Writer> Writer::Create() { return std::shared_ptr<Writer>(new Writer()); }

// A writer let go before EndWriting closes the file as it stands: still marked as a broadcast,
// with zero sizes and no index.
Writer::~Writer() {
  if (file_) std::fclose(file_);
}

// The profile's template replaces the header, but attributes, codecs, scripts and markers already
// set through Header() are carried over, so they may be set before or after the profile.
HResult Writer::SetProfile(std::shared_ptr<const Profile> profile) {
  std::lock_guard lock(mutex_);
  if (state_ != State::Idle) return kInvalidState;
  if (!profile || profile->GetStreamCount() == 0) return kInvalidArg;
  AsfHeader h = header_->Snapshot();
  AsfHeader t = profile->Template();
  t.attributes = std::move(h.attributes);
  t.codecs = std::move(h.codecs);
  t.scripts = std::move(h.scripts);
  t.markers = std::move(h.markers);
  header_->Replace(std::move(t));
  profile_ = std::move(profile);
  return kOk;
}

std::uint32_t Writer::GetInputCount() const {
  std::lock_guard lock(mutex_);
  return profile_ ? profile_->GetStreamCount() : 0;
}

HResult Writer::SetInputProps(std::uint32_t input) {
  std::lock_guard lock(mutex_);
  if (!profile_ || input >= profile_->GetStreamCount()) return kInvalidArg;
  return kOk;
}

HResult Writer::SetOutputFilename(const std::filesystem::path& path) {
  std::lock_guard lock(mutex_);
  if (state_ != State::Idle) return kInvalidState;
  if (path.empty()) return kInvalidArg;
  path_ = path;
  return kOk;
}

// Moves the file position. Packets are written wherever the position stands, so between
// BeginWriting and the final flush nothing may call this.
HResult Writer::WriteAt(std::uint64_t offset, const std::vector<std::uint8_t>& bytes) {
  if (fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0) return kFileWrite;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) return kFileWrite;
  return kOk;
}

HResult Writer::BeginWriting() {
  std::lock_guard lock(mutex_);
  if (state_ != State::Idle || !profile_) return kInvalidState;
  if (path_.empty()) return kInvalidArg;
  // Locked before the snapshot, so that no edit can come in that the file would miss.
  header_->Lock();
  frozen_ = header_->Snapshot();
  // Until the end fixes it up, the file reads as a broadcast: sizes and durations unknown.
  frozen_.file.fileSize = 0;
  frozen_.file.packetCount = 0;
  frozen_.file.playDuration = 0;
  frozen_.file.sendDuration = 0;
  frozen_.file.flags = (frozen_.file.flags | kBroadcastFlag) & ~kSeekableFlag;
  frozen_.markers.clear();  // markers go in through the metadata editor, after the data
  file_ = std::fopen(path_.c_str(), "wb");
  if (!file_) return kFileOpen;
  auto head = frozen_.Serialize();
  headerSize_ = head.size();
  // The second write leaves the position right behind the data object head, where the first packet
  // goes.
  if (Failed(WriteAt(0, head)) || Failed(WriteAt(headerSize_, DataObjectHead(frozen_.file.fileId, 0, 0)))) {
    std::fclose(file_);
    file_ = nullptr;
    return kFileWrite;
  }
  // The index follows the first video stream, or the first stream of any type when there is no
  // video.
  for (auto& s : frozen_.streams)
    if (s.type == ids::kVideoMedia) {
      indexStream_ = s.number;
      break;
    }
  if (indexStream_ == 0 && !frozen_.streams.empty()) indexStream_ = frozen_.streams.front().number;
  packets_.emplace(frozen_.PacketSize(), frozen_.file.preroll,
                   [this](const std::vector<std::uint8_t>& packet, std::uint32_t) {
                     // A short write leaves both counts alone, so they describe whole packets and
                     // EndWriting can tell from them where good data ends.
                     if (std::fwrite(packet.data(), 1, packet.size(), file_) != packet.size()) return false;
                     packetBytes_ += packet.size();
                     ++goodPackets_;
                     return true;
                   });
  state_ = State::Writing;
  return kOk;
}

HResult Writer::WriteStreamSample(std::uint16_t stream, std::uint64_t sampleTime, std::uint32_t,
                                  std::uint64_t duration, std::uint32_t flags, const Sample& sample) {
  std::lock_guard lock(mutex_);
  if (state_ == State::Failed) return failure_;
  if (state_ != State::Writing) return kInvalidState;
  if (!frozen_.FindStream(stream)) return kInvalidArg;
  Sample s;
  s.stream = stream;
  s.time = sampleTime;
  s.duration = duration;
  s.flags = flags;
  s.data = sample.data;
  if (!packets_->Add(s)) {
    // The failure sticks: later samples get the same result back, and EndWriting skips the flush
    // but still finishes the file.
    state_ = State::Failed;
    failure_ = kFileWrite;
    return failure_;
  }
  if (stream == indexStream_ && (flags & kCleanPoint)) {
    // Both ends count: a sample from packet 4 with packet 6 being filled spans 6 - 4 + 1 = 3
    // packets. The index field has 16 bits, hence the cap.
    std::uint64_t first = packets_->LastSampleFirstPacket();
    std::uint64_t last = packets_->PacketCount();  // the packet being filled holds the tail
    index_.AddCleanPoint(sampleTime, static_cast<std::uint32_t>(first),
                         static_cast<std::uint16_t>(std::min<std::uint64_t>(last - first + 1, 0xFFFF)));
  }
  auto& st = stats_[stream];
  // The gap to the previous sample stands in for a missing duration. Samples at 0 and 400000
  // without durations give a gap of 400000 and an end time of 800000. This has to run before
  // lastTime moves on; a sample that goes back in time leaves the gap as it was.
  if (st.samples > 0 && sampleTime > st.lastTime) st.lastDelta = sampleTime - st.lastTime;
  st.lastTime = std::max(st.lastTime, sampleTime);
  ++st.samples;
  st.bytes += sample.data.size();
  endTime_ = std::max(endTime_, sampleTime + (duration ? duration : st.lastDelta));
  return kOk;
}

HResult Writer::GetStatistics(std::uint16_t stream, WriterStatistics& out) const {
  std::lock_guard lock(mutex_);
  out = {};
  if (state_ == State::Idle) return kInvalidState;
  std::uint64_t until = 0;
  for (auto& [n, st] : stats_) {
    if (stream != 0 && n != stream) continue;
    out.sampleCount += st.samples;
    out.byteCount += st.bytes;
    until = std::max(until, st.lastTime);
  }
  // Rates stay 0 until the last sample time reaches one second. After that, 250000 bytes by time
  // 20000000 give 250000 * 8 * 10000000 / 20000000 = 1000000 bits per second.
  if (until >= 10000000) {
    out.averageBitrate = static_cast<std::uint32_t>(out.byteCount * 8 * 10000000 / until);
    out.averageSampleRate = static_cast<std::uint32_t>(out.sampleCount * 10000000 / until);
  }
  out.currentBitrate = out.averageBitrate;
  out.currentSampleRate = out.averageSampleRate;
  out.expectedBitrate = frozen_.file.maxBitrate;
  return kOk;
}

HResult Writer::EndWriting() {
  std::lock_guard lock(mutex_);
  if (state_ != State::Writing && state_ != State::Failed) return kInvalidState;
  HResult result = state_ == State::Failed ? failure_ : kOk;
  if (state_ == State::Writing && !packets_->Flush()) result = kFileWrite;
  state_ = State::Done;
  // A torn last packet is cut off so the file ends on a packet boundary.
  std::uint64_t dataEnd = headerSize_ + kDataHead + packetBytes_;
  // Buffered bytes must reach the file before its size is compared with the expected end.
  std::fflush(file_);
  std::error_code ec;
  if (std::filesystem::file_size(path_, ec) != dataEnd && !ec) std::filesystem::resize_file(path_, dataEnd, ec);
  bool indexed = false;
  // A failed index write does not fail the call; the file is then just not marked seekable.
  if (!index_.Empty() && Succeeded(WriteAt(dataEnd, index_.Serialize(frozen_.file.fileId, endTime_)))) indexed = true;
  std::fflush(file_);
  std::uint64_t total = std::filesystem::file_size(path_, ec);
  if (ec) total = dataEnd;
  auto& f = frozen_.file;
  f.fileSize = total;
  f.packetCount = goodPackets_;
  // Preroll is in milliseconds and the duration in 100 ns units, so a preroll of 3000 adds
  // 30000000. The play duration includes it, although sample times do not.
  f.playDuration = endTime_ + f.preroll * 10000;
  f.sendDuration = std::uint64_t{packets_->LastSendTimeMs()} * 10000;
  f.flags &= ~kBroadcastFlag;
  if (indexed) f.flags |= kSeekableFlag;
  auto head = frozen_.Serialize();
  // A header of another length would run into the data object or leave a gap before it, so it is
  // not written at all.
  HResult fix = head.size() == headerSize_ ? WriteAt(0, head) : kUnexpected;
  if (Succeeded(fix)) fix = WriteAt(headerSize_, DataObjectHead(f.fileId, kDataHead + packetBytes_, goodPackets_));
  if (std::fclose(file_) != 0 && Succeeded(fix)) fix = kFileWrite;
  file_ = nullptr;
  // A failure while writing samples takes precedence over one from the fixing up.
  return Failed(result) ? result : fix;
}

}  // namespace qvl::asf
