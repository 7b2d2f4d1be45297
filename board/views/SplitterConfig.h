#pragma once

#include "platform/types/WinTypes.h"

namespace sl {

// The bar between the player and its thread view ("detail.splitter").
struct SplitterConfig {
  int split = 6;
  bool edge = true;  // a raised 3D edge instead of the two colours
  qvl::COLORREF face = qvl::RGB(240, 240, 240);
  qvl::COLORREF border = qvl::RGB(208, 208, 208);
};

}  // namespace sl
