#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Helpers of the fuzz targets: the input as text and cut into parts.
namespace qvl::fuzz {

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The input cut at each NUL byte, so one input can feed several fields or files.
inline std::vector<std::string> Parts(std::string_view text, std::size_t count) {
  std::vector<std::string> parts(count);
  std::size_t i = 0;
  for (char c : text) {
    if (c == '\0' && i + 1 < count) {
      ++i;
      continue;
    }
    parts[i].push_back(c);
  }
  return parts;
}

}  // namespace qvl::fuzz
