#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/asf/AsfTypes.h"
#include "platform/asf/Guid.h"

namespace qvl::asf {

// An object kept as it was read, for objects passed through untouched.
struct RawObject {
  Guid id;
  std::vector<std::uint8_t> body;  // after the 24-byte object head
};

// The ASF header object taken apart: the file properties, the profile (stream declarations and
// everything else about the streams, passed through), the header extension's children, and
// the parts the runtime exposes for editing (attributes, codec list, script commands, markers).
class AsfHeader {
public:
  FileProperties file;
  std::vector<StreamInfo> streams;
  std::vector<RawObject> profileObjects;    // top-level objects not modelled below
  std::vector<RawObject> extensionObjects;  // header extension children but metadata and padding
  std::vector<Attribute> attributes;        // content descriptions (stream 0) and metadata
  std::vector<CodecInfo> codecs;
  std::vector<ScriptCommand> scripts;
  std::vector<Marker> markers;

  // headerObject holds the whole header object, GUID first. Nothing on malformed input, with
  // the reason in error.
  static std::optional<AsfHeader> Parse(std::span<const std::uint8_t> headerObject,
                                        std::string* error = nullptr);
  // Size of the header object at the start of data, or 0 when data does not start with one or
  // is too short to tell.
  static std::uint64_t HeaderObjectSize(std::span<const std::uint8_t> data);

  std::vector<std::uint8_t> Serialize() const;

  std::uint32_t PacketSize() const { return file.maxPacketSize; }
  const StreamInfo* FindStream(std::uint16_t number) const;
  // The largest media object the header declares for a stream (its extended stream properties),
  // 0 when it declares none.
  std::uint32_t MaxObjectSize(std::uint16_t stream) const;
};

}  // namespace qvl::asf
