/*
 * Copies an FLV stream from the node to a file tag by tag, on the thread that calls Record. Each
 * tag is read whole, checked and adjusted by ProcessTag, and only then written, so bytesWritten_
 * is the file offset of the tag in hand; the keyframe list and the metadata offset rest on that.
 * Bitrate and limits are looked at between tags. When the loop ends, the padded onMetaData body is
 * overwritten in place with the keyframe index, before the file is closed. Broken streams lead to
 * a bump request, limited by a table that all recorders share.
 */
#include "recorder/recording/FLVRecorder.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <numeric>

#include "platform/text/Utf8.h"
#include "recorder/channels/ChannelId.h"
#include "recorder/channels/NodeAddress.h"
#include "recorder/recording/AmfDump.h"
#include "recorder/recording/RecordingHost.h"
#include "recorder/recording/RecordingServices.h"

namespace qvl::recording {

namespace {

// Counts samples, not seconds: BitrateStep adds one after at least a second, so a full window
// covers a minute or more.
constexpr std::size_t kBitrateWindow = 60;
// An array rather than a pointer, so that sizeof kRule - 1 is the length of the text without its
// terminator.
const char kRule[] =
    "================================================================================\n";

// The cut to 32 bits makes the tick wrap after about 49.7 days; BumpAllowed allows for that by
// subtracting unsigned values.
std::uint32_t DefaultTick() {
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

std::uint64_t NowMs() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

// The lock covers both the map and the tick function, which BumpAllowed calls while holding it.
struct BumpTable {
  std::recursive_mutex lock;
  std::map<std::wstring, std::uint32_t> last;
  std::function<std::uint32_t()> tick = DefaultTick;
};

BumpTable& Bumps() {
  static BumpTable table;
  return table;
}

// FLV keeps the low 24 bits of the timestamp in bytes 4 to 6 and the high 8 bits after them in
// byte 7. Bytes 00 03 E8 00 give 1000; with 01 in byte 7 they give 16778216.
std::uint32_t Raw(const std::uint8_t header[11]) {
  return (std::uint32_t{header[7]} << 24) | (std::uint32_t{header[4]} << 16) | (std::uint32_t{header[5]} << 8) |
         header[6];
}

void SetTimestamp(std::uint8_t header[11], std::uint32_t value) {
  header[4] = static_cast<std::uint8_t>(value >> 16);
  header[5] = static_cast<std::uint8_t>(value >> 8);
  header[6] = static_cast<std::uint8_t>(value);
  header[7] = static_cast<std::uint8_t>(value >> 24);
}

void PutU32(std::uint8_t out[4], std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

}  // namespace

CFLVRecorder::CFLVRecorder(const std::wstring& channelId, std::int32_t& splitFlag, RecordingHost* host,
                           const RecordingSettings& settings)
    : channelId_(channelId), splitFlag_(splitFlag), host_(host), settings_(settings) {
  // The reader watches the recorder's own flag, so a stop request also reaches a read that is
  // waiting for data.
  reader_.SetStopFlag(&stop_);
}

void CFLVRecorder::SetTickSource(std::function<std::uint32_t()> tick) {
  std::lock_guard guard(Bumps().lock);
  // An empty function brings the default clock back.
  Bumps().tick = tick ? std::move(tick) : DefaultTick;
}

// Claims the channel's slot as well as testing it: a true result starts a new interval, whether or
// not RequestBump then sends anything. An empty ID is always allowed, but has no effect in a
// recorder without a channel ID, as RequestBump returns at once.
bool CFLVRecorder::BumpAllowed(const std::wstring& channelId) {
  if (channelId.empty()) return true;
  auto& table = Bumps();
  std::lock_guard guard(table.lock);
  const std::uint32_t now = table.tick();
  // One channel in any letter case has one rate limit.
  const std::wstring key = ChannelIdKey(channelId);
  auto found = table.last.find(key);
  if (found == table.last.end()) {
    table.last.emplace(key, now);
    return true;
  }
  // Unsigned subtraction stays right across the wrap: a bump at 4294967000 and a call at 9704 are
  // 296 + 9704 = 10000 ms apart, so the call is allowed.
  if (static_cast<std::uint32_t>(now - found->second) >= kBumpIntervalMs) {
    found->second = now;
    return true;
  }
  return false;
}

void CFLVRecorder::RequestBump() {
  if (adminChannelId_.empty()) return;
  const std::wstring node = adminTarget_.host + (adminTarget_.port.empty() ? L"" : L":" + adminTarget_.port);
  // The ID comes from a YP: it goes into the request only through the checked builder.
  const auto url = node::AdminUrl(node, node::AdminCommand::Bump, adminChannelId_);
  if (!url) return;
  // A bump of a channel the node broadcasts itself ends the broadcast for every listener.
  if (!NodeMayRestart(node, adminChannelId_, text::FromUtf8(CStreamReader::kUserAgent), 10000)) return;
  // A separate reader sends the request and leaves the recording's own connection alone. Opening
  // the address is the whole request; no reply body is read here.
  CStreamReader bump;
  bump.OpenStream(*url, 10000);
  bump.Close();
}

// The flag is raised before the open is cancelled, and nothing lowers it again, so a recorder that
// was stopped cannot be used for another recording.
void CFLVRecorder::RequestStop() {
  stop_ = true;
  reader_.CancelOpen();
}

void CFLVRecorder::ReportStatus(const std::wstring& text) {
  if (channelId_.empty() || host_ == nullptr) return;
  host_->ReportDownloadProgress(channelId_, text, 0, nullptr);
}

void CFLVRecorder::ReportProgress(const std::wstring& text, std::uint64_t streamTimeMs, const DownloadStats& stats) {
  if (channelId_.empty() || host_ == nullptr) return;
  // Milliseconds become units of 100 ns: 1500 ms is passed on as 15000000.
  host_->ReportDownloadProgress(channelId_, text, streamTimeMs * 10000, &stats);
}

// Both values are rounded down: 3725000 ms and 5000000 bytes give "(001:02:05) 4,882 KB".
std::wstring CFLVRecorder::FormatPosition(std::uint64_t streamTimeMs, std::uint64_t totalBytes) {
  const std::uint64_t s = streamTimeMs / 1000;
  std::wstring kib = std::to_wstring(totalBytes / 1024);
  // The index is signed because it starts below zero for fewer than three digits. Stopping at zero
  // avoids a leading comma: "1234567" gets commas at 4 and then 1, while "123" gets none.
  for (std::ptrdiff_t at = static_cast<std::ptrdiff_t>(kib.size()) - 3; at > 0; at -= 3) {
    kib.insert(static_cast<std::size_t>(at), 1, L',');
  }
  wchar_t clock[64];
  std::swprintf(clock, 64, L"(%03llu:%02llu:%02llu) ", static_cast<unsigned long long>(s / 3600),
                static_cast<unsigned long long>((s / 60) % 60), static_cast<unsigned long long>(s % 60));
  std::wstring text = clock + kib + L" KB";
  if (text.size() > 1024) text.resize(1024);
  return text;
}

void CFLVRecorder::ReportPosition(std::uint64_t streamTimeMs, const DownloadStats& stats) {
  ReportProgress(FormatPosition(streamTimeMs, stats.totalBytes), streamTimeMs, stats);
}

bool CFLVRecorder::Record(const std::wstring& filePath, const std::wstring& streamUrl, int timeoutMs,
                          const std::wstring& logPath) {
  adminChannelId_ = channelId_;
  // Bump requests go to the host and port the stream comes from.
  adminTarget_.Parse(streamUrl);
  base_ = lastAudio_ = lastVideo_ = largest_ = 0;
  seenAudio_ = seenVideo_ = false;
  bytesRead_ = bytesWritten_ = 0;
  currentBitrate_ = averageBitrate_ = 0;
  meta_.Reset();
  metadataOffset_ = 0;
  keyframes_.clear();
  // The stop request is not cleared here: one that came while the owner was starting the copy
  // must still end it. A recorder records one file.
  writeFailed_ = false;
  endedAtBrokenTag_ = false;
  streamUrl_ = streamUrl;
  timeoutMs_ = timeoutMs;
  debug_ = !logPath.empty();
  const std::string path = text::ToUtf8(filePath);
  const std::string logFile = text::ToUtf8(logPath);

  if (!ReadHeader(path, logFile)) {
    // Asked before Close, since the clean-up below may only remove a file that this recorder never
    // opened.
    const bool opened = output_.IsOpen();
    reader_.Close();
    log_.Close();
    output_.Close();
    // The name was reserved as an empty file; a recording that never started leaves none.
    std::error_code error;
    if (!opened && std::filesystem::is_regular_file(path, error) && std::filesystem::file_size(path, error) == 0) {
      std::filesystem::remove(path, error);
    }
    return false;
  }

  window_.clear();
  progress_ = DownloadStats{};
  elapsedMs_ = byteAccumulator_ = 0;
  // Measuring starts after the header, so its 13 bytes and the time spent connecting do not count
  // towards the bitrate.
  notedTickMs_ = NowMs();
  notedBytes_ = bytesWritten_;

  bool limitOrStop = false;
  // Limits are checked after a tag is written, so the tag that crosses a limit is still in the
  // file and the file ends on a whole tag. The noted time is set before the next read, which makes
  // the wait for data part of the elapsed time.
  while (ReadTag()) {
    BitrateStep();
    if ((limitOrStop = CheckLimits())) break;
    notedTickMs_ = NowMs();
    notedBytes_ = bytesWritten_;
  }
  // A stop seen while a read waited ends the loop without the check above.
  if (!limitOrStop && stop_) ReportProgress(L"ダウンロード停止", largest_, progress_);
  if (writeFailed_) ReportProgress(L"書き込みエラー", largest_, progress_);

  // Needs the output still open and the keyframe list still filled, so it comes before both are
  // cleared away.
  FinishIndex();
  keyframes_.clear();
  if (reader_.IsOpen()) reader_.Close();
  if (debug_ && log_.IsGood()) log_.Close();
  log_.Close();
  output_.Close();
  return true;
}

// Replaces the body in place without changing the tag's size, so the file offsets in the index
// stay right. The new body is never longer than the old one with its pad; with 10 keyframes it
// uses 47 + 180 = 227 bytes more than the kept body, and the rest of the pad stays as 0xFF. With
// no keyframes the body stays as first written.
void CFLVRecorder::FinishIndex() {
  if (!meta_.IsTaken()) return;
  amf0::Bytes block;
  if (!meta_.RebuildKeyframeIndex(keyframes_, block)) return;
  if (debug_) {
    log_.Append(kRule, sizeof kRule - 1);
    const std::string dump = CAmfDump(block).Text();
    log_.Append(dump.data(), dump.size());
  }
  if (output_.SeekTo(metadataOffset_)) output_.Append(block);
}

// The output is opened only after the signature has been checked, so a failed connection or a
// reply that is not FLV leaves the reserved file empty for Record to remove.
bool CFLVRecorder::ReadHeader(const std::string& path, const std::string& logFile) {
  ReportStatus(L"ストリーム接続中");
  if (!reader_.OpenStream(streamUrl_, timeoutMs_)) return false;
  ReportStatus(L"ストリーム読込み開始");
  // Nine bytes of FLV header and the four-byte size field that precedes the first tag.
  std::uint8_t header[13];
  if (!ReadBytes(header, sizeof header)) return false;
  if (header[0] != 'F' || header[1] != 'L' || header[2] != 'V') {
    if (BumpAllowed(channelId_)) RequestBump();
    return false;
  }
  ReportStatus(L"ヘッダー読み込み完了");
  if (!output_.OpenBinary(path)) return false;
  if (debug_ && !log_.OpenText(logFile)) return false;
  return WriteBytes(header, sizeof header);
}

// Only a time-out asks for a bump; any other failed read just ends the recording. bytesRead_ grows
// by complete reads only.
bool CFLVRecorder::ReadBytes(std::uint8_t* destination, std::size_t count) {
  switch (reader_.ReadExact(destination, count)) {
    case CStreamReader::kRead:
      bytesRead_ += count;
      return true;
    case CStreamReader::kTimeout:
      if (BumpAllowed(channelId_)) RequestBump();
      return false;
    default:
      return false;
  }
}

bool CFLVRecorder::WriteBytes(const std::uint8_t* source, std::size_t count) {
  // A tag may have an empty body, which counts as written.
  if (count == 0) return true;
  if (!output_.Append(source, count)) {
    writeFailed_ = true;
    return false;
  }
  bytesWritten_ += count;
  return true;
}

// Returns false to end the loop, whether the stream ended, the tag was refused or a write failed.
// Nothing is written until body and trailer have arrived, so a tag cut off by the stream leaves no
// part in the file.
bool CFLVRecorder::ReadTag() {
  std::uint8_t header[11];
  if (!ReadBytes(header, sizeof header)) return false;
  const std::size_t size = (std::size_t{header[1]} << 16) | (std::size_t{header[2]} << 8) | header[3];
  std::vector<std::uint8_t>& data = tagData_;
  data.resize(size);
  if (!ReadBytes(data.data(), size)) return false;
  std::uint8_t trailer[4];
  if (!ReadBytes(trailer, sizeof trailer)) return false;
  std::uint32_t previousSize = (std::uint32_t{trailer[0]} << 24) | (std::uint32_t{trailer[1]} << 16) |
                               (std::uint32_t{trailer[2]} << 8) | trailer[3];
  // Has to run before the writes: it may change the header, the body and the trailing size
  // together, and it takes bytesWritten_ as this tag's offset.
  if (ProcessTag(header, data, previousSize) == TagAction::Stop) return false;
  PutU32(trailer, previousSize);
  return WriteBytes(header, sizeof header) && WriteBytes(data.data(), data.size()) &&
         WriteBytes(trailer, sizeof trailer);
}

CFLVRecorder::TagAction CFLVRecorder::ProcessTag(std::uint8_t header[11], std::vector<std::uint8_t>& data,
                                                 std::uint32_t& previousSize) {
  const std::uint32_t dataSize = (std::uint32_t{header[1]} << 16) | (std::uint32_t{header[2]} << 8) | header[3];
  // The trailing size must be the body plus the 11 header bytes, 1011 for a body of 1000. If it is
  // not, the position in the stream can no longer be relied on, and the tag is dropped.
  if (previousSize != dataSize + 11) {
    if (debug_) {
      log_.Print("Stream size error tagsize:%10u datasize:%10u [R:%10llu W:%10llu]\n", previousSize, dataSize,
                 static_cast<unsigned long long>(bytesRead_), static_cast<unsigned long long>(bytesWritten_));
      log_.DumpTagHeader(header);
    }
    if (BumpAllowed(channelId_)) RequestBump();
    endedAtBrokenTag_ = true;
    return TagAction::Stop;
  }
  // The low five bits hold the tag type: 8 is audio, 9 video and 18 script data. Other types are
  // written unchanged.
  const int type = header[0] & 0x1F;
  if (type == 8 || type == 9) return RewriteTimestamp(header, data, type == 9);
  if (type != 18) return TagAction::Write;

  // The pad reserves room for the index, and both size fields must grow with it: a body of 300
  // bytes becomes 18347 and its trailing size goes from 311 to 18358. TakeOnMetaData refuses
  // bodies that would outgrow the 24-bit size.
  if (!meta_.IsTaken() && meta_.TakeOnMetaData(data)) {
    const std::uint32_t pad = meta_.PadSize();
    data.insert(data.end(), pad, 0xFF);
    const std::uint32_t grown = dataSize + pad;
    header[1] = static_cast<std::uint8_t>(grown >> 16);
    header[2] = static_cast<std::uint8_t>(grown >> 8);
    header[3] = static_cast<std::uint8_t>(grown);
    previousSize += pad;
    // The tag header is not written yet, so the body will start 11 bytes further on: at 24 when
    // this is the first tag after the 13 header bytes.
    metadataOffset_ = bytesWritten_ + 11;
  }
  if (debug_) {
    const std::string dump = CAmfDump(data).Text();
    log_.Append(dump.data(), dump.size());
    log_.Append(kRule, sizeof kRule - 1);
  }
  return TagAction::Write;
}

CFLVRecorder::TagAction CFLVRecorder::RewriteTimestamp(std::uint8_t header[11], const std::vector<std::uint8_t>& data,
                                                       bool video) {
  std::uint32_t& last = video ? lastVideo_ : lastAudio_;
  bool& seen = video ? seenVideo_ : seenAudio_;
  const char kind = video ? 'V' : 'A';
  const std::uint32_t raw = Raw(header);
  const auto read = static_cast<unsigned long long>(bytesRead_);
  const auto written = static_cast<unsigned long long>(bytesWritten_);
  // A zero timestamp takes the last one written for its kind, so it does not jump back to the
  // start. It sets neither the base nor the last time and adds no keyframe.
  if (raw == 0) {
    SetTimestamp(header, last);
    if (debug_) {
      log_.Print("%c:%10u(%10u)%10d [R:%10llu W:%10llu]<timestamp == 0>\n", kind, last, 0u, 0, read, written);
    }
    return TagAction::Write;
  }
  // Zero can mean "no base yet" because raw is not zero here. With a base of 5000000, a raw time
  // of 5000040 becomes 40.
  if (base_ == 0) base_ = raw;
  // Audio and video share one base: the first tag of the other kind may lie a little below it.
  const std::uint32_t rebased = raw < base_ ? 0 : raw - base_;
  SetTimestamp(header, rebased);
  // A step back wraps to a huge value, so the single test below catches both directions: from 500
  // to 480 gives 4294967276. A step of exactly 9999 ms still passes, and the first nonzero tag of
  // each kind is not tested.
  const std::uint32_t diff = rebased - last;
  // The upper four bits of the first video byte are the frame type, where 1 is a keyframe: 0x17
  // counts, 0x27 does not.
  const bool keyframe = video && !data.empty() && (data[0] >> 4) == 1;
  if (seen && diff > kMaxJumpMs) {
    if (debug_) {
      log_.Print("%s timestamp error: %c:%10u(%10u)%10d [R:%10llu W:%10llu]%s\n", video ? "Video" : "Audio", kind,
                 rebased, raw, static_cast<int>(diff), read, written, keyframe ? " keyframe" : "");
    }
    if (BumpAllowed(channelId_)) RequestBump();
    endedAtBrokenTag_ = true;
    return TagAction::Stop;
  }
  // Added after the jump test, so a refused tag gets no entry. The offset is that of the tag's
  // header, in bytes, and the time is in seconds.
  if (keyframe) keyframes_.emplace_back(static_cast<double>(bytesWritten_), rebased / 1000.0);
  if (debug_) {
    log_.Print("%c:%10u(%10u)%10d [R:%10llu W:%10llu]%s\n", kind, rebased, raw, static_cast<int>(diff), read,
               written, keyframe ? "<keyframe>" : "");
  }
  seen = true;
  last = rebased;
  // The later of the audio and video times; progress reports and the duration limit use it as the
  // recording's length.
  if (rebased > largest_) largest_ = rebased;
  return TagAction::Write;
}

void CFLVRecorder::BitrateStep() {
  const std::uint64_t now = NowMs();
  elapsedMs_ += now - notedTickMs_;
  byteAccumulator_ += bytesWritten_ - notedBytes_;
  // Time and bytes add up over several tags until a second has passed. As this runs only after a
  // tag, a stall gives no reports, and its length lowers the next sample.
  if (elapsedMs_ < 1000 || byteAccumulator_ == 0) return;
  // Bytes per millisecond times 8 is kbit/s: 250000 bytes in 1000 ms give 2000, reported as
  // 2000000 bit/s. The division comes first and drops fractions, so 250999 bytes give 2000 too.
  currentBitrate_ = static_cast<std::int32_t>((byteAccumulator_ / elapsedMs_) * 8);
  window_.push_back(currentBitrate_);
  if (window_.size() > kBitrateWindow) window_.erase(window_.begin());
  // The window holds at least the sample just added, so the divisor is not zero; the 64-bit start
  // value keeps the sum from overflowing.
  averageBitrate_ = static_cast<std::int32_t>(std::accumulate(window_.begin(), window_.end(), std::int64_t{0}) /
                                              static_cast<std::int64_t>(window_.size()));
  progress_.totalBytes = bytesWritten_;
  progress_.currentBitrate = static_cast<std::uint32_t>(currentBitrate_) * 1000;
  progress_.averageBitrate = static_cast<std::uint32_t>(averageBitrate_) * 1000;
  progress_.expectedBitrate =
      static_cast<std::uint32_t>(std::int64_t{meta_.VideoDataRate()} + meta_.AudioDataRate()) * 1000;
  ReportPosition(largest_, progress_);
  elapsedMs_ = 0;
  byteAccumulator_ = 0;
}

// The settings are fetched anew after each tag, so a changed limit applies to the running
// recording. A limit that is switched off or zero does not count.
bool CFLVRecorder::CheckLimits() {
  const RecordingOptions options = settings_.Get();
  // Minutes become units of 100 ns: 30 gives 18000000000, passed once largest_ reaches 1800001 ms.
  // The size limit is in MiB: 700 gives 734003200 bytes, and one more byte is over.
  const std::int64_t duration =
      (options.downloadDivideEnableDuration ? std::int64_t{options.downloadDivideDuration} : 0) * 600000000;
  const std::int64_t size = (options.downloadDivideEnableByteCount ? std::int64_t{options.downloadDivideByteCount} : 0)
                            << 20;
  const bool overDuration =
      duration != 0 && static_cast<std::uint64_t>(duration) < std::uint64_t{largest_} * 10000;
  const bool overSize = size != 0 && static_cast<std::uint64_t>(size) < bytesWritten_;
  if (overDuration || overSize) {
    ReportProgress(L"ダウンロード停止", largest_, progress_);
    // Tells the owner that a limit, not a stop request, ended the file. Limits are tested first,
    // so the flag is set even if a stop came during the same tag.
    splitFlag_ = 1;
    return true;
  }
  if (stop_) {
    ReportProgress(L"ダウンロード停止", largest_, progress_);
    return true;
  }
  return false;
}

}  // namespace qvl::recording
