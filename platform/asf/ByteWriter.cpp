/*
 * Appends little-endian values to the caller's vector and overwrites earlier bytes once an
 * object's size is known. BeginObject and EndObject work as a pair around the body.
 */
#include "platform/asf/ByteWriter.h"

namespace qvl::asf {

void ByteWriter::U16(std::uint16_t v) {
  out_.push_back(static_cast<std::uint8_t>(v));
  out_.push_back(static_cast<std::uint8_t>(v >> 8));
}

void ByteWriter::U32(std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void ByteWriter::U64(std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void ByteWriter::Utf16(const std::u16string& s, bool withNul) {
  for (char16_t c : s) U16(static_cast<std::uint16_t>(c));
  if (withNul) U16(0);
}

void ByteWriter::PatchU64(std::size_t pos, std::uint64_t v) {
  // The 8 bytes must already exist; nothing is appended.
  for (int i = 0; i < 8; ++i) out_[pos + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::size_t ByteWriter::BeginObject(const Guid& id) {
  // An offset stays valid when the vector reallocates, as a pointer would not.
  std::size_t start = out_.size();
  WriteGuid(id);
  U64(0);
  return start;
}

}  // namespace qvl::asf
