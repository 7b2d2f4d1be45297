#pragma once

#include <array>

#include "platform/types/WinTypes.h"
#include "common/xml/XmlParser.h"

namespace sl {

// The channel information window's look (and the seek hint's, see HintConfig).
struct ChannelConfig {
  qvl::LOGFONTW font;
  int marginX = 4;
  int marginY = 2;
  bool opaqueEnable = true;
  int opaqueText = 224;  // 0 to 255
  int opaqueBack = 192;
  std::array<qvl::COLORREF, 1> text{0xFFFFFF};
  // surface top and bottom, left, top, right and bottom edges
  std::array<qvl::COLORREF, 6> color{0x404040, 0, 0x404040, 0x606060, 0x404040, 0};

  ChannelConfig();
  friend bool operator==(const ChannelConfig&, const ChannelConfig&) = default;

  static void Load(const XmlParser& look, ChannelConfig& target);
  static void Save(const XmlParser& look, const ChannelConfig& source);
};

}  // namespace sl
