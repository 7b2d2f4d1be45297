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
  // The units of a template made for Japanese text, as a Japanese font's height made them: a
  // line of Japanese text is 8 units high. A Latin font draws that text with a fallback whose
  // lines are taller than its own height says.
  static DialogUnits ForJapaneseText(const QFont& font);

  int X(int units) const;  // units * baseX / 4, rounded as MulDiv
  int Y(int units) const;  // units * baseY / 8
  QRect Rect(int x, int y, int width, int height) const;
  QSize Base() const { return {baseX_, baseY_}; }

private:
  int baseX_;
  int baseY_;
};

}  // namespace qvl::ui
