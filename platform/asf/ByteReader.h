#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/asf/Guid.h"

namespace qvl::asf {

// Little-endian reads over a byte span. A read past the end sets the failed state and gives
// zeros, so a parser checks Ok() once after a group of fields.
class ByteReader {
public:
  explicit ByteReader(std::span<const std::uint8_t> data) : data_(data) {}

  std::uint8_t U8();
  std::uint16_t U16();
  std::uint32_t U32();
  std::uint64_t U64();
  // A field of 0, 1, 2 or 4 bytes as the ASF length-type bits code it (0..3).
  std::uint32_t Sized(int lengthType);
  Guid ReadGuid();
  std::span<const std::uint8_t> Bytes(std::size_t n);
  // UTF-16LE text of byteCount bytes, one trailing NUL removed.
  std::u16string Utf16(std::size_t byteCount);
  void Skip(std::size_t n) { Bytes(n); }

  bool Ok() const { return ok_; }
  std::size_t Position() const { return pos_; }
  std::size_t Remaining() const { return ok_ ? data_.size() - pos_ : 0; }

private:
  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace qvl::asf
