/*
 * Cuts a byte stream into MMS chunks. Next reads the 4-byte head and then the declared length
 * through ReadExact, which handles short reads, stalls and the end of the stream. It takes no byte
 * beyond the current chunk, so another reader can carry on over the same stream.
 */
#include "platform/asf/MmshChunkReader.h"

namespace qvl::asf {

MmshChunkReader::MmshChunkReader(ByteStream& stream, int stallMs, std::function<void(bool)> stalled,
                                 std::function<bool()> keepWaiting)
    : stream_(stream), stallMs_(stallMs), stalled_(std::move(stalled)), keepWaiting_(std::move(keepWaiting)) {}

int MmshChunkReader::ReadExact(std::uint8_t* out, std::size_t n) {
  std::size_t got = 0;
  while (got < n) {
    if (!stream_.WaitForData(stallMs_)) {
      if (stalled_) stalled_(true);
      // Short waits let keepWaiting_ be asked about every 100 ms; without that function the stall
      // has no limit.
      while (!stream_.WaitForData(100)) {
        if (keepWaiting_ && !keepWaiting_()) {
          if (stalled_) stalled_(false);
          return -1;
        }
      }
      if (stalled_) stalled_(false);
    }
    std::size_t r = stream_.Read(out + got, n - got);
    // An end is clean only before the first byte; after a partial read it is a cut.
    if (r == 0) return (got == 0 && !stream_.Failed()) ? 0 : -1;
    got += r;
  }
  return 1;
}

MmshChunkReader::Result MmshChunkReader::Next(Chunk& chunk) {
  std::uint8_t head[4];
  int r = ReadExact(head, 4);
  if (r == 0) return Result::Ended;
  if (r < 0) return Result::Failed;
  // Both fields are little-endian: 24 44 08 02 is a data chunk of length 520, which leaves 512
  // payload bytes after its 8 extra ones.
  std::uint16_t type = static_cast<std::uint16_t>(head[0] | (head[1] << 8));
  std::uint16_t length = static_cast<std::uint16_t>(head[2] | (head[3] << 8));
  std::size_t extra;
  switch (type) {
    case kHeader: chunk.type = Type::Header; extra = 8; break;
    case kData: chunk.type = Type::Data; extra = 8; break;
    case kEnd: chunk.type = Type::End; extra = 4; break;
    case kChange: chunk.type = Type::StreamChange; extra = 4; break;
    default: return Result::Failed;  // not MMS framing, or lost sync
  }
  if (length < extra) return Result::Failed;
  std::vector<std::uint8_t> body(length);
  if (length > 0 && ReadExact(body.data(), length) != 1) return Result::Failed;
  // The length check guarantees these four bytes. The top byte is cast first so that it is not
  // shifted into an int's sign bit.
  chunk.sequence = static_cast<std::uint32_t>(body[0] | (body[1] << 8) | (body[2] << 16)) |
                   (static_cast<std::uint32_t>(body[3]) << 24);
  chunk.payload.assign(body.begin() + static_cast<std::ptrdiff_t>(extra), body.end());
  return Result::Chunk;
}

}  // namespace qvl::asf
