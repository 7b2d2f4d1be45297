#include "player/settings/ProcAmpRange.h"

#include <algorithm>
#include <cstdint>

namespace sl {

int ProcAmpRange::Next(Scroll action, int position, int thumb) const {
  // In 64 bits: a range near the int limits must not wrap when a step is added.
  const std::int64_t pos = position;
  switch (action) {
    case Scroll::LineLeft:
    case Scroll::PageLeft:
      return static_cast<int>(std::max<std::int64_t>(minimum, pos - step));
    case Scroll::LineRight:
    case Scroll::PageRight:
      return static_cast<int>(std::min<std::int64_t>(maximum, pos + step));
    case Scroll::ThumbPosition:
    case Scroll::ThumbTrack:
      return step < 1 ? thumb : thumb / step * step;
    case Scroll::Other:
      break;
  }
  return position;
}

}  // namespace sl
