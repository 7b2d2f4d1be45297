#include "platform/media/SplitterFile.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace qvl::media {

namespace {
// Bytes kept behind the position when the cache moves on, for a scan that steps back a little.
// A growing input may not give them again (a live download drops what was read), so more of
// it is kept.
constexpr std::int64_t kKeepBehind = 64 << 10;
constexpr std::int64_t kKeepBehindGrowing = 1 << 20;
// A file's body at least this long that is not cached yet is read straight into its
// destination.
constexpr std::int64_t kDirectRead = 64 << 10;
// Cache buffers alive at most (the one in use and those lent downstream) before bodies are
// copied instead of lent: a stalled queue cannot pin more of the file than that.
constexpr std::size_t kLendBudget = 12;
constexpr std::size_t kSpareBuffers = 6;
// Large bodies read into buffers of their own: at most this many alive, this many kept spare.
constexpr std::size_t kLargeBudget = 64;
constexpr std::size_t kSpareLarge = 16;
}  // namespace

SplitterFile::SplitterFile(std::shared_ptr<AsyncReader> reader, HResult& hr, std::size_t chunk)
    : reader_(std::move(reader)), chunk_(std::max<std::size_t>(chunk, 4096)), pool_(kSpareBuffers), largePool_(kSpareLarge) {
  cache_ = pool_.Take(0);
  if (!reader_) {
    hr = kPointer;
    return;
  }
  std::int64_t total = 0, available = 0;
  hr = reader_->Length(total, available);
  if (Failed(hr)) return;
  streaming_ = total <= 0;
  randomAccess_ = total > 0 && total == available;
  ended_ = streaming_ && available < 0;
  length_ = streaming_ ? std::max<std::int64_t>(available, 0) : total;
}

void SplitterFile::RefreshLength() {
  if (!streaming_ || ended_) return;
  std::int64_t total = 0, available = 0;
  if (Failed(reader_->Length(total, available))) return;
  if (available < 0) {
    ended_ = true;
    return;
  }
  length_ = std::max(length_, available);
}

std::int64_t SplitterFile::GetLength(bool update) {
  if (update) RefreshLength();
  return length_;
}

std::int64_t SplitterFile::GetRemaining(bool update) {
  if (update) RefreshLength();
  return std::max<std::int64_t>(length_ - pos_, 0);
}

void SplitterFile::Seek(std::int64_t pos) {
  pos_ = std::max<std::int64_t>(pos, 0);
  bitsLeft_ = 0;
}

bool SplitterFile::Ensure(std::int64_t pos, std::int64_t length) {
  const std::int64_t cacheEnd = cacheStart_ + static_cast<std::int64_t>(cache_->size());
  if (pos >= cacheStart_ && pos + length <= cacheEnd) return true;
  if (pos + length > length_) {
    RefreshLength();
    if (pos + length > length_) return false;
  }
  // Bytes lent downstream stay as they are: the window then moves to a buffer of its own.
  const bool lent = cache_.use_count() > 1;
  if (!lent) std::atomic_thread_fence(std::memory_order_acquire);  // the borrowers' reads are done
  const auto chunk = static_cast<std::int64_t>(chunk_);
  std::int64_t from = 0, to = 0;
  std::size_t kept = 0;
  // A growing input's bytes that must stay: a read beyond the window then fills the gap.
  const bool keeping = !randomAccess_ && keepFrom_ >= 0 && keepFrom_ <= cacheEnd;
  if (pos >= cacheStart_ && (pos <= cacheEnd || keeping) && !cache_->empty()) {
    // Reading on: append the next chunk. Once the window would outgrow two chunks and what is
    // kept behind, only what lies behind the position is kept; the rest is let go. Nothing is
    // moved for most chunks, and never more than the kept bytes.
    to = std::min(length_, std::max(pos + length, cacheEnd + chunk));
    from = cacheStart_;
    const std::int64_t behind = streaming_ ? kKeepBehindGrowing : kKeepBehind;
    std::int64_t floor = pos - behind;
    if (keeping) floor = std::min(floor, keepFrom_);
    if (lent || to - from > 2 * chunk + behind) from = std::max(cacheStart_, floor);
    kept = static_cast<std::size_t>(cacheEnd - from);
  } else if (pos < cacheStart_) {
    // Stepping back: the window ends where this read ends, so the steps before it hit.
    from = std::max<std::int64_t>(0, std::min(pos, pos + length - chunk));
    to = std::min(length_, std::max(pos + length, from + chunk));
  } else {
    from = pos;
    to = std::min(length_, std::max(pos + length, pos + chunk));
  }
  const auto size = static_cast<std::size_t>(to - from);
  const std::uint8_t* keptBytes = cache_->data() + (from - cacheStart_);
  if (lent) {
    auto fresh = pool_.Take(std::max(size, static_cast<std::size_t>(2 * chunk + 2 * kKeepBehind)));
    fresh->resize(size);  // uninitialised: read over at once
    if (kept > 0) std::memcpy(fresh->data(), keptBytes, kept);
    cache_ = std::move(fresh);
  } else {
    if (kept > 0 && from > cacheStart_) std::memmove(cache_->data(), keptBytes, kept);
    cache_->resize(size);
  }
  cacheStart_ = from;
  const std::int64_t read = to - from - static_cast<std::int64_t>(kept);
  if (read > 0 && reader_->SyncRead(from + static_cast<std::int64_t>(kept), static_cast<std::int32_t>(read),
                                    cache_->data() + kept) != kOk) {
    cache_->resize(kept);
    return false;
  }
  return true;
}

bool SplitterFile::Lend(std::int64_t length, std::uint8_t*& data, std::shared_ptr<void>& keep) {
  if (length <= 0 || length > INT32_MAX) return false;
  const std::int64_t cacheEnd = cacheStart_ + static_cast<std::int64_t>(cache_->size());
  const bool cached = pos_ >= cacheStart_ && pos_ + length <= cacheEnd;
  // Only a file is lent from: a growing input may not give its bytes again, so they go through
  // the cache, and its window holds a few tags at a time: lending it would pin a buffer for
  // every few tags.
  if (!randomAccess_) return false;
  if (length >= kDirectRead && !cached) {
    // A large body gets a buffer of its own, read straight from the reader.
    if (largePool_.Outstanding() >= kLargeBudget) return false;
    if (pos_ + length > length_) RefreshLength();
    if (pos_ + length > length_) return false;
    auto buffer = largePool_.Take(static_cast<std::size_t>(length));
    buffer->resize(static_cast<std::size_t>(length));  // uninitialised: read over at once
    if (ByteRead(buffer->data(), length) != kOk) return false;
    data = buffer->data();
    keep = std::move(buffer);
    return true;
  }
  // Lending more of the buffer already lent adds nothing; lending another one (this one, not
  // lent yet, or the one the window would move to) counts against the budget.
  if (!(cached && cache_.use_count() > 1) && pool_.Outstanding() >= kLendBudget) return false;
  if (!Ensure(pos_, length)) return false;
  data = cache_->data() + (pos_ - cacheStart_);
  keep = cache_;
  pos_ += length;
  bitsLeft_ = 0;
  return true;
}

HResult SplitterFile::ByteRead(std::uint8_t* data, std::int64_t length) {
  if (length < 0) return kFalse;
  if (length == 0) return kOk;
  bitsLeft_ = 0;
  const std::int64_t cacheEnd = cacheStart_ + static_cast<std::int64_t>(cache_->size());
  // A growing input keeps its bytes in the cache for a scan that steps back (it may not give
  // them again); only a very large body passes by it.
  const std::int64_t direct = randomAccess_ ? kDirectRead : 4 * static_cast<std::int64_t>(chunk_) + 1;
  if (length >= direct && keepFrom_ < 0 && !(pos_ >= cacheStart_ && pos_ + length <= cacheEnd)) {
    // A large body: what is cached is copied, the rest read straight into data.
    if (pos_ + length > length_) RefreshLength();
    if (pos_ + length > length_ || length > INT32_MAX) return kFalse;
    std::int64_t done = 0;
    if (pos_ >= cacheStart_ && pos_ < cacheEnd) {
      done = cacheEnd - pos_;
      std::memcpy(data, cache_->data() + (pos_ - cacheStart_), static_cast<std::size_t>(done));
    }
    if (reader_->SyncRead(pos_ + done, static_cast<std::int32_t>(length - done), data + done) != kOk) return kFalse;
    pos_ += length;
    return kOk;
  }
  if (!Ensure(pos_, length)) return kFalse;
  std::memcpy(data, cache_->data() + (pos_ - cacheStart_), static_cast<std::size_t>(length));
  pos_ += length;
  return kOk;
}

std::uint64_t SplitterFile::BitRead(int bits, bool peek) {
  if (bits <= 0 || bits > 64) return 0;
  const std::int64_t savedPos = pos_;
  const std::uint64_t savedBuffer = bitBuffer_;
  const int savedLeft = bitsLeft_;
  std::uint64_t value = 0;
  for (int i = 0; i < bits; ++i) {
    if (bitsLeft_ == 0) {
      std::uint8_t byte = 0;
      if (!Ensure(pos_, 1)) {
        overrun_ = true;
        value <<= (bits - i);
        break;
      }
      byte = (*cache_)[static_cast<std::size_t>(pos_ - cacheStart_)];
      ++pos_;
      bitBuffer_ = byte;
      bitsLeft_ = 8;
    }
    --bitsLeft_;
    value = (value << 1) | ((bitBuffer_ >> bitsLeft_) & 1);
  }
  if (peek) {
    pos_ = savedPos;
    bitBuffer_ = savedBuffer;
    bitsLeft_ = savedLeft;
  }
  return value;
}

std::uint64_t SplitterFile::UExpGolombRead() {
  int zeros = 0;
  while (zeros < 32 && BitRead(1) == 0 && !overrun_) ++zeros;
  if (zeros >= 32 || overrun_) return 0;
  return ((std::uint64_t{1} << zeros) - 1) + BitRead(zeros);
}

bool SplitterFile::ReadMpegAudioType(std::int64_t length, MediaType& type) {
  if (length < 4) return false;
  std::uint8_t h[4];
  const std::int64_t start = pos_;
  if (ByteRead(h, 4) != kOk) return false;
  Seek(start);
  if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return false;
  const int version = (h[1] >> 3) & 3;  // 0: 2.5, 2: 2, 3: 1
  const int layer = (h[1] >> 1) & 3;    // 1: III, 2: II, 3: I
  const int bitrateIndex = h[2] >> 4;
  const int rateIndex = (h[2] >> 2) & 3;
  const int mode = h[3] >> 6;
  if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return false;
  static const int kRates[3] = {44100, 48000, 32000};
  int sampleRate = kRates[rateIndex];
  if (version == 2) sampleRate /= 2;
  if (version == 0) sampleRate /= 4;
  static const int kV1[3][15] = {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
                                 {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
                                 {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}};
  static const int kV2[2][15] = {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
                                 {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}};
  const int layerRow = 3 - layer;  // 0: I, 1: II, 2: III
  const int kbps = version == 3 ? kV1[layerRow][bitrateIndex] : kV2[layerRow == 0 ? 0 : 1][bitrateIndex];
  type = MediaType{};
  type.major = MajorType::Audio;
  type.sub = subtype::kMp3;
  type.format = FormatType::WaveFormatEx;
  type.audio.formatTag = 0x55;
  type.audio.channels = mode == 3 ? 1 : 2;
  type.audio.sampleRate = static_cast<std::uint32_t>(sampleRate);
  type.audio.avgBytesPerSec = static_cast<std::uint32_t>(kbps * 1000 / 8);
  type.audio.blockAlign = 1;
  return true;
}

}  // namespace qvl::media
