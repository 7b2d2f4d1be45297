#include "platform/ui/LogFont.h"

#include <QStringList>

#include <algorithm>

namespace qvl::ui {

QFont ToQFont(const LOGFONTW& font, int pixelSize, const QFont& base) {
  QFont result(base);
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

}  // namespace qvl::ui
