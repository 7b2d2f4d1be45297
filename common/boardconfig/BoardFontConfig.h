#pragma once

#include "common/boardconfig/FontConfig.h"

namespace sl {

// `detail.font`: the fonts of the thread-select, search and extract windows.
struct BoardFontConfig {
  FontConfig thread;
  FontConfig search;
  FontConfig extract;

  friend bool operator==(const BoardFontConfig&, const BoardFontConfig&) = default;
};

}  // namespace sl
