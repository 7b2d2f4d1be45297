/*
 * Converts between LOGFONTW records and QFont. The two directions treat height differently:
 * ToQFont takes the pixel size from its caller and does not read lfHeight, while FromQFont works
 * out a height and stores it negated.
 */
#include "platform/ui/LogFont.h"

#include <QStringList>

#include <algorithm>

namespace qvl::ui {

QFont ToQFont(const LOGFONTW& font, int pixelSize, const QFont& base) {
  QFont result(base);
  // The scan stops at LF_FACESIZE because a name may fill the whole array without a closing zero.
  std::size_t length = 0;
  while (length < LF_FACESIZE && font.lfFaceName[length] != 0) ++length;
  if (length > 0) result.setFamilies(QStringList{QString::fromUtf16(font.lfFaceName, static_cast<qsizetype>(length))});
  if (pixelSize > 0) result.setPixelSize(pixelSize);
  // 0 is "the default weight"; Qt's weights use the same 1..1000 scale as the record.
  if (font.lfWeight > 0) result.setWeight(static_cast<QFont::Weight>(std::clamp<int>(font.lfWeight, 1, 1000)));
  result.setItalic(font.lfItalic != 0);
  result.setUnderline(font.lfUnderline != 0);
  result.setStrikeOut(font.lfStrikeOut != 0);
  return result;
}

LOGFONTW FromQFont(const QFont& font, int dpiY) {
  LOGFONTW result;
  const QString family = font.family();
  // At most 31 UTF-16 units and never half a surrogate pair.
  qsizetype length = std::min<qsizetype>(family.size(), LF_FACESIZE - 1);
  if (length > 0 && length < family.size() && family.at(length - 1).isHighSurrogate()) --length;
  for (qsizetype i = 0; i < length; ++i) result.lfFaceName[i] = family.at(i).unicode();
  int pixels = font.pixelSize();
  if (pixels <= 0) {
    // A font sized in points reports no pixel size, so it is worked out: 9 points at 96 dpi give
    // 12 + 0.5, cut to 12.
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : 9.0;
    pixels = static_cast<int>(points * dpiY / 72.0 + 0.5);
  }
  result.lfHeight = -pixels;
  result.lfWeight = font.weight();
  result.lfItalic = font.italic() ? 1 : 0;
  result.lfUnderline = font.underline() ? 1 : 0;
  result.lfStrikeOut = font.strikeOut() ? 1 : 0;
  return result;
}

}  // namespace qvl::ui
