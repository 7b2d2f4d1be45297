#pragma once

#include <cstdint>

namespace utl {

// A local calendar time with millisecond resolution, the shape log entries carry.
struct SystemTime {
  std::uint16_t year = 0;
  std::uint16_t month = 0;
  std::uint16_t dayOfWeek = 0;  // 0 = Sunday
  std::uint16_t day = 0;
  std::uint16_t hour = 0;
  std::uint16_t minute = 0;
  std::uint16_t second = 0;
  std::uint16_t milliseconds = 0;

  static SystemTime Now();  // local time
};

}  // namespace utl
