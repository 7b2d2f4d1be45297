#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Windows Media fixtures made by the real ffmpeg at test time (WMV2 from lavfi testsrc, WMA2
// from sine, title/author/album metadata and two chapters that become markers), and the pieces
// a Windows Media server sends them in.
namespace qvl::testing {

struct AsfSpec {
  int seconds = 4;
  bool video = true;
  bool audio = true;
  bool chapters = true;
  bool framed = true;  // "-f asf_stream": MMS-over-HTTP chunks, as a node sends them
  std::string size = "160x120";
  int videoKbps = 200;
  bool noise = false;  // frames that do not compress, for streams of some size
  // The broadcaster's times start here, as a node relays a broadcast that has run for a while.
  int offsetSeconds = 0;
};

// Made once per process; empty when ffmpeg failed.
std::filesystem::path MakeAsf(const AsfSpec& spec = {});

// A stream as a server holds it: the header (the header object and the data object's head)
// and the data packets.
struct AsfParts {
  std::vector<std::uint8_t> header;
  std::vector<std::vector<std::uint8_t>> packets;
  std::uint32_t packetSize = 0;
};

// From "$H"/"$D" chunks (asf_stream output, a framed reply body).
AsfParts SplitFramed(const std::vector<std::uint8_t>& body);
// From a plain .asf/.wmv file.
AsfParts SplitFile(const std::vector<std::uint8_t>& file);

// One chunk of MMS-over-HTTP framing.
void AppendChunk(std::vector<std::uint8_t>& out, std::uint16_t type, std::uint32_t sequence,
                 const std::vector<std::uint8_t>& payload);
// A data packet of packetSize bytes with one payload: the start of an object of objectSize bytes
// on the given stream (the rest of the packet its first bytes).
std::vector<std::uint8_t> ObjectStartPacket(std::uint16_t stream, std::uint32_t objectSize,
                                            std::uint32_t packetSize);
// The body of an extended stream properties object (a header extension child) declaring a
// stream's maximum object size.
std::vector<std::uint8_t> ExtendedStreamProperties(std::uint16_t stream, std::uint32_t maxObjectSize);

// The first packet at or after from that opens inside a video object that is not a key frame,
// where a node may start a new listener; packets.size() when there is none.
std::size_t MidFramePacket(const AsfParts& parts, std::size_t from);

// "$H", every packet as "$D", then "$E" when withEnd.
std::vector<std::uint8_t> Frame(const AsfParts& parts, bool withEnd = true);

}  // namespace qvl::testing

namespace qvl::testing {

// What ffprobe reads of a media file: the format duration and each stream's packet count.
struct MediaProbe {
  double duration = -1;
  std::vector<int> packets;
  bool ok = false;
};
MediaProbe ProbeMedia(const std::filesystem::path& path);

// Packets "ffmpeg -i path -c copy" passes through (framemd5 lines), -1 when ffmpeg failed.
int CopiedPacketCount(const std::filesystem::path& path);

// What ffprobe reads of every packet of a media file: the first time, the end of the content
// (the latest time plus duration), in seconds, and whether the first video packet is a key frame.
struct PacketSpan {
  double start = -1;
  double end = -1;
  int packets = 0;
  bool firstVideoKey = false;
  bool ok = false;
};
PacketSpan ProbePackets(const std::filesystem::path& path);

}  // namespace qvl::testing
