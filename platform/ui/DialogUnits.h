#pragma once

#include <QRect>
#include <QSize>

class QFont;

namespace qvl::ui {

// a * b / c rounded half away from zero, as Windows' MulDiv; -1 when c is 0.
int MulDiv(int a, int b, int c);

// Dialog layouts in dialog units, as their templates give them: the base units are the
// font's average width of the Latin letters and its line height.
class DialogUnits {
public:
  explicit DialogUnits(const QFont& font);
  DialogUnits(int baseX, int baseY) : baseX_(baseX), baseY_(baseY) {}

  int X(int units) const;  // units * baseX / 4, rounded as MulDiv
  int Y(int units) const;  // units * baseY / 8
  QRect Rect(int x, int y, int width, int height) const;
  QSize Base() const { return {baseX_, baseY_}; }

private:
  int baseX_;
  int baseY_;
};

}  // namespace qvl::ui
