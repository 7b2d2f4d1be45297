#pragma once

#include <cstdint>
#include <mutex>
#include <span>
#include <string>

#include "platform/asf/AsfHeader.h"
#include "platform/asf/Result.h"

namespace qvl::asf {

// The editable view of a header: attributes per stream, markers, script commands and codec
// descriptions. Stream 0 also shows the read-only attributes the file properties give
// ("Duration", "Bitrate", "Seekable", "Broadcast"), which SetAttribute refuses with kInvalidArg.
// Thread-safe; a locked header (a writer that has begun) refuses every change.
class HeaderInfo {
public:
  HeaderInfo() = default;
  explicit HeaderInfo(AsfHeader header) : header_(std::move(header)) {}

  std::uint16_t GetAttributeCount(std::uint16_t stream) const;
  HResult GetAttributeByIndex(std::uint16_t stream, std::uint16_t index, Attribute& out) const;
  HResult GetAttributeByName(std::uint16_t stream, const std::u16string& name, Attribute& out) const;
  // Replaces an attribute of that name and stream, or adds one. kInvalidArg for a read-only
  // name, a stream not in the header, or a value that does not fit its type.
  HResult SetAttribute(std::uint16_t stream, const std::u16string& name, AttrType type,
                       std::span<const std::uint8_t> value);

  std::uint16_t GetMarkerCount() const;
  HResult GetMarker(std::uint16_t index, Marker& out) const;
  HResult AddMarker(const std::u16string& name, std::uint64_t time);  // kept in time order

  std::uint16_t GetScriptCount() const;
  HResult GetScript(std::uint16_t index, ScriptCommand& out) const;
  HResult AddScript(const std::u16string& type, const std::u16string& command, std::uint64_t time);

  std::uint32_t GetCodecInfoCount() const;
  HResult GetCodecInfo(std::uint32_t index, CodecInfo& out) const;
  HResult AddCodecInfo(const CodecInfo& info);

  AsfHeader Snapshot() const;
  void Replace(AsfHeader header);
  void Lock();

private:
  std::vector<Attribute> AttributesOf(std::uint16_t stream) const;

  mutable std::mutex mutex_;
  AsfHeader header_;
  bool locked_ = false;
};

}  // namespace qvl::asf
