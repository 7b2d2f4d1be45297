#include "player/engine/FLVSplitterFilter.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <thread>

#include "platform/media/EventCodes.h"
#include "platform/media/FilterGraph.h"
#include "player/engine/FLVScriptData.h"
#include "player/engine/MediaTimer.h"

using qvl::media::HResult;
using qvl::media::MajorType;
using qvl::media::MediaType;
using qvl::media::Packet;
using qvl::media::PacketPtr;
using qvl::media::RefTime;
namespace subtype = qvl::media::subtype;

namespace {

constexpr int kHeaderBytes = 15;
constexpr std::int64_t kScanWindow = 262144;
constexpr int kMaxCreationTags = 100;
constexpr int kWaitRounds = 5000;
// The largest tag with the size field after it, and a header: a stretch of a stream this long
// holds the start of a tag.
constexpr std::int64_t kMaxTagSpan = 0xFFFFFF + 11 + 4 + 15;
constexpr std::uint32_t kKeyframeWaitMs = 10000;
constexpr std::int64_t kLoopLimitMs = 10000;
// A broken previous-size chain on a file cannot make the backward step run for ever.
constexpr int kMaxBackSteps = 1000000;

// What the output queues hold beyond the initial buffer.
constexpr RefTime kQueueTime = 4 * qvl::media::kUnitsPerSecond;
// A live stream that ran dry plays on once this much past the tag it ran dry at has come: a
// source that kept time till then was only a little late, and a short stop makes up for it ...
constexpr RefTime kShortCushion = 250 * qvl::media::kUnitsPerMs;
// ... one that fell behind more than that lately (slow, or held back) is waited for, as a player
// waiting for its cache, until a second's worth has come ...
constexpr RefTime kRefill = 1000 * qvl::media::kUnitsPerMs;
// ... and as much as the last time when it runs dry again within a while, a quarter more when
// within three times the cushion (a source at less than two thirds of its pace), up to this:
// what is waited for beyond a second's worth stays in hand unplayed once the source keeps time
// again, and a hold of the source is waited out whatever the cushion. A source that keeps time
// this long after a stop is judged afresh at the next.
constexpr RefTime kMostGrown = 1500 * qvl::media::kUnitsPerMs;
constexpr std::uint32_t kKeepTimeMs = 10000;
// How far back the source's pace is looked at.
constexpr std::uint32_t kPaceWindowMs = 2000;
// A source at a quarter of its pace is waited for no longer.
constexpr RefTime kSlowestPace = 4;
// The packet the stream plays on with reaches the renderers this much before they need it.
constexpr RefTime kResumeMargin = 40 * qvl::media::kUnitsPerMs;
// Tags looked at for what has come already: more than a second's worth of any stream.
constexpr int kMaxReachTags = 1000;
// Sound frames further apart than this are no frame's length (a gap in the sound).
constexpr RefTime kLongestSoundFrame = 200 * qvl::media::kUnitsPerMs;
// Pictures this far past the last sound are of a stream whose sound has stopped.
constexpr RefTime kSoundGone = qvl::media::kUnitsPerSecond;

constexpr std::uint32_t kAudio = 8;
constexpr std::uint32_t kVideo = 9;
constexpr std::uint32_t kScript = 18;

// Bits of a codec header already in memory; reads past its end give 0 and set overrun.
class BodyBits {
 public:
  BodyBits(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint32_t read(int bits) {
    std::uint32_t v = 0;
    for (int i = 0; i < bits; ++i) {
      if (bit_ >= size_ * 8) {
        overrun = true;
        v <<= 1;
        continue;
      }
      v = (v << 1) | ((data_[bit_ / 8] >> (7 - bit_ % 8)) & 1);
      ++bit_;
    }
    return v;
  }
  std::uint32_t ue() {
    int zeros = 0;
    while (read(1) == 0) {
      if (overrun || ++zeros > 31) {
        overrun = true;
        return 0;
      }
    }
    return zeros == 0 ? 0 : ((1u << zeros) - 1) + read(zeros);
  }
  std::int32_t se() {
    const std::uint32_t k = ue();
    return (k & 1) ? static_cast<std::int32_t>((k + 1) / 2) : -static_cast<std::int32_t>(k / 2);
  }
  void skip(int bits) { read(bits); }
  bool overrun = false;

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t bit_ = 0;
};

std::vector<std::uint8_t> Unescape(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> out;
  out.reserve(size);
  int zeros = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (zeros >= 2 && data[i] == 3) {
      zeros = 0;
      continue;
    }
    zeros = data[i] == 0 ? zeros + 1 : 0;
    out.push_back(data[i]);
  }
  return out;
}

struct SpsInfo {
  int profile = 0, level = 0, width = 0, height = 0;
};

bool ParseSps(const std::uint8_t* nal, std::size_t size, SpsInfo& info) {
  if (size < 4) return false;
  const auto rbsp = Unescape(nal + 1, size - 1);
  BodyBits b(rbsp.data(), rbsp.size());
  info.profile = static_cast<int>(b.read(8));
  b.skip(8);
  info.level = static_cast<int>(b.read(8));
  b.ue();
  std::uint32_t chroma = 1;  // 4:2:0 unless a high profile says otherwise
  bool separatePlanes = false;
  if (info.profile >= 100) {
    chroma = b.ue();
    if (chroma == 3) separatePlanes = b.read(1) != 0;
    b.ue();
    b.ue();
    b.skip(1);
    if (b.read(1)) {
      for (int i = 0; i < 8 && !b.overrun; ++i) {
        if (!b.read(1)) continue;
        const int count = i < 6 ? 16 : 64;
        int last = 8, next = 8;
        for (int j = 0; j < count && !b.overrun; ++j) {
          if (next != 0) {
            const std::int32_t delta = b.se();
            if (delta < -128 || delta > 127) return false;  // outside what the syntax allows
            next = (last + delta + 256) % 256;
          }
          last = next == 0 ? last : next;
          if (next == 0 && j == 0) break;
        }
      }
    }
  }
  b.ue();
  const std::uint32_t pocType = b.ue();
  if (pocType == 0) {
    b.ue();
  } else if (pocType == 1) {
    b.skip(1);
    b.se();
    b.se();
    const std::uint32_t cycle = b.ue();
    for (std::uint32_t i = 0; i < cycle && i < 256 && !b.overrun; ++i) b.se();
  }
  b.ue();
  b.skip(1);
  const std::uint32_t widthMbs = b.ue() + 1;
  const std::uint32_t heightUnits = b.ue() + 1;
  const std::uint32_t frameMbsOnly = b.read(1);
  if (!frameMbsOnly) b.skip(1);
  b.skip(1);
  std::uint32_t left = 0, right = 0, top = 0, bottom = 0;
  if (b.read(1)) {
    left = b.ue();
    right = b.ue();
    top = b.ue();
    bottom = b.ue();
  }
  if (b.overrun || chroma > 3 || widthMbs > 1024 || heightUnits > 1024) return false;
  // The crop offsets count in chroma samples (frame pairs of them when fields are coded); a crop
  // that leaves no picture is outside what the syntax allows.
  const bool monochrome = chroma == 0 || separatePlanes;
  const std::uint64_t unitX = monochrome || chroma == 3 ? 1 : 2;
  const std::uint64_t unitY = (monochrome || chroma != 1 ? 1 : 2) * (2 - frameMbsOnly);
  const std::uint64_t codedWidth = std::uint64_t{widthMbs} * 16;
  const std::uint64_t codedHeight = std::uint64_t{heightUnits} * 16 * (2 - frameMbsOnly);
  const std::uint64_t cropWidth = unitX * (std::uint64_t{left} + right);
  const std::uint64_t cropHeight = unitY * (std::uint64_t{top} + bottom);
  if (cropWidth >= codedWidth || cropHeight >= codedHeight) return false;
  info.width = static_cast<int>(codedWidth - cropWidth);
  info.height = static_cast<int>(codedHeight - cropHeight);
  return true;
}

MediaType AudioBase(std::uint8_t flags, std::uint32_t sub, std::uint16_t tag) {
  MediaType t;
  t.major = MajorType::Audio;
  t.sub = sub;
  t.format = qvl::media::FormatType::WaveFormatEx;
  t.audio.formatTag = tag;
  t.audio.sampleRate = (1u << ((flags >> 2) & 3)) * 44100 / 8;
  t.audio.bitsPerSample = static_cast<std::uint16_t>((((flags >> 1) & 1) + 1) * 8);
  t.audio.channels = static_cast<std::uint16_t>((flags & 1) + 1);
  return t;
}

}  // namespace

CFLVSplitterFilter::CFLVSplitterFilter(utl::SyncLog* log)
    : BaseSplitterFilter("CFLVSplitterFilter"), logger(log, utl::kLogFilter) {}

CFLVSplitterFilter::~CFLVSplitterFilter() { ShutDown(); }

HResult CFLVSplitterFilter::getEncoder(std::string* encoder) {
  if (encoder == nullptr) return qvl::media::kPointer;
  std::lock_guard guard(metadataLock);
  *encoder = metadata_.encoder;
  return qvl::media::kOk;
}

HResult CFLVSplitterFilter::getDataRate(int* rate) {
  if (rate == nullptr) return qvl::media::kPointer;
  std::lock_guard guard(metadataLock);
  *rate = metadata_.videoDataRate + metadata_.audioDataRate;
  return qvl::media::kOk;
}

HResult CFLVSplitterFilter::getFrameRate(int* rate) {
  if (rate == nullptr) return qvl::media::kPointer;
  std::lock_guard guard(metadataLock);
  *rate = metadata_.frameRate;
  return qvl::media::kOk;
}

HResult CFLVSplitterFilter::getCurrentTime(std::int64_t* time) {
  if (time == nullptr) return qvl::media::kPointer;
  const std::int64_t value = currentTime.load();
  if (value == kUnset) return qvl::media::kFail;
  *time = value;
  return qvl::media::kOk;
}

HResult CFLVSplitterFilter::getTimeOffset(std::int64_t* offset) {
  if (offset == nullptr) return qvl::media::kPointer;
  const std::int64_t value = timeOffset.load();
  if (value == kUnset) return qvl::media::kFail;
  *offset = value;
  return qvl::media::kOk;
}

HResult CFLVSplitterFilter::setSettings(const FLVSplitterSettings& value) {
  std::lock_guard guard(settingsLock);
  settings = value;
  return qvl::media::kOk;
}

HResult CFLVSplitterFilter::getSettings(FLVSplitterSettings* value) {
  if (value == nullptr) return qvl::media::kPointer;
  std::lock_guard guard(settingsLock);
  *value = settings;
  return qvl::media::kOk;
}

dsp::FLVMetadata CFLVSplitterFilter::metadata() const {
  std::lock_guard guard(metadataLock);
  return metadata_;
}

void CFLVSplitterFilter::setTickSource(std::function<std::uint32_t()> tick) { tickSource = std::move(tick); }

void CFLVSplitterFilter::setTagObserver(std::function<void(std::uint32_t, std::uint8_t)> observer) {
  tagObserver = std::move(observer);
}

void CFLVSplitterFilter::setPollWait(std::function<void()> wait) { pollWait = std::move(wait); }

std::uint32_t CFLVSplitterFilter::now() const { return tickSource ? tickSource() : utl::TimeGetTime(); }

HResult CFLVSplitterFilter::OnRun(RefTime start) {
  // Stream time 0 plays a little after the run (the graph's start delay, a sound device's latency).
  RefTime ahead = 0;
  if (const std::shared_ptr<qvl::media::ReferenceClock> clock = SyncSource())
    ahead = std::max<RefTime>(start - clock->Now(), 0);
  const std::uint32_t aheadMs = static_cast<std::uint32_t>(ahead / qvl::media::kUnitsPerMs);
  runTick = static_cast<std::int64_t>(static_cast<std::uint32_t>(now() + aheadMs));
  // A resume starts where the pause left the line, in the past: it tells nothing of how early
  // the renderers need their samples, which the run from the stop found.
  if (!leadFound.exchange(true)) runLead = static_cast<RefTime>(aheadMs) * qvl::media::kUnitsPerMs;
  return BaseSplitterFilter::OnRun(start);
}

HResult CFLVSplitterFilter::OnStop() {
  runTick = -1;
  runLead = 0;
  leadFound = false;
  return BaseSplitterFilter::OnStop();
}

bool CFLVSplitterFilter::abort(int reason) {
  // A stop or seek that cut a wait short is the loop check's end, not a broken stream.
  if (CheckRequest()) reason = kAbortLoopCheck;
  if (file && file->IsStreaming()) {
    NotifyEvent(qvl::media::event::kUserAbort, qvl::media::kAbort, reason);
  }
  return false;
}

bool CFLVSplitterFilter::waitForData(std::int64_t bytes) {
  if (!file->IsStreaming()) return file->GetRemaining() >= bytes;
  return bytes <= 0 || waitForLength(file->GetPos() + bytes);
}

bool CFLVSplitterFilter::waitForLength(std::int64_t length) {
  if (file->GetLength() >= length) return true;
  for (int round = 0; round < kWaitRounds; ++round) {
    if (file->GetLength(true) >= length) return true;
    if (file->HasEnded() || CheckRequest()) return false;
    if (pollWait) {
      pollWait();
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  return file->GetLength(true) >= length;
}

bool CFLVSplitterFilter::readTag(Tag& tag, bool& complete) {
  complete = false;
  if (file->GetRemaining() < kHeaderBytes) return false;
  std::uint8_t h[kHeaderBytes];
  if (file->ByteRead(h, kHeaderBytes) != qvl::media::kOk) return false;
  tag.previousTagSize = (std::uint32_t{h[0]} << 24) | (std::uint32_t{h[1]} << 16) | (std::uint32_t{h[2]} << 8) | h[3];
  tag.type = h[4];
  tag.dataSize = (std::uint32_t{h[5]} << 16) | (std::uint32_t{h[6]} << 8) | h[7];
  tag.timeStamp = (std::uint32_t{h[11]} << 24) | (std::uint32_t{h[8]} << 16) | (std::uint32_t{h[9]} << 8) | h[10];
  tag.streamId = (std::uint32_t{h[12]} << 16) | (std::uint32_t{h[13]} << 8) | h[14];
  complete = file->GetRemaining(file->IsStreaming()) >= tag.dataSize;
  return true;
}

void CFLVSplitterFilter::logTag(const std::wstring& title, const Tag& tag, std::uint32_t expectedSize) {
  logger.PrintDetail(title, L"Position:%lld\r\nTagSize:%u\r\nPreviousTagSize:%u\r\nTagType:%u\r\nDataSize:%u\r\nTimeStamp:%u\r\nStreamID:%u",
                     static_cast<long long>(file->GetPos()), expectedSize, tag.previousTagSize,
                     static_cast<unsigned>(tag.type), tag.dataSize, tag.timeStamp, tag.streamId);
}

bool CFLVSplitterFilter::readTagChecked(std::uint32_t& expectedSize, bool& resynchronised, Tag& tag) {
  if (!waitForData(kHeaderBytes)) return abort(kAbortHeader);
  bool complete = false;
  if (!readTag(tag, complete)) return abort(kAbortHeader);
  const wchar_t* broken = nullptr;
  if (!ignorePrevTagSize && expectedSize != 0 && expectedSize != tag.previousTagSize) {
    broken = L"不正タグ (PreviousTagSize != TagSize)";
  } else if (tag.type != kAudio && tag.type != kVideo && tag.type != kScript) {
    // No tag of a stream has another type: a header made of other bytes (a relay that joined
    // the stream inside a tag) is not taken for one, whatever body it claims.
    broken = L"不正タグ (TagType)";
  } else if (!complete && tag.streamId != 0) {
    broken = L"不正タグ (StreamID != 0)";
  } else if (!complete && !waitForData(tag.dataSize)) {
    return abort(kAbortBody);
  } else if (!sizeFollows(tag)) {
    broken = L"不正タグ (PreviousTagSize != TagSize)";
  } else {
    expectedSize = tag.dataSize + 11;
    return true;
  }
  logTag(broken, tag, expectedSize);
  resynchronised = true;
  const bool ok = resync(expectedSize, tag);
  if (ok) {
    bool again = false;
    readTag(tag, again);
  }
  return ok;
}

bool CFLVSplitterFilter::sizeFollows(const Tag& tag) {
  // A live stream's tag is taken once the size field after it agrees: a header made of other
  // bytes (a relay that joined inside a tag) is then found out before its body goes out, not
  // after it swallowed the tags it claims. A file, or a stream whose sizes are not kept, is
  // taken as it is; so is a tag whose size field does not come.
  if (!file->IsStreaming() || ignorePrevTagSize) return true;
  const std::int64_t body = file->GetPos();
  file->KeepFrom(body);
  std::uint8_t size[4] = {};
  bool follows = true;
  if (waitForData(std::int64_t{tag.dataSize} + 4)) {
    file->Seek(body + tag.dataSize);
    if (file->ByteRead(size, 4) == qvl::media::kOk) {
      follows = ((std::uint32_t{size[0]} << 24) | (std::uint32_t{size[1]} << 16) | (std::uint32_t{size[2]} << 8) | size[3]) ==
                tag.dataSize + 11;
    }
  }
  file->KeepFrom(-1);
  file->Seek(body);
  return follows;
}

RefTime CFLVSplitterFilter::arrivedPast(std::int64_t from, std::uint32_t stamp, RefTime enough) {
  // The whole tags that have come from `from` on, up to the first not yet there.
  const std::int64_t back = file->GetPos();
  file->KeepFrom(back);
  RefTime reach = 0;
  std::int64_t at = from;
  for (int count = 0; reach < enough && count < kMaxReachTags; ++count) {
    file->Seek(at);
    Tag tag;
    bool complete = false;
    if (!readTag(tag, complete) || !complete) break;
    if ((tag.type == kAudio || tag.type == kVideo) && tag.timeStamp > stamp)
      reach = std::max(reach, static_cast<RefTime>(tag.timeStamp - stamp) * 10000);
    at = file->GetPos() + tag.dataSize;
  }
  file->KeepFrom(-1);
  file->Seek(back);
  return reach;
}

void CFLVSplitterFilter::waitForCushion(std::int64_t from, std::uint32_t stamp, RefTime cushion) {
  const std::uint32_t begun = now();
  std::int64_t length = -1;
  int idle = 0;
  for (;;) {
    // Looked at again only once more has come.
    const std::int64_t arrived = file->GetLength(true);
    if (arrived != length) {
      length = arrived;
      idle = 0;
      if (arrivedPast(from, stamp, cushion) >= cushion) return;
    } else if (++idle > kWaitRounds) {
      return;  // nothing comes: the loop check finds out why
    }
    if (file->HasEnded() || CheckRequest()) return;
    if (static_cast<RefTime>(now() - begun) * 10000 > cushion * kSlowestPace) return;
    if (pollWait) {
      pollWait();
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
}

bool CFLVSplitterFilter::resync(std::uint32_t& expectedSize, const Tag& broken) {
  // From the byte after the broken tag's type: a tag that begins inside the broken header (a
  // relay joined the stream just before it) is found too.
  if (!syncTo(file->GetPos() - kHeaderBytes + 5)) {
    // A stop or seek that cut the scan's wait short found nothing wrong with the stream.
    if (!CheckRequest()) logTag(L"再同期失敗 (Sync Error)", broken, expectedSize);
    return abort(kAbortSync);
  }
  const std::int64_t at = file->GetPos();
  if (!waitForData(kHeaderBytes)) return abort(kAbortHeader);
  Tag tag;
  bool complete = false;
  if (!readTag(tag, complete)) return abort(kAbortHeader);
  if (!complete) {
    if (tag.streamId != 0) {
      logTag(L"不正タグ (StreamID != 0)", tag, expectedSize);
      return abort(kAbortStreamId);
    }
    if (!waitForData(tag.dataSize)) return abort(kAbortBody);
  }
  logger.PrintDetail(L"再同期 (Sync)", L"Position:%lld\r\nPreviousTagSize:%u\r\nTagType:%u\r\nDataSize:%u\r\nTimeStamp:%u\r\nStreamID:%u",
                     static_cast<long long>(file->GetPos()), tag.previousTagSize, static_cast<unsigned>(tag.type),
                     tag.dataSize, tag.timeStamp, tag.streamId);
  expectedSize = tag.dataSize + 11;
  // The caller reads this header again as the tag it goes on with.
  file->Seek(at);
  return true;
}

CFLVSplitterFilter::Candidate CFLVSplitterFilter::checkCandidate(std::int64_t tagPos, bool live) {
  const Candidate unknown = live ? Candidate::Wait : Candidate::Reject;
  if (tagPos < 0) return Candidate::Reject;
  file->Seek(tagPos);
  if (file->GetRemaining() <= 14) return unknown;
  Tag tag;
  bool complete = false;
  if (!readTag(tag, complete)) return Candidate::Reject;
  // A body still to come is waited for only when its stream id is right, as a real tag's is;
  // a false candidate's random size could hold the scan for megabytes.
  if (!complete) return live && tag.streamId == 0 ? Candidate::Wait : Candidate::Reject;
  const std::int64_t bodyEnd = file->GetPos() + tag.dataSize;
  const std::int64_t length = file->GetLength(file->IsStreaming());
  // Only an input that has ended has a last tag: a live one's next header is still to come.
  if (!live && bodyEnd + 4 == length) return Candidate::Accept;
  if (length - bodyEnd < 19) return unknown;
  file->Seek(bodyEnd);
  Tag next;
  bool nextComplete = false;
  if (!readTag(next, nextComplete)) return Candidate::Reject;
  const bool follows = (next.type == kAudio || next.type == kVideo || next.type == kScript) &&
                       (next.previousTagSize == tag.dataSize + 11 ||
                        (ignorePrevTagSize && next.timeStamp >= tag.timeStamp && next.timeStamp < tag.timeStamp + 1001));
  if (!follows) return Candidate::Reject;
  return nextComplete ? Candidate::Accept : unknown;
}

bool CFLVSplitterFilter::syncTo(std::int64_t position) {
  const bool streaming = file->IsStreaming();
  file->Seek(position);
  if (!waitForData(kHeaderBytes)) return false;
  // A live stream is scanned as it arrives: a candidate whose bytes are still to come waits
  // while the scan goes on, and the first one whose next tag follows it is taken. Every byte
  // from the earliest candidate still open stays in the read cache, as the download gives each
  // byte once.
  std::deque<std::int64_t> waiting;
  std::int64_t at = position;
  auto done = [&](std::int64_t found) {
    file->KeepFrom(-1);
    if (found < 0) return false;
    file->Seek(found);
    return true;
  };
  for (;;) {
    const bool live = streaming && !file->HasEnded();
    file->KeepFrom(std::max<std::int64_t>(waiting.empty() ? at - 4 : waiting.front(), 0));
    for (auto it = waiting.begin(); it != waiting.end();) {
      const Candidate c = checkCandidate(*it, live);
      if (c == Candidate::Accept) return done(*it);
      it = c == Candidate::Reject ? waiting.erase(it) : it + 1;
    }
    const std::int64_t length = file->GetLength(streaming);
    while (at + kHeaderBytes <= length) {
      // Any stretch of a stream longer than the largest tag holds the start of one.
      if (streaming && at - position > kMaxTagSpan) return done(-1);
      file->KeepFrom(std::max<std::int64_t>(waiting.empty() ? at - 4 : waiting.front(), 0));
      file->Seek(at);
      std::uint8_t byte = 0;
      if (file->ByteRead(&byte, 1) != qvl::media::kOk) return done(-1);
      if (byte == kAudio || byte == kVideo) {
        const Candidate c = checkCandidate(at - 4, live);
        if (c == Candidate::Accept) return done(at - 4);
        if (c == Candidate::Wait) waiting.push_back(at - 4);
      }
      ++at;
    }
    if (!live) return done(-1);
    // The next round decides with the bytes that came, or, once the download has ended, with
    // what it left.
    if (!waitForLength(length + 1) && !(file->HasEnded() && !CheckRequest())) return done(-1);
  }
}

bool CFLVSplitterFilter::createAudioType(const std::vector<std::uint8_t>& body, MediaType& type, bool& done) {
  const std::uint8_t flags = body[0];
  const int format = flags >> 4;
  switch (format) {
    case 0: {
      type = AudioBase(flags, subtype::kPcm, 1);
      type.audio.blockAlign = static_cast<std::uint16_t>(type.audio.channels * type.audio.bitsPerSample / 8);
      type.audio.avgBytesPerSec = type.audio.sampleRate * type.audio.blockAlign;
      type.fixedSizeSamples = true;
      type.sampleSize = type.audio.blockAlign;
      done = true;
      return true;
    }
    case 1:
      type = AudioBase(flags, subtype::kAswf, 0);
      done = true;
      return true;
    case 2: {
      type = AudioBase(flags, subtype::kMp3, 0x55);
      // The first frame's header says more than the tag's flags.
      MediaType parsed;
      const std::int64_t back = file->GetPos();
      file->Seek(back - static_cast<std::int64_t>(body.size()) + 1);
      if (file->ReadMpegAudioType(static_cast<std::int64_t>(body.size()) - 1, parsed)) type = parsed;
      file->Seek(back);
      done = true;
      return true;
    }
    case 5:
      type = AudioBase(flags, subtype::kNell, 0);
      type.audio.sampleRate = 8000;
      done = true;
      return true;
    case 6:
      type = AudioBase(flags, subtype::kNell, 0);
      done = true;
      return true;
    case 10: {
      if (body.size() < 2 || body[1] != 0) return false;  // keep looking for the sequence header
      done = true;
      if (body.size() < 4) return false;
      BodyBits b(body.data() + 2, body.size() - 2);
      b.skip(5);
      const std::uint32_t index = b.read(4);
      const std::uint32_t config = b.read(4);
      if (index > 12 || config > 7) return false;
      static const std::uint32_t kRates[13] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                               22050, 16000, 12000, 11025, 8000,  7350};
      static const std::uint16_t kChannels[8] = {0, 1, 2, 3, 4, 5, 6, 8};
      type = AudioBase(flags, subtype::kAacRaw, 0xFF);
      type.audio.bitsPerSample = 16;
      type.audio.sampleRate = kRates[index];
      type.audio.channels = kChannels[config];
      type.extra.assign(body.begin() + 2, body.end());
      return true;
    }
    default:
      done = true;
      return false;
  }
}

bool CFLVSplitterFilter::createVideoType(const std::vector<std::uint8_t>& body, MediaType& type, bool& done) {
  const int frameType = body[0] >> 4;
  const int codec = body[0] & 0x0F;
  if (frameType != 1) return false;
  type = MediaType{};
  type.major = MajorType::Video;
  switch (codec) {
    case 2: {
      done = true;
      BodyBits b(body.data() + 1, body.size() - 1);
      if (b.read(17) != 1) return false;
      b.skip(13);
      int w = 0, h = 0;
      switch (b.read(3)) {
        case 0: w = static_cast<int>(b.read(8)); h = static_cast<int>(b.read(8)); break;
        case 1: w = static_cast<int>(b.read(16)); h = static_cast<int>(b.read(16)); break;
        case 2: w = 352; h = 288; break;
        case 3: w = 176; h = 144; break;
        case 4: w = 128; h = 96; break;
        case 5: w = 320; h = 240; break;
        case 6: w = 160; h = 120; break;
        default: break;
      }
      if (b.overrun || w == 0 || h == 0) return false;
      type.sub = subtype::kFlv1;
      type.format = qvl::media::FormatType::VideoInfo;
      type.video.width = w;
      type.video.height = h;
      type.video.compression = subtype::kFlv1;
      return true;
    }
    case 4:
    case 5: {
      BodyBits b(body.data() + 1, body.size() - 1);
      const int hAdjust = static_cast<int>(b.read(4));
      const int vAdjust = static_cast<int>(b.read(4));
      if (codec == 5) b.skip(24);
      if (b.read(1) != 0) return false;  // not a key frame
      b.skip(6);
      const std::uint32_t separated = b.read(1);
      b.skip(5);
      const std::uint32_t version2 = b.read(2);
      b.skip(1);
      if (separated || version2 == 0) b.skip(16);
      const int rows = static_cast<int>(b.read(8));
      const int cols = static_cast<int>(b.read(8));
      const int dispRows = static_cast<int>(b.read(8));
      const int dispCols = static_cast<int>(b.read(8));
      if (b.overrun || rows == 0 || cols == 0) return false;
      done = true;
      const int w = cols * 16, h = rows * 16;
      type.sub = subtype::kFlv4;
      type.video.width = w;
      type.video.height = h;
      type.video.compression = subtype::kFlv4;
      type.video.source = {0, 0, w - hAdjust, h - vAdjust};
      type.video.target = type.video.source;
      if ((dispCols != 0 && dispCols != cols) || (dispRows != 0 && dispRows != rows)) {
        type.format = qvl::media::FormatType::VideoInfo2;
        type.video.aspectX = dispCols * 16;
        type.video.aspectY = dispRows * 16;
      } else {
        type.format = qvl::media::FormatType::VideoInfo;
      }
      return true;
    }
    case 7: {
      if (body.size() < 5 || body[1] != 0) return false;
      done = true;
      const std::uint8_t* record = body.data() + 5;
      const std::size_t size = body.size() - 5;
      if (size < 7) return false;
      type.sub = subtype::kAvc1;
      type.format = qvl::media::FormatType::Mpeg2Video;
      type.video.compression = subtype::kAvc1;
      type.video.bitCount = 24;
      type.video.flags = (record[4] & 3u) + 1;
      type.video.profile = record[1];
      type.video.level = record[3];
      // The parameter sets with their 2-byte lengths, as far as they lie inside the record and
      // inside a format block of the tag's size plus 127 bytes.
      const std::size_t limit = static_cast<std::size_t>(body.size()) + 127;
      std::size_t at = 5;
      bool first = true;
      for (int list = 0; list < 2; ++list) {
        if (at >= size) break;
        const int count = list == 0 ? (record[at] & 0x1F) : record[at];
        ++at;
        for (int i = 0; i < count; ++i) {
          if (at + 2 > size) break;
          const std::size_t length = (static_cast<std::size_t>(record[at]) << 8) | record[at + 1];
          if (at + 2 + length > size || type.extra.size() + 2 + length > limit) {
            at = size;
            break;
          }
          if (list == 0 && first) {
            SpsInfo sps;
            if (ParseSps(record + at + 2, length, sps)) {
              type.video.width = sps.width;
              type.video.height = sps.height;
              type.video.aspectX = sps.width;
              type.video.aspectY = sps.height;
              type.video.profile = static_cast<std::uint32_t>(sps.profile);
              type.video.level = static_cast<std::uint32_t>(sps.level);
            }
            first = false;
          }
          type.extra.insert(type.extra.end(), record + at, record + at + 2 + length);
          at += 2 + length;
        }
      }
      return true;
    }
    default:
      return false;
  }
}

HResult CFLVSplitterFilter::CreateOutputs(std::shared_ptr<qvl::media::AsyncReader> reader) {
  if (!reader) return qvl::media::kPointer;
  HResult hr = qvl::media::kOk;
  auto fresh = std::make_unique<qvl::media::SplitterFile>(std::move(reader), hr);
  if (qvl::media::Failed(hr)) return hr;
  file = std::move(fresh);
  duration_ = 0;
  stopTime_ = 0;
  currentTime = kUnset;
  timeOffset = kUnset;

  std::uint8_t head[9];
  if (!waitForData(9) || file->ByteRead(head, 9) != qvl::media::kOk) return qvl::media::kFail;
  if (head[0] != 'F' || head[1] != 'L' || head[2] != 'V' || head[3] != 1) return qvl::media::kFail;
  dataOffset = (std::uint32_t{head[5]} << 24) | (std::uint32_t{head[6]} << 16) | (std::uint32_t{head[7]} << 8) | head[8];
  // The tags can only start after the file header.
  dataOffset = std::max<std::uint32_t>(dataOffset, 9);
  ignorePrevTagSize = false;
  file->Seek(dataOffset);

  std::optional<MediaType> audio, video;
  bool audioDone = false, videoDone = false;
  std::uint32_t lastSize = 0;
  for (int count = 0; count < kMaxCreationTags && (!audioDone || !videoDone); ++count) {
    Tag tag;
    bool complete = false;
    if (file->IsStreaming()) {
      if (!waitForData(kHeaderBytes) || !readTag(tag, complete)) break;
      if (!complete && !waitForData(tag.dataSize)) break;
    } else if (!readTag(tag, complete) || !complete) {
      break;
    }
    if (count > 0 && tag.previousTagSize != lastSize) ignorePrevTagSize = true;
    lastSize = tag.dataSize + 11;
    const std::int64_t next = file->GetPos() + tag.dataSize;
    if (tag.dataSize > 0 && ((tag.type == kAudio && !audioDone) || (tag.type == kVideo && !videoDone) || tag.type == kScript)) {
      std::vector<std::uint8_t> body(tag.dataSize);
      if (file->ByteRead(body.data(), tag.dataSize) != qvl::media::kOk) break;
      MediaType type;
      if (tag.type == kAudio) {
        if (createAudioType(body, type, audioDone)) {
          audio = type;
          audioDone = true;
        }
      } else if (tag.type == kVideo) {
        if (createVideoType(body, type, videoDone)) {
          video = type;
          videoDone = true;
        }
      } else {
        std::lock_guard guard(metadataLock);
        metadata_.clearForTag();
        dsp::parseOnMetaData(body, metadata_);
      }
    }
    file->Seek(next);
  }
  if (video) AddOutputPin({*video}, "Video", kVideo);
  if (audio) AddOutputPin({*audio}, "Audio", kAudio);
  if (file->IsRandomAccess()) scanDuration();
  return OutputPins().empty() ? qvl::media::kFail : qvl::media::kOk;
}

void CFLVSplitterFilter::scanDuration() {
  const std::int64_t length = file->GetLength();
  if (!syncTo(std::max<std::int64_t>(dataOffset, length - kScanWindow))) return;
  std::uint32_t largest = 0;
  for (;;) {
    Tag tag;
    bool complete = false;
    if (!readTag(tag, complete) || !complete) break;
    if (tag.type == kAudio || tag.type == kVideo) largest = std::max(largest, tag.timeStamp);
    file->Skip(tag.dataSize);
  }
  duration_ = static_cast<RefTime>(largest) * 10000;
  stopTime_ = duration_.load();
}

bool CFLVSplitterFilter::DemuxInit() { return file != nullptr; }

std::int64_t CFLVSplitterFilter::estimatePosition(RefTime time) {
  const std::int64_t length = file->GetLength(file->IsStreaming());
  const double ratio = static_cast<double>(time) / static_cast<double>(duration_.load());
  return static_cast<std::int64_t>(ratio * static_cast<double>(length - dataOffset)) + dataOffset;
}

void CFLVSplitterFilter::DemuxSeek(RefTime time) {
  if (!file) return;
  if (duration_.load() == 0 || time <= 0) {
    file->Seek(dataOffset);
    return;
  }
  if (ignorePrevTagSize) {
    scanSeek(time);
  } else {
    indexSeek(time);
  }
}

void CFLVSplitterFilter::indexSeek(RefTime time) {
  std::int64_t position = -1;
  {
    std::lock_guard guard(metadataLock);
    position = dsp::keyframeSeekPosition(metadata_.keyframes, time, dataOffset, file->GetLength(file->IsStreaming()));
  }
  if (position < 0) position = estimatePosition(time);
  if (!syncTo(position)) {
    file->Seek(dataOffset);
    return;
  }
  for (;;) {
    const std::int64_t at = file->GetPos();
    Tag tag;
    bool complete = false;
    if (!readTag(tag, complete) || !complete) {
      file->Seek(at);
      break;
    }
    if (static_cast<RefTime>(tag.timeStamp) * 10000 >= time) {
      file->Seek(at);
      break;
    }
    file->Skip(tag.dataSize);
  }
  bool needAudio = GetOutputPin(kAudio) != nullptr;
  bool needVideo = GetOutputPin(kVideo) != nullptr;
  for (int step = 0; step < kMaxBackSteps; ++step) {
    const std::int64_t at = file->GetPos();
    if (at < dataOffset) break;
    Tag tag;
    bool complete = false;
    if (!readTag(tag, complete) || !complete) break;
    if (static_cast<RefTime>(tag.timeStamp) * 10000 <= time) {
      if (tag.type == kAudio) needAudio = false;
      if (tag.type == kVideo && tag.dataSize > 0) {
        std::uint8_t first = 0;
        if (file->ByteRead(&first, 1) == qvl::media::kOk && (first >> 4) == 1) needVideo = false;
      }
    }
    const std::int64_t previous = at - static_cast<std::int64_t>(tag.previousTagSize) - 4;
    if (!needAudio && !needVideo) {
      file->Seek(std::max<std::int64_t>(previous, dataOffset));
      return;
    }
    file->Seek(previous);
  }
  file->Seek(dataOffset);
}

void CFLVSplitterFilter::scanSeek(RefTime time) {
  const bool haveVideo = GetOutputPin(kVideo) != nullptr;
  std::int64_t estimate = estimatePosition(time);
  for (std::int64_t window = kScanWindow;; window *= 2) {
    const std::int64_t from = std::max<std::int64_t>(dataOffset, estimate - window);
    if (syncTo(from)) {
      std::int64_t remembered = -1;
      for (;;) {
        const std::int64_t at = file->GetPos();
        Tag tag;
        bool complete = false;
        if (!readTag(tag, complete) || !complete) break;
        if (static_cast<RefTime>(tag.timeStamp) * 10000 >= time) break;
        if (haveVideo && tag.type == kVideo && tag.dataSize > 0) {
          std::uint8_t first = 0;
          if (file->ByteRead(&first, 1) == qvl::media::kOk && (first >> 4) == 1) remembered = at;
          file->Seek(at + kHeaderBytes);
        } else if (!haveVideo && tag.type == kAudio) {
          remembered = at;
        }
        file->Seek(at + kHeaderBytes + tag.dataSize);
      }
      if (remembered >= 0) {
        file->Seek(remembered);
        return;
      }
    }
    if (from <= static_cast<std::int64_t>(dataOffset)) break;
    estimate = from;
  }
  file->Seek(dataOffset);
}

void CFLVSplitterFilter::queueFigures(std::int64_t& audioDuration, int& audioCount, std::int64_t& videoDuration,
                                      int& videoCount) const {
  audioDuration = videoDuration = 0;
  audioCount = videoCount = 0;
  if (auto* pin = GetOutputPin(kAudio)) pin->Queue().Figures(audioDuration, audioCount);
  if (auto* pin = GetOutputPin(kVideo)) pin->Queue().Figures(videoDuration, videoCount);
}

namespace {

struct LiveState {
  RefTime baseTime = 0;
  std::uint32_t wallStart = 0;
  bool wallStarted = false;
  RefTime lastPacketTime = 0;
  RefTime elapsed = 0;
  std::int64_t lastAudio = 0;
  std::int64_t lastVideo = 0;
  bool keyframeWait = false;
  int keyframeCount = 0;
  std::uint32_t keyframeStart = 0;
  bool keyframeStarted = false;
  bool running = false;
  bool optimisePending = false;
  std::uint32_t correctionTick = 0;
  bool statusPublished = false;
  std::uint32_t statusTick = 0;
  bool logged = false;
  std::uint32_t logTick = 0;
  bool resynchronised = false;
  // The line the pictures are stamped on since the time line was last set: a dry buffer moves
  // the sound's line on, and the graph's presentation time line the pictures with it.
  bool videoLine = false;
  RefTime videoOffset = 0;
  // The sound handed on since then: where it ends (tag time), and a frame's length.
  bool soundHanded = false;
  RefTime soundEnd = 0;
  RefTime soundFrame = 0;
  RefTime lastSound = 0;
  // The packets timed lately (tick, timestamp) of the kind that runs dry: how the source kept pace.
  std::deque<std::pair<std::uint32_t, std::uint32_t>> paced;
  // The cushion the stream last played on with, and when.
  RefTime cushion = 0;
  bool refilled = false;
  std::uint32_t refillTick = 0;
};

bool DownstreamRunning(qvl::media::SplitterOutputPin* pin) {
  if (pin == nullptr) return true;
  qvl::media::Pin* peer = pin->ConnectedTo();
  if (peer == nullptr) return true;
  qvl::media::FilterState state = qvl::media::FilterState::Stopped;
  const HResult hr = peer->Owner().GetState(std::chrono::milliseconds(0), state);
  return hr == qvl::media::kOk && state == qvl::media::FilterState::Running;
}

}  // namespace

bool CFLVSplitterFilter::DemuxLoop() {
  if (!file) return false;
  const bool streaming = file->IsStreaming();
  FLVSplitterSettings s;
  {
    std::lock_guard guard(settingsLock);
    s = settings;
  }
  qvl::media::SplitterOutputPin* audioPin = GetOutputPin(kAudio);
  qvl::media::SplitterOutputPin* videoPin = GetOutputPin(kVideo);
  // Only a picture that is shown waits for its keyframe. Without a connected video output (a
  // radio channel, or video nothing decodes) the wait would drop the sound for its whole
  // time-out; the header's flags and onMetaData are not asked, as nodes set them loosely.
  const bool waitForKeyframe = s.keyframe && videoPin != nullptr && videoPin->ConnectedTo() != nullptr;
  LiveState live;
  live.keyframeWait = waitForKeyframe;
  const std::shared_ptr<qvl::media::PresentationTimeLine> timeLine =
      streaming && Graph() != nullptr ? Graph()->TimeLine() : nullptr;
  const bool pictures = videoPin != nullptr && videoPin->ConnectedTo() != nullptr;
  const bool sound = audioPin != nullptr && audioPin->ConnectedTo() != nullptr;
  if (timeLine) timeLine->Reset();
  // A radio channel: its sound may be held further ahead, as no picture keeps step with it.
  if (timeLine) timeLine->SetSoundAlone(sound && !pictures);
  live.optimisePending = s.optimize;
  const RefTime bufferUnits = static_cast<RefTime>(s.buffer) * 10000;
  // The outputs hold a few seconds beyond the initial buffer: a stream that comes faster than
  // it plays waits for room instead of piling up.
  SetQueueDuration(kQueueTime + (streaming ? std::max<RefTime>(bufferUnits, 0) : 0));

  auto logBufferState = [&] {
    std::int64_t ad = 0, vd = 0;
    int ac = 0, vc = 0;
    queueFigures(ad, ac, vd, vc);
    const long long b = (live.lastPacketTime - live.elapsed) / 10000;
    const std::wstring title = utl::Logger::Format(L"B:%lldms A:%lldms (%d) V:%lldms (%d)", b,
                                                   static_cast<long long>(ad / 10000), ac,
                                                   static_cast<long long>(vd / 10000), vc);
    logger.PrintDetail(title, L"Buffer:%lldms\r\nAudio:%lldms (Queue:%d)\r\nVideo:%lldms (Queue:%d)", b,
                       static_cast<long long>(ad / 10000), ac, static_cast<long long>(vd / 10000), vc);
  };
  auto publishStatus = [&](bool valid) {
    utl::SyncLog* log = logger.GetLog();
    if (log == nullptr) return;
    utl::BufferStatus status;
    if (valid) {
      status.valid = true;
      status.buffer = live.lastPacketTime - live.elapsed;
      queueFigures(status.audioDuration, status.audioPackets, status.videoDuration, status.videoPackets);
    }
    log->SetBufferStatus(status);
  };
  // The wall clock, once the graph plays; before stream time 0 plays, less than none.
  auto startWall = [&](std::uint32_t tick) {
    if (live.wallStarted || !live.running) return;
    live.wallStarted = true;
    const std::int64_t run = runTick.load();
    live.wallStart = run >= 0 ? static_cast<std::uint32_t>(run) : tick;
  };
  auto wallElapsed = [&](std::uint32_t tick) {
    return live.wallStarted ? static_cast<RefTime>(static_cast<std::int32_t>(tick - live.wallStart)) * 10000 : 0;
  };
  auto flushOutputs = [&] {
    DeliverBeginFlush();
    // The time line is set again from the next packet on.
    if (timeLine) timeLine->Reset();
    live.videoLine = live.soundHanded = false;
    DeliverEndFlush();
  };

  HResult result = qvl::media::kOk;
  std::uint32_t expectedSize = 0;
  for (;;) {
    // The loop check: a failed delivery, a pending command, or no more data ends it.
    const wchar_t* cause = nullptr;
    if (qvl::media::Failed(result)) {
      cause = L"Result";
    } else if (CheckRequest()) {
      cause = L"Request";
    } else if (!waitForData(kHeaderBytes)) {
      cause = CheckRequest() ? L"Request" : L"Data";
    }
    if (cause != nullptr) {
      if (streaming) {
        // No more sound comes: the pictures left are not held for it.
        if (timeLine) timeLine->SetSoundEnd(std::nullopt);
        // The data ended: what is queued is played before the stream ends.
        if (std::wstring(cause) == L"Data") PlayOut();
        logger.Print(L"DemuxLoop (%s)", std::wstring(cause));
        abort(kAbortLoopCheck);
      }
      break;
    }

    Tag tag;
    if (!readTagChecked(expectedSize, live.resynchronised, tag)) break;
    const std::int64_t bodyStart = file->GetPos();
    const std::int64_t next = bodyStart + tag.dataSize;
    if (tag.dataSize == 0 || (tag.type != kAudio && tag.type != kVideo)) {
      file->Seek(next);
      continue;
    }
    std::uint8_t flags = 0;
    if (file->ByteRead(&flags, 1) != qvl::media::kOk) break;
    std::uint32_t consumed = 1;
    std::int32_t composition = 0;
    bool keyframe = false;
    bool skip = false;
    if (tag.type == kVideo) {
      const int frameType = flags >> 4;
      const int codec = flags & 0x0F;
      keyframe = frameType == 1;
      if (frameType == 5) {
        skip = true;
      } else if (codec == 4 || codec == 5 || codec == 7) {
        const std::uint32_t extra = codec == 4 ? 1 : 4;
        std::uint8_t bytes[4] = {};
        if (consumed + extra > tag.dataSize || file->ByteRead(bytes, extra) != qvl::media::kOk) {
          skip = true;
        } else {
          consumed += extra;
          if (codec == 7) {
            if (bytes[0] != 1) skip = true;
            std::uint32_t cts = (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) | bytes[3];
            if (cts & 0x800000) cts |= 0xFF000000u;
            composition = static_cast<std::int32_t>(cts);
          }
        }
      }
    } else if ((flags >> 4) == 10) {
      std::uint8_t packetType = 0;
      if (consumed + 1 > tag.dataSize || file->ByteRead(&packetType, 1) != qvl::media::kOk || packetType != 1) {
        skip = true;
      } else {
        consumed += 1;
      }
    }
    if (skip || consumed >= tag.dataSize) {
      file->Seek(next);
      continue;
    }

    const std::uint32_t stamp = tag.timeStamp + static_cast<std::uint32_t>(composition);
    const RefTime t = static_cast<RefTime>(stamp) * 10000;
    RefTime start = t;

    if (streaming) {
      if (tagObserver) tagObserver(tag.timeStamp, tag.type);
      const std::uint32_t tick = now();
      if (tag.timeStamp != 0) {
        std::int64_t& last = tag.type == kAudio ? live.lastAudio : live.lastVideo;
        if (last == 0) last = tag.timeStamp;
        const std::int64_t difference = static_cast<std::int64_t>(tag.timeStamp) - last;
        const wchar_t* kind = tag.type == kAudio ? L"Audio" : L"Video";
        auto logJump = [&](const wchar_t* format) {
          logger.PrintDetail(utl::Logger::Format(format, std::wstring(kind), static_cast<long long>(difference)),
                             L"Position:%lld\r\nTimeStampDifference:%lld\r\nPreviousTagSize:%u\r\nTagType:%u\r\nDataSize:%u\r\nTimeStamp:%u\r\nStreamID:%u",
                             static_cast<long long>(bodyStart), static_cast<long long>(difference), tag.previousTagSize,
                             static_cast<unsigned>(tag.type), tag.dataSize, tag.timeStamp, tag.streamId);
        };
        if (difference < -kLoopLimitMs && !live.resynchronised && s.loop) {
          logJump(L"ループ (%s:%lldms)");
          abort(tag.type == kAudio ? kAbortAudioLoop : kAbortVideoLoop);
          break;
        }
        if (difference >= kLoopLimitMs) {
          logJump(L"スキップ (%s:%lldms)");
          abort(kAbortJump);
          break;
        }
        last = tag.timeStamp;
      }

      bool drop = false;
      bool timed = false;
      if (live.keyframeWait) {
        live.correctionTick = tick;
        if (live.keyframeStarted && tick - live.keyframeStart > kKeyframeWaitMs) {
          live.keyframeWait = false;
          logger.Print(L"キーフレーム (Timeout)");
        } else {
          if (!live.keyframeStarted) {
            live.keyframeStarted = true;
            live.keyframeStart = tick;
          }
          if (tag.type == kVideo) ++live.keyframeCount;
          if (tag.type == kVideo && keyframe) {
            live.keyframeWait = false;
            logger.Print(L"キーフレーム (Count:%d)", live.keyframeCount);
          } else {
            drop = true;
          }
        }
      }
      if (!drop && !live.running) {
        if (DownstreamRunning(audioPin) && DownstreamRunning(videoPin)) {
          live.running = true;
        } else {
          timed = true;
        }
      }
      if (!drop && !timed && live.optimisePending) {
        live.optimisePending = false;
        // The line starts again at this packet: it plays the initial buffer after the renderers
        // can present it, from where the graph's line stands now.
        startWall(tick);
        live.baseTime = t - std::max<RefTime>(wallElapsed(tick), 0) - runLead.load();
        currentTime = t;
        logBufferState();
        logger.Print(L"バッファ最適化 (Buffer:%lldms)", static_cast<long long>(s.buffer));
        flushOutputs();
        live.correctionTick = tick;
        if (waitForKeyframe) {
          live.keyframeWait = true;
          live.keyframeCount = 0;
          live.keyframeStarted = false;
          drop = true;
        }
      } else if (!drop && !timed && s.delay) {
        if (live.correctionTick == 0) live.correctionTick = tick;
        if (static_cast<std::int64_t>(tick - live.correctionTick) > s.interval) {
          live.correctionTick = tick;
          const RefTime delay = live.lastPacketTime - live.elapsed;
          if (delay > static_cast<RefTime>(s.limit) * 10000) {
            const RefTime fix = delay - bufferUnits;
            live.baseTime += fix;
            logBufferState();
            logger.Print(L"遅延補正 (Delay:%lldms Fix:%lldms)", static_cast<long long>(delay / 10000),
                         static_cast<long long>(fix / 10000));
            flushOutputs();
            live.correctionTick = tick;
            if (waitForKeyframe) {
              live.keyframeWait = true;
              live.keyframeCount = 0;
              live.keyframeStarted = false;
              drop = true;
            }
          }
        }
      }
      if (drop) {
        file->Seek(next);
        continue;
      }

      // The packet time line: the base tag time plays after the initial buffer.
      currentTime = t;
      if (live.baseTime == 0) live.baseTime = t;
      RefTime offset = live.baseTime - bufferUnits;
      if (!live.videoLine) {
        live.videoLine = true;
        live.videoOffset = offset;
      }
      timeOffset = offset;
      start = t - offset;
      live.lastPacketTime = start;
      // The wall clock runs from when the graph plays: packets timed while its start still
      // waits (a sound server slow to answer) are queued ahead, not found missing later. It
      // starts at the tick the graph plays stream time 0 at, as the renderers present by it, not
      // when this thread next gets to a packet: held handing on what filled the queues before
      // the start, it gets there later, and would find late data that much less late.
      startWall(tick);
      live.elapsed = wallElapsed(tick);
      if (!live.statusPublished || tick - live.statusTick > 1000) {
        live.statusPublished = true;
        live.statusTick = tick;
        publishStatus(true);
      }
      if (!live.logged || tick - live.logTick > 10000) {
        live.logged = true;
        live.logTick = tick;
        logBufferState();
      }
      // Dry: the sound's queue is empty (the pictures queued run ahead of it in their decoding
      // order, so one there does not keep it playing); without sound, the pictures'.
      const bool queuesEmpty = sound ? audioPin->Queue().Count() == 0
                                     : (audioPin == nullptr || audioPin->Queue().Count() == 0) &&
                                           (videoPin == nullptr || videoPin->Queue().Count() == 0);
      // Only a packet of the kind that runs dry finds it dry: a picture is stamped by when it
      // shows, ahead of the sound that comes with it, and a line moved by it would leave that
      // sound still late, to run dry again at once and count as running dry soon after.
      const bool ofTheKind = (tag.type == kAudio) == sound;
      if (tag.timeStamp != 0 && ofTheKind) {
        live.paced.emplace_back(tick, tag.timeStamp);
        while (live.paced.size() > 2 && tick - live.paced[1].first >= kPaceWindowMs) live.paced.pop_front();
      }
      // Late already when it comes within the time the renderers asked to present it on time
      // (the graph's start delay: the sound's output latency), not only once its time has passed.
      const RefTime deficit = live.lastPacketTime - live.elapsed - runLead.load();
      if (tag.timeStamp != 0 && ofTheKind && live.wallStarted && deficit < 0 && queuesEmpty) {
        logger.Print(L"バッファ不足 (Buffer:%lldms)", static_cast<long long>(deficit / 10000));
        // How much later the source has come lately than its timestamps say.
        std::int64_t fellBehind = 0;
        if (!live.paced.empty() && tag.timeStamp >= live.paced.front().second)
          fellBehind = static_cast<std::int32_t>(tick - live.paced.front().first) -
                       static_cast<std::int64_t>(tag.timeStamp - live.paced.front().second);
        const std::uint32_t sinceRefill = tick - live.refillTick;
        const bool again = live.refilled && sinceRefill < kKeepTimeMs;
        const bool soon = again && static_cast<RefTime>(sinceRefill) * 10000 < 3 * live.cushion;
        RefTime cushion = again || fellBehind * 10000 > kShortCushion ? kRefill : kShortCushion;
        if (again) cushion = std::max(cushion, soon ? std::max(live.cushion, std::min(live.cushion * 5 / 4, kMostGrown)) : live.cushion);
        cushion = std::max(bufferUnits, cushion);
        // Kept under the delay correction's limit, which would throw it away again.
        if (s.delay) cushion = std::min(cushion, std::max(bufferUnits, static_cast<RefTime>(s.limit) * 10000 / 2));
        // The stream stands until the cushion past this tag has come, and plays on from it then.
        waitForCushion(next, tag.timeStamp, cushion);
        const std::uint32_t resumed = now();
        const RefTime shift = -deficit + static_cast<RefTime>(static_cast<std::int32_t>(resumed - tick)) * 10000 + kResumeMargin;
        live.cushion = cushion;
        live.refilled = true;
        live.refillTick = resumed;
        // How the source keeps pace from here on tells the next time.
        live.paced.clear();
        live.baseTime -= shift;
        offset = live.baseTime - bufferUnits;
        timeOffset = offset;
        start = currentTime.load() - offset;
        live.correctionTick = resumed;
        // The sound moves on from where what was handed on ends (its packets come in the order
        // they play), and every picture from that instant with it, also those already on their
        // way; without sound, from this packet's decoding time.
        const RefTime instant = live.soundHanded ? live.soundEnd : static_cast<RefTime>(tag.timeStamp) * 10000;
        if (timeLine && pictures) timeLine->Shift(instant - live.videoOffset, shift);
      }
      if (tag.type == kVideo) {
        // The picture keeps its line's stamp; the graph's time line presents it.
        start = t - live.videoOffset;
        if (live.soundHanded && timeLine && static_cast<RefTime>(tag.timeStamp) * 10000 > live.soundEnd + kSoundGone)
          timeLine->SetSoundEnd(std::nullopt);
      } else if (sound) {
        if (live.soundHanded && t > live.lastSound && t - live.lastSound <= kLongestSoundFrame) live.soundFrame = t - live.lastSound;
        live.lastSound = t;
        live.soundEnd = t + live.soundFrame;
        live.soundHanded = true;
        if (timeLine) timeLine->SetSoundEnd(start + live.soundFrame);
      }
    }

    PacketPtr packet = NewPacket(tag.type);
    packet->syncPoint = tag.type == kAudio || keyframe;
    packet->start = start;
    packet->stop = start + 1;
    const std::uint32_t payload = tag.dataSize - consumed;
    std::uint8_t* lent = nullptr;
    std::shared_ptr<void> keep;
    if (file->Lend(payload, lent, keep)) {
      packet->Show(lent, payload, std::move(keep));
    } else if (file->ByteRead(packet->Resize(payload), payload) != qvl::media::kOk) {
      break;
    }
    result = DeliverPacket(std::move(packet));
    file->Seek(next);
  }
  if (streaming) publishStatus(false);
  return true;
}
