#include "testing/asf/AsfFixture.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>

#include "platform/asf/AsfGuids.h"
#include "platform/asf/AsfHeader.h"
#include "platform/asf/ByteReader.h"
#include "platform/asf/ByteWriter.h"
#include "platform/asf/PacketParser.h"
#include "testing/media/FlvFixture.h"
#include "testing/main/TempDir.h"

namespace qvl::testing {
namespace {

std::filesystem::path CacheFolder() { return ProcessCacheFolder("qvl-asf"); }

// A header that does not parse gives 0, which SplitFile takes as a sign to cut no packets.
std::uint32_t PacketSizeOf(const std::vector<std::uint8_t>& header) {
  auto parsed = asf::AsfHeader::Parse(header);
  return parsed ? parsed->PacketSize() : 0;
}

}  // namespace

// Returns an empty path when ffmpeg fails, so callers check for that first. The failure is
// remembered like a success: a later call with the same specification does not run ffmpeg again.
std::filesystem::path MakeAsf(const AsfSpec& spec) {
  static std::mutex lock;
  static std::map<std::string, std::filesystem::path> made;
  // Each setting that changes the output has to appear here, or two specifications would share one
  // file. The key also names the file: 70 seconds with an offset of 90 begins with "70" and ends
  // with "+90".
  const std::string key = std::to_string(spec.seconds) + (spec.video ? "v" : "") + (spec.audio ? "a" : "") +
                          (spec.chapters ? "c" : "") + (spec.framed ? "f" : "") + spec.size + "-" +
                          std::to_string(spec.videoKbps) + (spec.noise ? "n" : "") +
                          (spec.offsetSeconds ? "+" + std::to_string(spec.offsetSeconds) : "");
  // Held until ffmpeg has finished, so a second thread asking for the same file waits for it, and
  // meta.txt, which all specifications share, is not rewritten while it is being read.
  std::lock_guard guard(lock);
  if (auto found = made.find(key); found != made.end()) return found->second;
  const auto meta = CacheFolder() / "meta.txt";
  {
    // The enclosing block closes the stream, so the text is on disk before ffmpeg opens it.
    std::ofstream out(meta);
    out << ";FFMETADATA1\ntitle=テスト番組\nartist=配信者\nalbum=Album A\ngenre=game\n";
    if (spec.chapters)
      out << "[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=1500\ntitle=第一\n"
             "[CHAPTER]\nTIMEBASE=1/1000\nSTART=1500\nEND=3000\ntitle=Second\n";
  }
  const auto path = CacheFolder() / ("fixture-" + key + (spec.framed ? ".asf" : ".wmv"));
  std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y"};
  if (spec.video) argv.insert(argv.end(), {"-f", "lavfi", "-i", "testsrc=size=" + spec.size + ":rate=25" + (spec.noise ? ",noise=alls=60:allf=t" : "")});
  if (spec.audio) argv.insert(argv.end(), {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=22050"});
  argv.insert(argv.end(), {"-i", meta.string()});
  // Inputs are numbered in the order given, and the metadata file comes last: index 2 behind video
  // and audio, 1 behind a single one. The loop below maps the inputs before it, so the metadata
  // file supplies tags and chapters but no stream.
  int metaInput = (spec.video ? 1 : 0) + (spec.audio ? 1 : 0);
  argv.insert(argv.end(), {"-map_metadata", std::to_string(metaInput), "-map_chapters", std::to_string(metaInput)});
  for (int i = 0; i < metaInput; ++i) argv.insert(argv.end(), {"-map", std::to_string(i)});
  // A key frame interval of 25 at 25 frames a second gives about one key frame each second.
  if (spec.video) argv.insert(argv.end(), {"-c:v", "wmv2", "-b:v", std::to_string(spec.videoKbps) + "k", "-g", "25"});
  if (spec.audio) argv.insert(argv.end(), {"-c:a", "wmav2", "-b:a", "64k"});
  argv.insert(argv.end(), {"-t", std::to_string(spec.seconds)});
  if (spec.offsetSeconds) argv.insert(argv.end(), {"-output_ts_offset", std::to_string(spec.offsetSeconds)});
  if (spec.framed) argv.insert(argv.end(), {"-f", "asf_stream"});
  argv.push_back(path.string());
  int status = -1;
  RunProgram(argv, &status);
  std::filesystem::path result = status == 0 ? path : std::filesystem::path();
  made[key] = result;
  return result;
}

// Reads chunks until the body ends or one is cut short, and keeps what came before. The length
// covers the extra head as well as the payload: a 100-byte packet is announced as 108, and the 8
// bytes in front are dropped. Chunks of other types are passed over, and a later header replaces
// an earlier one.
AsfParts SplitFramed(const std::vector<std::uint8_t>& body) {
  AsfParts parts;
  asf::ByteReader r(body);
  while (r.Remaining() >= 4) {
    std::uint16_t type = r.U16();
    std::uint16_t len = r.U16();
    auto chunk = r.Bytes(len);
    if (!r.Ok()) break;
    std::size_t skip = (type == 0x4824 || type == 0x4424) ? 8 : 4;
    if (chunk.size() < skip) break;
    std::vector<std::uint8_t> payload(chunk.begin() + static_cast<std::ptrdiff_t>(skip), chunk.end());
    if (type == 0x4824) parts.header = std::move(payload);
    else if (type == 0x4424) parts.packets.push_back(std::move(payload));
  }
  parts.packetSize = PacketSizeOf(parts.header);
  return parts;
}

// The returned header is the header object plus the 50-byte head of the data object. With a header
// object of 1000 bytes, the data object's size is read at 1016 and the first packet starts at
// 1050. A file too short for this gives empty parts.
AsfParts SplitFile(const std::vector<std::uint8_t>& file) {
  AsfParts parts;
  std::uint64_t size = asf::AsfHeader::HeaderObjectSize(file);
  if (size == 0 || size + 50 > file.size()) return parts;
  parts.header.assign(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size + 50));
  parts.packetSize = PacketSizeOf(parts.header);
  asf::ByteReader data(std::span<const std::uint8_t>(file).subspan(size + 16, 8));
  // The data object's size counts from its own start and includes its head. Stopping there keeps
  // an index behind the data from being cut up as packets, and the file's length caps a size that
  // claims too much.
  std::uint64_t end = std::min<std::uint64_t>(size + data.U64(), file.size());
  // A packet size of 0 must stop the loop, as the position would not advance. An incomplete last
  // packet is left out.
  for (std::uint64_t at = size + 50; parts.packetSize && at + parts.packetSize <= end; at += parts.packetSize)
    parts.packets.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(at),
                               file.begin() + static_cast<std::ptrdiff_t>(at + parts.packetSize));
  return parts;
}

// Writes little-endian what SplitFramed reads. Header and data chunks have 8 bytes between length
// and payload and repeat the length there; other chunks have the 4 sequence bytes alone. The
// length has 16 bits, so the payload of a header or data chunk may be at most 65,527 bytes.
void AppendChunk(std::vector<std::uint8_t>& out, std::uint16_t type, std::uint32_t sequence,
                 const std::vector<std::uint8_t>& payload) {
  bool big = type == 0x4824 || type == 0x4424;
  std::size_t len = payload.size() + (big ? 8 : 4);
  auto u16 = [&](std::size_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  u16(type);
  u16(len);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(sequence >> (8 * i)));
  if (big) {
    out.push_back(0);
    out.push_back(type == 0x4824 ? 0x0C : 0);
    u16(len);
  }
  out.insert(out.end(), payload.begin(), payload.end());
}

// A packet that starts an object of the given size but holds just zeros as its data. The fields
// take 28 bytes and zeros fill the rest up to packetSize; a smaller packetSize does not shorten
// them.
std::vector<std::uint8_t> ObjectStartPacket(std::uint16_t stream, std::uint32_t objectSize,
                                            std::uint32_t packetSize) {
  std::vector<std::uint8_t> p;
  asf::ByteWriter w(p);
  w.U8(0x82);  // error correction data, 2 bytes
  w.U16(0);
  w.U8(0x10);  // one payload, a 2-byte padding length
  w.U8(0x5D);  // replicated data length, object number and stream number in a byte, offset in 4
  w.U16(0);    // padding
  w.U32(0);    // send time
  w.U16(0);    // duration
  // The top bit marks a key frame, which leaves seven bits for the stream number.
  w.U8(static_cast<std::uint8_t>(0x80 | stream));
  w.U8(0);   // object number
  w.U32(0);  // offset into the object
  // Eight bytes of replicated data follow: the object's full size and its presentation time.
  w.U8(8);
  w.U32(objectSize);
  w.U32(0);  // presentation time
  if (p.size() < packetSize) w.Zeros(packetSize - p.size());
  return p;
}

// Gives the 64-byte body without the object's id and size, which the caller's header adds. The
// maximum object size sits at offset 40.
std::vector<std::uint8_t> ExtendedStreamProperties(std::uint16_t stream, std::uint32_t maxObjectSize) {
  std::vector<std::uint8_t> body;
  asf::ByteWriter w(body);
  w.Zeros(40);  // start and end time, bitrates, buffer sizes and fullness
  w.U32(maxObjectSize);
  w.U32(0);  // flags
  w.U16(stream);
  w.U16(0);  // language index
  w.U64(0);  // average time per frame
  w.U16(0);  // stream names
  w.U16(0);  // payload extension systems
  return body;
}

// Finds a packet, at or after from, where a receiver would join in the middle of a frame. The
// packet count is returned when there is none or the header does not parse, so callers compare
// with it before indexing.
std::size_t MidFramePacket(const AsfParts& parts, std::size_t from) {
  auto header = asf::AsfHeader::Parse(parts.header);
  if (!header) return parts.packets.size();
  std::uint16_t video = 0;
  for (const auto& s : header->streams)
    if (s.type == asf::ids::kVideoMedia) video = s.number;
  for (std::size_t k = from; k < parts.packets.size(); ++k) {
    asf::ParsedPacket packet;
    if (!asf::ParsePacket(parts.packets[k], parts.packetSize, packet) || packet.payloads.empty()) continue;
    const auto& first = packet.payloads.front();
    // The first payload decides, as it is what a receiver starting here meets first. An offset
    // above 0 means that the frame began in an earlier packet.
    if (first.stream == video && first.offset > 0 && !first.keyFrame) return k;
  }
  return parts.packets.size();
}

// Data chunks are numbered from 0, and the end chunk takes the next number: three packets are 0, 1
// and 2, and the end is 3.
std::vector<std::uint8_t> Frame(const AsfParts& parts, bool withEnd) {
  std::vector<std::uint8_t> out;
  AppendChunk(out, 0x4824, 0, parts.header);
  std::uint32_t seq = 0;
  for (const auto& p : parts.packets) AppendChunk(out, 0x4424, seq++, p);
  if (withEnd) AppendChunk(out, 0x4524, seq, {});
  return out;
}

}  // namespace qvl::testing

namespace qvl::testing {
namespace {

// The pieces of text between separators; a final separator only ends the last piece.
std::vector<std::string> SplitProbeText(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  std::size_t at = 0;
  // An empty piece in the middle is kept, so CSV columns stay in place: "a,,b" gives three pieces,
  // while "a," gives one.
  while (at < text.size()) {
    std::size_t end = text.find(separator, at);
    if (end == std::string::npos) end = text.size();
    pieces.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return pieces;
}

}  // namespace

MediaProbe ProbeMedia(const std::filesystem::path& path) {
  MediaProbe probe;
  int status = -1;
  std::string out = RunProgram({"ffprobe", "-v", "error", "-count_packets", "-show_entries",
                                "stream=nb_read_packets:format=duration", "-of", "default=nw=1", path.string()},
                               &status);
  probe.ok = status == 0;
  for (const auto& line : SplitProbeText(out, '\n')) {
    auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    // A value such as "N/A" is no number and makes the conversion throw. The probe is then marked
    // as failed, but the values read so far remain.
    try {
      if (key == "nb_read_packets") probe.packets.push_back(std::stoi(value));
      if (key == "duration") probe.duration = std::stod(value);
    } catch (...) {
      probe.ok = false;
    }
  }
  return probe;
}

// Has ffmpeg read the whole file without decoding and counts one output line per packet, leaving
// out the lines that begin with "#". A failed run gives -1, so a check for more than 0 covers
// both.
int CopiedPacketCount(const std::filesystem::path& path) {
  int status = -1;
  std::string out = RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-i", path.string(), "-c", "copy", "-f",
                                "framemd5", "-"},
                               &status);
  if (status != 0) return -1;
  int count = 0;
  for (const auto& line : SplitProbeText(out, '\n'))
    if (!line.empty() && line[0] != '#') ++count;
  return count;
}

PacketSpan ProbePackets(const std::filesystem::path& path) {
  PacketSpan span;
  int status = -1;
  std::string out = RunProgram({"ffprobe", "-v", "error", "-show_entries", "packet=codec_type,pts_time,duration_time,flags",
                                "-of", "csv=p=0", path.string()},
                               &status);
  span.ok = status == 0;
  bool videoSeen = false;
  for (const auto& line : SplitProbeText(out, '\n')) {
    const auto fields = SplitProbeText(line, ',');
    if (fields.size() < 4) continue;
    try {
      const double pts = std::stod(fields[1]);
      const double duration = fields[2].empty() || fields[2] == "N/A" ? 0 : std::stod(fields[2]);
      // The first packet sets the start whatever the field held before. After that the smallest
      // time wins, because packets of several streams need not come in time order: 0.04 followed
      // by 0.0 gives 0.0.
      if (span.packets == 0 || pts < span.start) span.start = pts;
      // The end includes the last packet's duration; a packet without one counts as 0 long.
      span.end = std::max(span.end, pts + duration);
      ++span.packets;
    } catch (...) {
      span.ok = false;
    }
    // Looks at the first video packet in file order, even if audio comes before it; later ones
    // leave the answer alone.
    if (fields[0] == "video" && !videoSeen) {
      videoSeen = true;
      span.firstVideoKey = fields[3].find('K') != std::string::npos;
    }
  }
  return span;
}

}  // namespace qvl::testing
