#pragma once

#include <string>

namespace sl {

// A font named by face and point size.
struct FontConfig {
  std::wstring name = L"MS UI Gothic";
  int point = 9;

  friend bool operator==(const FontConfig&, const FontConfig&) = default;
};

}  // namespace sl
