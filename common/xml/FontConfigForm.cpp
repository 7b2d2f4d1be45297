/*
 * Converts between a face with a point size and a LOGFONT, using the screen resolution current at
 * the call.
 */
#include "common/xml/FontConfigForm.h"

#include <cstdlib>

#include "common/xml/FaceName.h"
#include "common/xml/ScreenMetrics.h"

namespace sl {

qvl::LOGFONTW ToLogFont(const FontConfig& font) { return MakeLogFont(font.name.c_str(), font.point); }

FontConfig FromLogFont(const qvl::LOGFONTW& font) {
  FontConfig result;
  result.name = GetFaceName(font);
  const int dpi = GetScreenMetrics().dpiY;
  // At 96 dpi a height of -16 gives 12 points.
  result.point = dpi > 0 ? std::abs(MulDiv(font.lfHeight, 72, dpi)) : 0;
  return result;
}

}  // namespace sl
