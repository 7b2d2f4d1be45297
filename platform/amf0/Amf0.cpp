/*
 * Writes and reads big-endian AMF0 primitives, and measures how many bytes an encoded value takes
 * without building it. The readers return the number of bytes consumed, or 0 on failure with the
 * output left untouched. AmfValueSize starts a measurement at depth 0; nested containers then
 * recurse through the property list and back, and a 0 from any level fails the whole measurement.
 */
#include "platform/amf0/Amf0.h"

#include <bit>
#include <cstring>

namespace qvl::amf0 {

namespace {

// Subtracts only once offset is known to be within the data, so a huge count cannot wrap the sum.
// With 10 bytes, offset 8 and count 3, 3 <= 2 fails.
bool Has(const Bytes& data, std::size_t offset, std::size_t count) {
  return offset <= data.size() && count <= data.size() - offset;
}

bool IsEndMarker(const Bytes& data, std::size_t offset) {
  return Has(data, offset, 3) && data[offset] == 0 && data[offset + 1] == 0 &&
         data[offset + 2] == kObjectEnd;
}

std::size_t ValueSize(const Bytes& data, std::size_t offset, int depth);

// The value is measured first, so the eight bytes of a number are known to be there when it is
// read. Other types report number as 0.
std::size_t PropertySize(const Bytes& data, std::size_t offset, int depth, std::string& name,
                         std::uint8_t& marker, double& number) {
  std::size_t key = ReadShortString(data, offset, name);
  if (key == 0) return 0;
  std::size_t value = ValueSize(data, offset + key, depth);
  if (value == 0) return 0;
  marker = data[offset + key];
  number = 0;
  if (marker == kNumber) ReadDouble(data, offset + key + 1, number);
  return key + value;
}

// The size includes the marker byte. An unknown marker gives 0, since its length cannot be told.
std::size_t ValueSize(const Bytes& data, std::size_t offset, int depth) {
  std::uint8_t marker = 0;
  if (ReadByte(data, offset, marker) == 0) return 0;
  const std::size_t body = offset + 1;
  switch (marker) {
    case kNumber:
      return Has(data, body, 8) ? 9 : 0;
    case kBoolean:
      return Has(data, body, 1) ? 2 : 0;
    case kString: {
      std::uint16_t length = 0;
      if (ReadU16(data, body, length) == 0 || !Has(data, body + 2, length)) return 0;
      return 3 + std::size_t{length};
    }
    case kObject: {
      // Each nested container passes depth + 1, so this limit bounds the recursion on deeply
      // nested input.
      if (depth >= kMaxDepth) return 0;
      std::size_t list = PropertyListSize(data, body, depth + 1);
      return list == 0 ? 0 : 1 + list;
    }
    case kMovieClip:
    case kNull:
    case kUndefined:
    case kObjectEnd:
      return 1;
    case kReference:
      return Has(data, body, 2) ? 3 : 0;
    case kEcmaArray: {
      // The four count bytes must be present but their value is ignored: the end marker closes the
      // list.
      if (depth >= kMaxDepth || !Has(data, body, 4)) return 0;
      std::size_t list = PropertyListSize(data, body + 4, depth + 1);
      return list == 0 ? 0 : 5 + list;
    }
    case kStrictArray: {
      if (depth >= kMaxDepth) return 0;
      std::uint32_t count = 0;
      if (ReadU32(data, body, count) == 0) return 0;
      std::size_t total = 5;
      // Each item takes at least one byte, so a count larger than the data holds fails at its end.
      // Two nulls give 5 + 1 + 1 = 7.
      for (std::uint32_t i = 0; i < count; ++i) {
        std::size_t item = ValueSize(data, offset + total, depth + 1);
        if (item == 0) return 0;
        total += item;
      }
      return total;
    }
    case kDate:
      return Has(data, body, 10) ? 11 : 0;
    case kLongString: {
      std::uint32_t length = 0;
      if (ReadU32(data, body, length) == 0 || !Has(data, body + 4, length)) return 0;
      return 5 + std::size_t{length};
    }
    default:
      return 0;
  }
}

}  // namespace

void WriteU16(Bytes& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value));
}

void WriteU32(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void WriteDouble(Bytes& out, double value) {
  // The sign and exponent go out first: 1.0 becomes 3F F0 and six zero bytes.
  auto bits = std::bit_cast<std::uint64_t>(value);
  for (int shift = 56; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(bits >> shift));
}

void WriteKey(Bytes& out, std::string_view name) {
  WriteU16(out, static_cast<std::uint16_t>(name.size()));
  out.insert(out.end(), name.begin(), name.end());
}

void WriteMarker(Bytes& out, std::uint8_t marker) { out.push_back(marker); }

std::size_t ReadByte(const Bytes& data, std::size_t offset, std::uint8_t& out) {
  if (!Has(data, offset, 1)) return 0;
  out = data[offset];
  return 1;
}

std::size_t ReadU16(const Bytes& data, std::size_t offset, std::uint16_t& out) {
  if (!Has(data, offset, 2)) return 0;
  out = static_cast<std::uint16_t>((data[offset] << 8) | data[offset + 1]);
  return 2;
}

std::size_t ReadU32(const Bytes& data, std::size_t offset, std::uint32_t& out) {
  if (!Has(data, offset, 4)) return 0;
  out = (std::uint32_t{data[offset]} << 24) | (std::uint32_t{data[offset + 1]} << 16) |
        (std::uint32_t{data[offset + 2]} << 8) | data[offset + 3];
  return 4;
}

std::size_t ReadDouble(const Bytes& data, std::size_t offset, double& out) {
  if (!Has(data, offset, 8)) return 0;
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < 8; ++i) bits = (bits << 8) | data[offset + i];
  out = std::bit_cast<double>(bits);
  return 8;
}

std::size_t ReadBytes(const Bytes& data, std::size_t offset, std::size_t count, Bytes& out) {
  if (count == 0 || !Has(data, offset, count)) return 0;
  out.assign(data.begin() + static_cast<std::ptrdiff_t>(offset),
             data.begin() + static_cast<std::ptrdiff_t>(offset + count));
  return count;
}

std::size_t ReadShortString(const Bytes& data, std::size_t offset, std::string& out) {
  std::uint16_t length = 0;
  if (ReadU16(data, offset, length) == 0 || !Has(data, offset + 2, length)) return 0;
  const char* text = reinterpret_cast<const char*>(data.data() + offset + 2);
  // The text stops at its first NUL, but the returned size covers the full encoded length, keeping
  // the next read aligned. An empty string returns 2, distinct from failure.
  out.assign(text, strnlen(text, length));
  return 2 + std::size_t{length};
}

std::size_t AmfValueSize(const Bytes& data, std::size_t offset, Bytes* out) {
  std::size_t size = ValueSize(data, offset, 0);
  if (size != 0 && out != nullptr) ReadBytes(data, offset, size, *out);
  return size;
}

// The size includes the three-byte end marker, so an empty list gives 3. The visitor runs as
// properties are read and may have seen some before a later one fails the list.
std::size_t PropertyListSize(const Bytes& data, std::size_t offset, int depth,
                             const PropertyVisitor& visit) {
  std::size_t position = offset;
  while (true) {
    // Must precede the property read, which would accept these bytes as an empty key with a
    // one-byte value and run on past the end.
    if (IsEndMarker(data, position)) return position + 3 - offset;
    if (!Has(data, position, 3)) return 0;
    std::string name;
    std::uint8_t marker = 0;
    double number = 0;
    std::size_t property = PropertySize(data, position, depth, name, marker, number);
    if (property == 0) return 0;
    if (visit) visit(name, marker, number);
    position += property;
  }
}

}  // namespace qvl::amf0
