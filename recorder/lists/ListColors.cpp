/*
 * Mixes two colours channel by channel; halving before adding keeps each sum within a byte: 127 +
 * 127 = 254.
 */
#include "recorder/lists/ListColors.h"

namespace qvl::lists {

COLORREF BlendColors(COLORREF a, COLORREF b) {
  auto half = [](BYTE x, BYTE y) { return static_cast<BYTE>(x / 2 + y / 2); };
  return RGB(half(GetRValue(a), GetRValue(b)), half(GetGValue(a), GetGValue(b)),
             half(GetBValue(a), GetBValue(b)));
}

}  // namespace qvl::lists
