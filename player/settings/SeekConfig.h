#pragma once

#include <array>

#include "platform/types/WinTypes.h"
#include "common/xml/XmlParser.h"

namespace sl {

// The seek bar's look.
struct SeekConfig {
  qvl::LOGFONTW font;
  int marginX = 4;
  int marginY = 2;
  int knob = 5;
  std::array<qvl::COLORREF, 2> text{0xFFFFFF, 0xB4B4B4};
  // pairs: played part, unplayed part, knob, top edge, bottom edge
  std::array<qvl::COLORREF, 10> color{0, 0x808080, 0, 0x202020, 0, 0xFFFFFF, 0x606060, 0x202020, 0, 0};

  SeekConfig();
  friend bool operator==(const SeekConfig&, const SeekConfig&) = default;

  static void Load(const XmlParser& look, SeekConfig& target);
  static void Save(const XmlParser& look, const SeekConfig& source);
};

}  // namespace sl
