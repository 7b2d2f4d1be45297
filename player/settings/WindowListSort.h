#pragma once

#include <vector>

#include "player/settings/WindowAspect.h"
#include "player/settings/WindowSize.h"
#include "player/settings/WindowZoom.h"

namespace sl {

// The column sorts of the zoom, size and aspect lists. Every sort is stable; `descending`
// false puts enabled entries, or the smallest values, first.
class WindowListSort {
public:
  // Column 0 the check box, 1 the percent.
  static void Zooms(std::vector<WindowZoom>& list, int column, bool descending);
  // Column 0 the check box, 1 the area.
  static void Sizes(std::vector<WindowSize>& list, int column, bool descending);
  // By the product x * y, taken in 64 bits: each term may be up to 2^31 - 1.
  static void Aspects(std::vector<WindowAspect>& list, bool descending);
};

}  // namespace sl
