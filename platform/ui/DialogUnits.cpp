/*
 * Turns dialog units into pixels. The constructor measures a font into two base units, and X, Y
 * and Rect scale by them through MulDiv.
 */
#include "platform/ui/DialogUnits.h"

#include <QFont>
#include <QFontMetrics>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace qvl::ui {

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  // The product is taken in 64 bits so that it cannot overflow, and half the divisor is added
  // before dividing: 7 * 6 / 4 gives (42 + 2) / 4 = 11, and -7 gives -11.
  const long long product = static_cast<long long>(a) * b;
  const long long half = (c < 0 ? -c : c) / 2;
  const long long magnitude = ((product < 0 ? -product : product) + half) / (c < 0 ? -c : c);
  return static_cast<int>((product < 0) != (c < 0) ? -magnitude : magnitude);
}

DialogUnits::DialogUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  const int width = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // The 52 letters' width over 26 is twice the average, halved here with rounding: 390 pixels give
  // 15, then 16 / 2 = 8.
  baseX_ = (width / 26 + 1) / 2;
  baseY_ = metrics.height();
  if (baseX_ < 1) baseX_ = 1;
  if (baseY_ < 1) baseY_ = 1;
}

DialogUnits DialogUnits::ForJapaneseText(const QFont& font) {
  DialogUnits units(font);
  QTextLayout layout(QStringLiteral("漢字かなカナ"), font);
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  layout.endLayout();
  if (line.isValid()) units.baseY_ = std::max(units.baseY_, static_cast<int>(std::ceil(line.height())));
  return units;
}

int DialogUnits::X(int units) const { return MulDiv(units, baseX_, 4); }
int DialogUnits::Y(int units) const { return MulDiv(units, baseY_, 8); }

QRect DialogUnits::Rect(int x, int y, int width, int height) const {
  return QRect(X(x), Y(y), X(width), Y(height));
}

}  // namespace qvl::ui
