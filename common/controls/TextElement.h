#pragma once

#include <string>

#include "common/controls/BaseElement.h"

class QFont;

namespace layout {

// A run of text measured once at construction. The font is not owned and may be null (the
// painter's font is used then); the caller keeps it alive while the tree is measured or drawn.
class TextElement : public BaseElement {
public:
  TextElement(QPainter& dc, std::wstring text, COLORREF color, const QFont* font);

  void Draw(QPainter& dc, POINT origin) const override;
  void DrawWithColor(QPainter& dc, POINT origin, COLORREF color) const override;

  const std::wstring& Text() const { return text_; }

private:
  std::wstring text_;
  COLORREF color_;
  const QFont* font_;
};

}  // namespace layout
