#pragma once

#include <string>

#include "common/controls/BaseLayout.h"

class QFont;

namespace layout {

// A block of text runs, side by side or one line below the other.
class TextLayout : public BaseLayout {
public:
  // Appends the text below as lines no wider than width pixels, broken at characters (width 0:
  // one run per line). A line whose first character is wider than width is dropped. Measures
  // with the painter's current font.
  virtual void AddWrappedText(QPainter& dc, const std::wstring& text, COLORREF color, const QFont* font, int gap,
                              int width, bool lineMode);
  virtual void AddTextRight(QPainter& dc, const std::wstring& text, COLORREF color, const QFont* font, int gap);
  virtual void AddTextBelow(QPainter& dc, const std::wstring& text, COLORREF color, const QFont* font, int gap);

  // How many leading characters of text fit within width pixels in the painter's font.
  static int FitCount(QPainter& dc, std::wstring_view text, int width);
};

}  // namespace layout
