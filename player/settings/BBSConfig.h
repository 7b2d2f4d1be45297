#pragma once

#include <array>

#include "platform/types/WinTypes.h"
#include "common/xml/XmlParser.h"

namespace sl {

// The board bar's look.
struct BBSConfig {
  qvl::LOGFONTW font;
  int marginX = 4;
  int marginY = 2;
  std::array<qvl::COLORREF, 1> text{0xFFFFFF};
  std::array<qvl::COLORREF, 4> color{0, 0x202020, 0x202020, 0};  // as the status look's
  bool titleBold = true;
  std::array<qvl::COLORREF, 1> titleText{0x0000FF};  // title once the thread has ended
  qvl::LOGFONTW editFont;                            // the post box

  BBSConfig();
  friend bool operator==(const BBSConfig&, const BBSConfig&) = default;

  static void Load(const XmlParser& look, BBSConfig& target);
  static void Save(const XmlParser& look, const BBSConfig& source);
};

}  // namespace sl
