#pragma once

#include <array>

#include "platform/types/WinTypes.h"
#include "common/xml/XmlParser.h"

namespace sl {

// The status bar's look.
struct StatusConfig {
  qvl::LOGFONTW font;
  int marginX = 4;
  int marginY = 2;
  std::array<qvl::COLORREF, 1> text{0xFFFFFF};
  // gradient top, gradient bottom, top line, bottom line
  std::array<qvl::COLORREF, 4> color{0x202020, 0, 0x202020, 0};

  StatusConfig();
  friend bool operator==(const StatusConfig&, const StatusConfig&) = default;

  // The cursor is on the look's element: `display.status` or a custom item.
  static void Load(const XmlParser& look, StatusConfig& target);
  static void Save(const XmlParser& look, const StatusConfig& source);
};

}  // namespace sl
