#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace sl {

// How a local file's recording time is found and shown.
struct DatetimeConfig {
  int type = 2;  // 0 not at all, 1 the file's creation time, 2 `exp` over the file name
  std::wstring exp = L"(\\d{4})(\\d{2})(\\d{2})\\D*(\\d{2})(\\d{2})(\\d{2})";
  std::array<std::int32_t, 6> sub{1, 2, 3, 4, 5, 6};  // groups of year, month, day, hour, minute, second
  int date = 2;  // 0 no weekday, 1 English weekday, 2 kanji weekday
  int time = 0;  // 0 24 hours, 1 12 hours (English), 2 12 hours (kanji)

  friend bool operator==(const DatetimeConfig&, const DatetimeConfig&) = default;
};

}  // namespace sl
