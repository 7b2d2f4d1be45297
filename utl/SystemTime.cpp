/*
 * Reads the system clock once and splits that reading into local calendar fields and milliseconds,
 * so both parts belong to the same moment.
 */
#include "utl/SystemTime.h"

#include <chrono>
#include <ctime>

namespace utl {

SystemTime SystemTime::Now() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t secs = std::chrono::system_clock::to_time_t(now);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  localtime_r(&secs, &tm);
  SystemTime t;
  // tm_year counts from 1900, so 125 gives 2025; tm_mon counts from 0.
  t.year = static_cast<std::uint16_t>(tm.tm_year + 1900);
  t.month = static_cast<std::uint16_t>(tm.tm_mon + 1);
  t.dayOfWeek = static_cast<std::uint16_t>(tm.tm_wday);
  t.day = static_cast<std::uint16_t>(tm.tm_mday);
  t.hour = static_cast<std::uint16_t>(tm.tm_hour);
  t.minute = static_cast<std::uint16_t>(tm.tm_min);
  t.second = static_cast<std::uint16_t>(tm.tm_sec);
  t.milliseconds = static_cast<std::uint16_t>(ms < 0 ? 0 : ms);
  return t;
}

}  // namespace utl
