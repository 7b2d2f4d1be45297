/*
 * Turns a Windows Media network stream into packets on output pins. Load opens the reader and
 * blocks until its opened status arrives, then makes a pin for each usable stream in the header.
 * OnPause starts the reader, whose samples and status events come back through Callback into
 * onSample and onStatus, and from there into the pin queues or out as graph events. The stopping
 * flag ends waits on full queues; once it is set nothing clears it, so a stopped filter cannot
 * play again.
 */
#include "player/engine/WMASFReaderFilter.h"

#include <algorithm>

#include "platform/asf/AsfGuids.h"
#include "platform/asf/AsfHeader.h"
#include "platform/asf/AsfTypes.h"
#include "platform/asf/HeaderInfo.h"
#include "platform/asf/HttpByteStream.h"
#include "platform/asf/ReaderCallback.h"
#include "platform/asf/Status.h"
#include "platform/http/HttpSession.h"
#include "platform/media/EventCodes.h"
#include "utl/TextUtility.h"

namespace dsp {

using namespace qvl::media;

namespace {

std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

// An unlisted tag becomes the subtype unchanged, so an unknown codec still gets a pin and can be
// matched by its number.
std::uint32_t AudioSubtype(std::uint16_t tag) {
  switch (tag) {
    case 0x0160: return subtype::kWma1;
    case 0x0161: return subtype::kWma2;
    case 0x0162: return subtype::kWmaPro;
    case 0x0055: return subtype::kMp3;
    case 0x0001: return subtype::kPcm;
    default: return tag;
  }
}

}  // namespace

// Forwards the reader's calls while the filter lives; the filter closes the reader (joining its
// thread) before it goes, and then cuts the link.
class WMASFReaderFilter::Callback : public qvl::asf::ReaderCallback {
 public:
  explicit Callback(WMASFReaderFilter* owner) : owner_(owner) {}
  // Waits for a forwarded call that is still running, because those hold the same lock. The mutex
  // is not recursive, so this must not be called from inside a callback.
  void detach() {
    std::lock_guard guard(lock_);
    owner_ = nullptr;
  }
  qvl::asf::HResult OnStatus(int status, qvl::asf::HResult hr) override {
    std::lock_guard guard(lock_);
    if (owner_) owner_->onStatus(status, hr);
    return 0;
  }
  // The output number is taken as the stream number, so both sample callbacks find their pin the
  // same way. The sample's duration is dropped here.
  qvl::asf::HResult OnSample(std::uint32_t output, std::uint64_t time, std::uint64_t, std::uint32_t flags,
                             const qvl::asf::Sample& sample) override {
    std::lock_guard guard(lock_);
    if (owner_) owner_->onSample(static_cast<std::uint16_t>(output), time, flags, sample);
    return 0;
  }
  qvl::asf::HResult OnStreamSample(std::uint16_t stream, std::uint64_t time, std::uint64_t, std::uint32_t flags,
                                   const qvl::asf::Sample& sample) override {
    std::lock_guard guard(lock_);
    if (owner_) owner_->onSample(stream, time, flags, sample);
    return 0;
  }
  qvl::asf::HResult OnTime(std::uint64_t) override { return 0; }

 private:
  std::mutex lock_;
  WMASFReaderFilter* owner_;
};

WMASFReaderFilter::WMASFReaderFilter(std::wstring agent, int timeout)
    : Filter("WMASFReaderFilter"), userAgent(std::move(agent)), timeoutMs(timeout > 0 ? timeout : 10000) {}

WMASFReaderFilter::~WMASFReaderFilter() {
  closeReader();
  for (auto* out : outputs) out->StopDelivery();
}

// The flag goes up first so that a sample waiting on a full queue can give up; otherwise Close
// could wait for a reader thread that is itself waiting for queue space.
void WMASFReaderFilter::closeReader() {
  stopping = true;
  if (reader) reader->Close();
  if (callback) callback->detach();
}

bool WMASFReaderFilter::StreamMediaType(const std::vector<std::uint8_t>& body, std::uint16_t& number, MediaType& type) {
  // stream type, error correction type, time offset, two lengths, flags, reserved
  constexpr std::size_t kFixed = 16 + 16 + 8 + 4 + 4 + 2 + 4;
  if (body.size() < kFixed) return false;
  qvl::asf::Guid streamType;
  std::copy_n(body.begin(), 16, streamType.bytes.begin());
  // The two type identifiers and the time offset fill bytes 0 to 39. The type-specific length is
  // at 40, the error correction length at 44 is not needed, and the flags are at 48.
  const std::uint32_t specificLength = U32(body.data() + 40);
  // The low seven bits of the flags hold the stream number; the other bits are masked off.
  number = U16(body.data() + 48) & 0x7F;
  // The size check above keeps this subtraction from wrapping. A body of 82 bytes leaves room for
  // at most 28 bytes of type-specific data.
  if (specificLength > body.size() - kFixed) return false;
  const std::uint8_t* d = body.data() + kFixed;
  type = MediaType{};
  if (streamType == qvl::asf::ids::kAudioMedia) {
    if (specificLength < 16) return false;
    type.major = MajorType::Audio;
    type.format = FormatType::WaveFormatEx;
    type.audio.formatTag = U16(d);
    type.audio.channels = U16(d + 2);
    type.audio.sampleRate = U32(d + 4);
    type.audio.avgBytesPerSec = U32(d + 8);
    type.audio.blockAlign = U16(d + 12);
    type.audio.bitsPerSample = U16(d + 14);
    type.sub = AudioSubtype(type.audio.formatTag);
    // The 16-byte form without an extra size field is accepted as it is. With the field, the codec
    // bytes must fit behind it: a length of 28 allows at most 10.
    if (specificLength >= 18) {
      const std::uint16_t extra = U16(d + 16);
      if (extra > specificLength - 18) return false;
      type.extra.assign(d + 18, d + 18 + extra);
    }
    return true;
  }
  if (streamType == qvl::asf::ids::kVideoMedia) {
    // encoded width and height, a reserved byte, the format data size, then the bitmap header
    if (specificLength < 11 + 40) return false;
    const std::uint16_t formatSize = U16(d + 9);
    // The 11 bytes before the bitmap header are not part of the format size, so they are taken off
    // before comparing. A type-specific length of 55 allows a format size from 40 to 44.
    if (formatSize < 40 || formatSize > specificLength - 11) return false;
    const std::uint8_t* bih = d + 11;
    type.major = MajorType::Video;
    type.format = FormatType::VideoInfo;
    type.video.width = static_cast<int>(U32(bih + 4));
    type.video.height = static_cast<int>(U32(bih + 8));
    type.video.bitCount = U16(bih + 14);
    type.video.compression = U32(bih + 16);
    type.sub = type.video.compression;
    if (type.video.width <= 0 || type.video.height == 0 || type.video.width > 16384 || std::abs(type.video.height) > 16384) {
      return false;
    }
    // Whatever follows the 40-byte bitmap header is codec data: a format size of 44 leaves 4
    // bytes, a size of 40 leaves none.
    type.extra.assign(bih + 40, bih + formatSize);
    return true;
  }
  return false;
}

HResult WMASFReaderFilter::Load(const std::wstring& address) {
  // The reader stays set after a failed open too, so a filter can get past this point once;
  // another attempt needs a new filter.
  if (reader) return kUnexpected;
  const std::string url = utl::ToNarrow(address);
  const bool network = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0 || url.rfind("mms://", 0) == 0 ||
                       url.rfind("mmsh://", 0) == 0;
  // Blanks and line breaks are refused because the address has to stay in one piece within the
  // request line.
  if (!network || url.find_first_of("\r\n\t ") != std::string::npos) return kFail;
  qvl::http::HttpSession::Options options;
  options.userAgent = utl::ToNarrow(userAgent);
  options.connectTimeoutMs = timeoutMs;
  options.inactivityTimeoutMs = timeoutMs;
  qvl::asf::Reader::Options readerOptions;
  readerOptions.opener = qvl::asf::HttpByteStream::MakeOpener(qvl::http::HttpSession(options));
  reader = qvl::asf::Reader::Create(std::move(readerOptions));
  callback = std::make_shared<Callback>(this);
  if (qvl::media::Failed(reader->Open(url, callback))) {
    closeReader();
    return kFail;
  }
  bool ok = false;
  HResult result = kFail;
  {
    // The wait tests the opened flag, so a status that arrived before this point is not missed.
    // With a time-out of 10000 ms the limit is 21 seconds.
    std::unique_lock guard(lock);
    // Connecting and the header: the connect and the first bytes each have the time-out.
    ok = changed.wait_for(guard, std::chrono::milliseconds(timeoutMs) * 2 + std::chrono::seconds(1), [&] { return opened; });
    result = openResult;
  }
  if (!ok || qvl::media::Failed(result)) {
    closeReader();
    // A status that did arrive passes on its own error; kTimeout means that none came in time.
    return ok ? result : kTimeout;
  }
  const auto header = reader->Header();
  const auto snapshot = header ? header->Snapshot() : qvl::asf::AsfHeader{};
  for (const auto& object : snapshot.profileObjects) {
    if (object.id != qvl::asf::ids::kStreamProperties) continue;
    std::uint16_t number = 0;
    MediaType type;
    // Streams that are neither audio nor video, malformed ones and repeated stream numbers are
    // skipped, so one of them does not spoil the rest. A number must lead to a single pin, since
    // pinFor searches by it.
    if (!StreamMediaType(object.body, number, type) || pinFor(number) != nullptr) continue;
    const bool video = type.major == MajorType::Video;
    auto pin = std::make_unique<SplitterOutputPin>(*this, (video ? "Raw Video " : "Raw Audio ") + std::to_string(number),
                                                   number, std::vector<MediaType>{type});
    // The raw pointer is noted before ownership moves to the filter; outputs does not own the
    // pins.
    outputs.push_back(pin.get());
    AdoptPin(std::move(pin));
    reader->SetReceiveStreamSamples(number, true);
  }
  if (outputs.empty()) {
    closeReader();
    return kFail;
  }
  return kOk;
}

SplitterOutputPin* WMASFReaderFilter::pinFor(std::uint16_t stream) const {
  for (auto* out : outputs) {
    if (out->Id() == stream) return out;
  }
  return nullptr;
}

std::vector<MediaType> WMASFReaderFilter::PinMediaTypes(const Pin& pin) const {
  for (auto* out : outputs) {
    if (out == &pin) return out->OfferedTypes();
  }
  return {};
}

HResult WMASFReaderFilter::CheckMediaType(const Pin& pin, const MediaType& type) const {
  for (auto* out : outputs) {
    if (out != &pin) continue;
    // Load gives each pin exactly one type, so front is valid. Only the major type and subtype are
    // compared; a different sample rate or picture size is not rejected here.
    const MediaType& offered = out->OfferedTypes().front();
    return offered.major == type.major && offered.sub == type.sub ? kOk : kInvalidMediaType;
  }
  return kInvalidMediaType;
}

AllocatorProperties WMASFReaderFilter::AllocatorRequirements(const OutputPin& pin) const {
  (void)pin;
  return AllocatorProperties{16, 64 * 1024, 1, 0};
}

HResult WMASFReaderFilter::OnPause(FilterState from) {
  // Pausing from the running state changes nothing; the setup belongs to the step out of the
  // stopped state.
  if (from != FilterState::Stopped || !reader) return kOk;
  for (auto* out : outputs) {
    if (!out->IsConnected()) continue;
    out->StartDelivery();
    auto segment = std::make_unique<Packet>();
    segment->kind = Packet::Kind::NewSegment;
    segment->start = 0;
    segment->stop = INT64_MAX;
    out->QueuePacket(std::move(segment), {});
  }
  // The reader starts after the segment packets are queued, so a segment precedes the first sample
  // on each connected pin. The started flag keeps a later pause from starting the reader again.
  std::lock_guard guard(lock);
  if (!started) {
    started = true;
    reader->Start(0, 0, 1.0f);
  }
  return kOk;
}

// The order matters: a callback waiting on a full queue holds the callback lock, and the stopping
// flag is what lets it give up. Detaching first could leave this thread waiting for that callback.
HResult WMASFReaderFilter::OnStop() {
  // A network stream does not resume: the reader ends here, as a stopped broadcast does.
  stopping = true;
  // The reader's thread may be inside a call to this filter (a sample, or an event it raises into
  // the graph); cutting the link waits for that call, and none comes after it: a stopped filter
  // tells the graph nothing, and the graph may go.
  if (callback) callback->detach();
  if (reader) reader->Stop();
  for (auto* out : outputs) out->StopDelivery();
  return kOk;
}

void WMASFReaderFilter::onStatus(int status, HResult hr) {
  switch (status) {
    case qvl::asf::kStatusOpened: {
      std::lock_guard guard(lock);
      opened = true;
      openResult = hr;
      changed.notify_all();
      break;
    }
    case qvl::asf::kStatusBufferingStart:
      NotifyEvent(event::kBufferingData, 1, 0);
      break;
    case qvl::asf::kStatusBufferingStop:
      NotifyEvent(event::kBufferingData, 0, 0);
      break;
    case qvl::asf::kStatusEof:
      // The end goes through the same queues as the samples, so it reaches a pin behind the data
      // already queued there.
      for (auto* out : outputs) {
        if (!out->IsConnected()) continue;
        auto end = std::make_unique<Packet>();
        end->kind = Packet::Kind::EndOfStream;
        out->QueuePacket(std::move(end), [this] { return stopping.load(); });
      }
      break;
    case qvl::asf::kStatusError:
      // An error raised while the filter is being shut down is not reported as a playback failure.
      if (!stopping.load()) NotifyEvent(event::kErrorAbort, hr, 0);
      break;
    default:
      break;
  }
}

void WMASFReaderFilter::onSample(std::uint16_t stream, std::uint64_t time, std::uint32_t flags,
                                 const qvl::asf::Sample& sample) {
  // The count before the addition is 0 for the first sample alone, which marks the start of the
  // bandwidth measurement. Samples dropped further down are counted too, because they were
  // received.
  if (packets.fetch_add(1) == 0) {
    std::lock_guard guard(lock);
    firstData = std::chrono::steady_clock::now();
  }
  bytes += static_cast<std::int64_t>(sample.data.size());
  SplitterOutputPin* out = pinFor(stream);
  if (out == nullptr || !out->IsConnected() || stopping.load()) return;
  // The first sample accepted from any stream sets one base for all of them, which keeps audio and
  // video in step. With a base of 5000, a sample at 5400 starts at 400 and one at 4900 is held at
  // 0.
  if (!haveBase.exchange(true)) base = time;
  auto packet = std::make_unique<Packet>();
  packet->trackId = stream;
  packet->start = time > base ? static_cast<RefTime>(time - base) : 0;
  // No duration reaches this point, so the stop time only keeps the interval from being empty.
  packet->stop = packet->start + 1;
  packet->syncPoint = (flags & qvl::asf::kCleanPoint) != 0;
  packet->discontinuity = (flags & qvl::asf::kDiscontinuity) != 0;
  packet->data.assign(sample.data.begin(), sample.data.end());
  // A full queue holds the reader back: the sender then waits instead of memory growing.
  out->QueuePacket(std::move(packet), [this] { return stopping.load(); });
}

HResult WMASFReaderFilter::GetBufferProgress(std::uint32_t& percent, std::uint64_t& bufferingTime) const {
  if (!reader) return kUnexpected;
  return reader->GetBufferProgress(percent, bufferingTime);
}

HResult WMASFReaderFilter::GetStatistics(Statistics& statistics) const {
  if (!reader) return kUnexpected;
  statistics.packetsReceived = packets.load();
  std::chrono::steady_clock::time_point first;
  {
    std::lock_guard guard(lock);
    first = firstData;
  }
  const double seconds = statistics.packetsReceived > 0
                             ? std::chrono::duration<double>(std::chrono::steady_clock::now() - first).count()
                             : 0.0;
  // An average since the first sample, not a recent rate: 250000 bytes in 2 seconds give 1000000
  // bit/s. The first 50 ms report 0, as so short a span would give a wild figure.
  statistics.bandwidth = seconds > 0.05 ? static_cast<std::int32_t>(static_cast<double>(bytes.load()) * 8.0 / seconds) : 0;
  return kOk;
}

HResult WMASFReaderFilter::StopBuffering() {
  if (!reader) return kUnexpected;
  return reader->StopBuffering();
}

// The arguments have no effect; the result only tells whether a reader exists.
HResult WMASFReaderFilter::Preroll(std::uint64_t start, std::uint64_t duration, float rate) {
  (void)start;
  (void)duration;
  (void)rate;
  return reader ? kOk : kUnexpected;
}

}  // namespace dsp
