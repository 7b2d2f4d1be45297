#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/asf/Guid.h"

namespace qvl::asf {

// Little-endian appends to a byte vector.
class ByteWriter {
public:
  explicit ByteWriter(std::vector<std::uint8_t>& out) : out_(out) {}

  void U8(std::uint8_t v) { out_.push_back(v); }
  void U16(std::uint16_t v);
  void U32(std::uint32_t v);
  void U64(std::uint64_t v);
  void WriteGuid(const Guid& g) { out_.insert(out_.end(), g.bytes.begin(), g.bytes.end()); }
  void Bytes(std::span<const std::uint8_t> b) { out_.insert(out_.end(), b.begin(), b.end()); }
  void Zeros(std::size_t n) { out_.resize(out_.size() + n); }
  // UTF-16LE code units, with a trailing NUL when withNul.
  void Utf16(const std::u16string& s, bool withNul);
  std::size_t Size() const { return out_.size(); }
  // Overwrites 8 bytes at pos (object sizes known only at the end).
  void PatchU64(std::size_t pos, std::uint64_t v);

  // Starts an object: GUID and a size placeholder; EndObject fills the size in.
  std::size_t BeginObject(const Guid& id);
  void EndObject(std::size_t start) { PatchU64(start + 16, out_.size() - start); }

private:
  std::vector<std::uint8_t>& out_;
};

}  // namespace qvl::asf
