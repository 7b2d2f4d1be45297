#pragma once

#include "platform/types/WinTypes.h"

namespace sl {

// `detail.splitter`: the bar between a thread view and its second pane.
struct SplitterConfig {
  int split = 6;
  bool edge = true;
  qvl::COLORREF face = 0xF0F0F0;
  qvl::COLORREF border = 0xD0D0D0;
  friend bool operator==(const SplitterConfig&, const SplitterConfig&) = default;
};

}  // namespace sl
