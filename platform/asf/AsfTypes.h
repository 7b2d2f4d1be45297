#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/asf/Guid.h"

namespace qvl::asf {

// Attribute value types, numbered as the runtime numbers them.
enum class AttrType : std::uint16_t { Dword = 0, String = 1, Binary = 2, Bool = 3, Qword = 4, Word = 5, Guid = 6 };

// One header attribute. value holds the bytes as the runtime hands them out: strings as UTF-16LE
// with a trailing NUL, BOOL as 4 bytes, numbers little-endian.
struct Attribute {
  std::uint16_t stream = 0;  // 0: the file's own
  std::u16string name;
  AttrType type = AttrType::String;
  std::vector<std::uint8_t> value;
  friend bool operator==(const Attribute&, const Attribute&) = default;
};

struct CodecInfo {
  std::uint16_t type = 0;  // 1 video, 2 audio, 0xFFFF unknown
  std::u16string name;
  std::u16string description;
  std::vector<std::uint8_t> info;
  friend bool operator==(const CodecInfo&, const CodecInfo&) = default;
};

struct ScriptCommand {
  std::u16string type;
  std::u16string command;
  std::uint64_t time = 0;  // 100 ns, presentation time
  friend bool operator==(const ScriptCommand&, const ScriptCommand&) = default;
};

struct Marker {
  std::u16string name;
  std::uint64_t time = 0;  // 100 ns, presentation time without the preroll
  friend bool operator==(const Marker&, const Marker&) = default;
};

struct FileProperties {
  Guid fileId;
  std::uint64_t fileSize = 0;
  std::uint64_t creationDate = 0;
  std::uint64_t packetCount = 0;
  std::uint64_t playDuration = 0;  // 100 ns, preroll included
  std::uint64_t sendDuration = 0;  // 100 ns
  std::uint64_t preroll = 0;       // ms
  std::uint32_t flags = 0;         // 1 broadcast, 2 seekable
  std::uint32_t minPacketSize = 0;
  std::uint32_t maxPacketSize = 0;
  std::uint32_t maxBitrate = 0;
};

inline constexpr std::uint32_t kBroadcastFlag = 1;
inline constexpr std::uint32_t kSeekableFlag = 2;

// One stream of the profile: its number and major type, and the object that declares it.
struct StreamInfo {
  std::uint16_t number = 0;
  Guid type;
};

// Sample flags as the runtime passes them.
inline constexpr std::uint32_t kCleanPoint = 1;
inline constexpr std::uint32_t kDiscontinuity = 2;
inline constexpr std::uint32_t kDataLoss = 4;

}  // namespace qvl::asf
