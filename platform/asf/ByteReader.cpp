/*
 * Reads little-endian fields from a span, with every read going through Bytes, the one place that
 * checks bounds and moves the position. After the first failure the reader stays failed and later
 * reads give zero or empty results.
 */
#include "platform/asf/ByteReader.h"

namespace qvl::asf {

std::span<const std::uint8_t> ByteReader::Bytes(std::size_t n) {
  // Comparing n with what is left avoids pos_ + n, which could wrap for a huge n.
  if (!ok_ || n > data_.size() - pos_) {
    ok_ = false;
    return {};
  }
  // A view, not a copy: it is valid only while the underlying data lives.
  auto s = data_.subspan(pos_, n);
  pos_ += n;
  return s;
}

std::uint8_t ByteReader::U8() {
  auto b = Bytes(1);
  return b.empty() ? 0 : b[0];
}

std::uint16_t ByteReader::U16() {
  auto b = Bytes(2);
  return b.empty() ? 0 : static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::uint32_t ByteReader::U32() {
  auto b = Bytes(4);
  if (b.empty()) return 0;
  return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
         (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

std::uint64_t ByteReader::U64() {
  std::uint64_t lo = U32();
  std::uint64_t hi = U32();
  return lo | (hi << 32);
}

std::uint32_t ByteReader::Sized(int lengthType) {
  switch (lengthType & 3) {
    case 1: return U8();
    case 2: return U16();
    // Code 3 means four bytes, not three.
    case 3: return U32();
    default: return 0;
  }
}

Guid ByteReader::ReadGuid() {
  Guid g;
  auto b = Bytes(16);
  for (std::size_t i = 0; i < b.size(); ++i) g.bytes[i] = b[i];
  return g;
}

std::u16string ByteReader::Utf16(std::size_t byteCount) {
  auto b = Bytes(byteCount);
  std::u16string s;
  s.reserve(b.size() / 2);
  // An odd last byte is consumed but gives no character.
  for (std::size_t i = 0; i + 1 < b.size(); i += 2) s.push_back(static_cast<char16_t>(b[i] | (b[i + 1] << 8)));
  if (!s.empty() && s.back() == u'\0') s.pop_back();
  return s;
}

}  // namespace qvl::asf
