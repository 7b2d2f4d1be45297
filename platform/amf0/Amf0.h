#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// AMF0 as FLV script tags carry it: big-endian numbers, the published markers.
namespace qvl::amf0 {

using Bytes = std::vector<std::uint8_t>;

enum Marker : std::uint8_t {
  kNumber = 0,
  kBoolean = 1,
  kString = 2,
  kObject = 3,
  kMovieClip = 4,
  kNull = 5,
  kUndefined = 6,
  kReference = 7,
  kEcmaArray = 8,
  kObjectEnd = 9,
  kStrictArray = 10,
  kDate = 11,
  kLongString = 12,
};

// Nesting deeper than this makes a body unreadable: the stream is outside input and a
// crafted tag must not exhaust the stack.
constexpr int kMaxDepth = 64;

void WriteU16(Bytes& out, std::uint16_t value);
void WriteU32(Bytes& out, std::uint32_t value);
void WriteDouble(Bytes& out, double value);
// 16-bit length, then the name's bytes; no marker.
void WriteKey(Bytes& out, std::string_view name);
void WriteMarker(Bytes& out, std::uint8_t marker);

// Each reader answers the count of bytes taken, 0 when the data is too short.
std::size_t ReadByte(const Bytes& data, std::size_t offset, std::uint8_t& out);
std::size_t ReadU16(const Bytes& data, std::size_t offset, std::uint16_t& out);
std::size_t ReadU32(const Bytes& data, std::size_t offset, std::uint32_t& out);
std::size_t ReadDouble(const Bytes& data, std::size_t offset, double& out);
std::size_t ReadBytes(const Bytes& data, std::size_t offset, std::size_t count, Bytes& out);
// The bytes after the 16-bit length, cut at the first zero byte.
std::size_t ReadShortString(const Bytes& data, std::size_t offset, std::string& out);

// Length of the AMF0 value at offset, marker included; 0 when it cannot be read. When out is
// given, the value's bytes are copied into it.
std::size_t AmfValueSize(const Bytes& data, std::size_t offset, Bytes* out = nullptr);

// Called per property of a scanned list: its name and, for a number value, the number.
using PropertyVisitor = std::function<void(const std::string& name, std::uint8_t marker, double number)>;

// Length of the property list at offset up to and including its end marker 00 00 09; 0 when a
// property cannot be read or the data ends first. depth counts the enclosing values.
std::size_t PropertyListSize(const Bytes& data, std::size_t offset, int depth,
                             const PropertyVisitor& visit = {});

}  // namespace qvl::amf0
