#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/asf/ByteStream.h"

namespace qvl::asf {

// The chunks of MMS over HTTP ("application/x-mms-framed"): a 4-byte head (type, length),
// then for header and data chunks 8 more bytes (sequence, flags, length again), for end and
// stream-change chunks 4 more; the rest is the ASF header object or one data packet.
class MmshChunkReader {
public:
  enum class Type { Header, Data, End, StreamChange, Other };
  enum class Result { Chunk, Ended, Failed };

  struct Chunk {
    Type type = Type::Other;
    std::uint32_t sequence = 0;
    std::vector<std::uint8_t> payload;
  };

  // stalled(true) is called once when no byte has come for stallMs, stalled(false) when bytes
  // come again; keepWaiting() false gives up a stalled read.
  MmshChunkReader(ByteStream& stream, int stallMs, std::function<void(bool)> stalled,
                  std::function<bool()> keepWaiting);

  // Ended: the stream closed cleanly between chunks. Failed: a cut, a read error or a malformed
  // chunk.
  Result Next(Chunk& chunk);

  static constexpr std::uint16_t kHeader = 0x4824;  // "$H"
  static constexpr std::uint16_t kData = 0x4424;    // "$D"
  static constexpr std::uint16_t kEnd = 0x4524;     // "$E"
  static constexpr std::uint16_t kChange = 0x4324;  // "$C"

private:
  // 1 all read, 0 clean end before the first byte, -1 failure.
  int ReadExact(std::uint8_t* out, std::size_t n);

  ByteStream& stream_;
  int stallMs_;
  std::function<void(bool)> stalled_;
  std::function<bool()> keepWaiting_;
};

}  // namespace qvl::asf
