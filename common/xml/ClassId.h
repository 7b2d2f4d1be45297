#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace sl {

// A COM class identifier in its Windows layout (the decoder choices store them).
struct ClassId {
  std::uint32_t data1 = 0;
  std::uint16_t data2 = 0;
  std::uint16_t data3 = 0;
  std::array<std::uint8_t, 8> data4{};

  bool IsNull() const { return *this == ClassId{}; }
  friend bool operator==(const ClassId&, const ClassId&) = default;

  // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hex digits, 38 characters.
  std::wstring ToString() const;
  // The braced form (hex digits of either case); false, with out all zero, for anything else.
  static bool FromString(const std::wstring& text, ClassId& out);
};

}  // namespace sl
