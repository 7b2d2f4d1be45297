#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/media/AsyncReader.h"
#include "platform/media/BufferPool.h"
#include "platform/media/MediaType.h"
#include "platform/media/UninitialisedAllocator.h"

namespace qvl::media {

// A splitter's reader over an AsyncReader: byte and bit reads through a cache, seeking, the
// position, the length and what remains. Streaming: the whole length is unknown and grows (a
// live download); random access: everything is there (a file). A streaming input is read only
// up to what is available, so a read never waits; callers wait for data themselves.
class SplitterFile {
 public:
  // hr: the reader's Length result; kPointer without a reader.
  SplitterFile(std::shared_ptr<AsyncReader> reader, HResult& hr, std::size_t chunk = 1u << 20);

  bool IsStreaming() const { return streaming_; }
  bool IsRandomAccess() const { return randomAccess_; }
  // A growing input whose download has ended; its length stays at the last count seen.
  bool HasEnded() const { return ended_; }

  std::int64_t GetPos() const { return pos_; }
  // update: ask the reader again (a growing input).
  std::int64_t GetLength(bool update = false);
  std::int64_t GetRemaining(bool update = false);
  void Seek(std::int64_t pos);
  void Skip(std::int64_t bytes) { Seek(pos_ + bytes); }
  // A growing input gives each byte once: while a scan may come back, the bytes from pos on
  // stay in the cache, also those a read further on jumps over. A negative pos lets them go.
  void KeepFrom(std::int64_t pos) { keepFrom_ = pos; }

  // kOk, or kFalse (nothing read, position kept) when the bytes are not there.
  HResult ByteRead(std::uint8_t* data, std::int64_t length);
  // Instead of a copy into the caller's buffer: the next length bytes of a file in a buffer
  // kept alive by keep (where they lie in the cache, or a large body read into a pooled buffer
  // of its own), and the position moves on. False (nothing done) when they are not lent: a
  // growing input, bytes not there, or too much lent already; the caller then reads them with
  // ByteRead.
  bool Lend(std::int64_t length, std::uint8_t*& data, std::shared_ptr<void>& keep);
  // Up to 64 bits, big-endian; 0 past the available bytes (then Overrun() is set).
  std::uint64_t BitRead(int bits, bool peek = false);
  void BitByteAlign() { bitsLeft_ = 0; }
  std::uint64_t UExpGolombRead();
  bool Overrun() const { return overrun_; }
  void ClearOverrun() { overrun_ = false; }

  // An MPEG audio frame header at the position, within length bytes: its media type.
  bool ReadMpegAudioType(std::int64_t length, MediaType& type);

  const std::shared_ptr<AsyncReader>& Reader() const { return reader_; }

 private:
  bool Ensure(std::int64_t pos, std::int64_t length);
  void RefreshLength();

  std::shared_ptr<AsyncReader> reader_;
  std::size_t chunk_;
  bool streaming_ = false;
  bool randomAccess_ = false;
  bool ended_ = false;
  std::int64_t length_ = 0;
  std::int64_t pos_ = 0;
  // Cached bytes [cacheStart_, cacheStart_ + cache_->size()), in a buffer from pool_ that may be
  // lent downstream (then it is never written again).
  BufferPool pool_;
  std::shared_ptr<MediaBytes> cache_;
  BufferPool largePool_;  // large bodies, each in a buffer of its own
  std::int64_t cacheStart_ = 0;
  std::int64_t keepFrom_ = -1;
  std::uint64_t bitBuffer_ = 0;
  int bitsLeft_ = 0;
  bool overrun_ = false;
};

}  // namespace qvl::media
