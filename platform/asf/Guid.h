#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qvl::asf {

// A GUID in the byte order ASF files hold it (Data1-3 little-endian, Data4 as is).
struct Guid {
  std::array<std::uint8_t, 16> bytes{};

  // "75B22630-668E-11CF-A6D9-00AA0062CE6C"; a malformed text gives the null GUID.
  static constexpr Guid FromText(std::string_view t) {
    Guid g;
    if (t.size() != 36) return g;
    auto hex = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    std::uint8_t raw[16]{};
    int n = 0;
    for (std::size_t i = 0; i < t.size() && n < 32; ++i) {
      if (t[i] == '-') continue;
      int v = hex(t[i]);
      if (v < 0) return Guid{};
      raw[n / 2] = static_cast<std::uint8_t>((raw[n / 2] << 4) | v);
      ++n;
    }
    if (n != 32) return Guid{};
    constexpr int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    for (int i = 0; i < 16; ++i) g.bytes[i] = raw[order[i]];
    return g;
  }

  std::string ToText() const;
  bool IsNull() const { return *this == Guid{}; }
  friend constexpr bool operator==(const Guid&, const Guid&) = default;
};

}  // namespace qvl::asf
