#pragma once

#include <array>
#include <cstdint>

#include "platform/types/WinTypes.h"
#include "common/xml/XmlParser.h"

namespace sl {

// The post overlay's look. The eleven-entry arrays are indexed by element: 0 number, 1 name,
// 2 mail, 3 date, 4 ID, 5 body, 6 number (short forms), 7 time (short forms), 8 separator,
// 9 mail brackets, 10 ID header; `text`, `link` and `sage` are chosen by the mail field.
struct ResConfig {
  using Colors11 = std::array<qvl::COLORREF, 11>;
  using Colors6 = std::array<qvl::COLORREF, 6>;

  int formatType = 0;  // 0-5: normal, simple, compact, each also with non-default names only
  int formatSpace = 2;
  int formatWidth = 300;  // 0 no limit
  int formatPunct = 2;    // 0 none, 1 space, 2 colon
  bool formatSecond = false;
  qvl::LOGFONTW formatFont;
  bool idEnable = true;
  int idThreshold = 5;
  Colors11 text{0, 0x008000, 0x008000, 0, 0, 0, 0, 0x008000, 0, 0, 0};
  Colors11 link{0, 0xFF0000, 0xFF0000, 0, 0, 0, 0, 0xFF0000, 0, 0, 0xFF0000};
  Colors11 sage{0, 0x800080, 0x800080, 0, 0, 0, 0, 0x800080, 0, 0, 0x0000FF};
  std::array<std::int32_t, 11> bold{0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  int boxMarginX = 4;
  int boxMarginY = 4;
  int boxSpace = 1;
  bool boxPunct = false;
  int boxSeparate = 0;
  Colors6 boxColor{0xF8F8F8, 0xF8F8F8, 0xF8F8F8, 0xF8F8F8, 0xF8F8F8, 0xF8F8F8};
  Colors6 boxLatest{0xFFE0E0, 0xFFE0E0, 0xFFE0E0, 0xFFE0E0, 0xFFE0E0, 0xFFE0E0};
  int backMarginX = 1;
  int backMarginY = 1;
  bool backOpaqueEnable = false;
  int backOpaqueText = 255;
  int backOpaqueBack = 224;
  Colors6 backColor{0xC0C0C0, 0xC0C0C0, 0x323232, 0x323232, 0x323232, 0x323232};

  ResConfig();
  friend bool operator==(const ResConfig&, const ResConfig&) = default;

  static void Load(const XmlParser& look, ResConfig& target);
  static void Save(const XmlParser& look, const ResConfig& source);
};

}  // namespace sl
