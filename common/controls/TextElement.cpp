#include "common/controls/TextElement.h"

#include <QFontMetrics>
#include <QPainter>

#include "platform/ui/PlainText.h"
#include "common/controls/PaintUtility.h"
#include "platform/ui/ScreenRect.h"

namespace layout {

TextElement::TextElement(QPainter& dc, std::wstring text, COLORREF color, const QFont* font)
    : text_(std::move(text)), color_(color), font_(font) {
  const QFontMetrics metrics(font_ ? *font_ : dc.font());
  // An empty run has no width but one line of height.
  if (text_.empty()) {
    rect_ = {0, 0, 0, metrics.height()};
  } else {
    rect_ = {0, 0, metrics.horizontalAdvance(qvl::ui::ToQString(text_)), metrics.height()};
  }
}

void TextElement::Draw(QPainter& dc, POINT origin) const { DrawWithColor(dc, origin, color_); }

void TextElement::DrawWithColor(QPainter& dc, POINT origin, COLORREF color) const {
  RECT r = rect_;
  r.left += origin.x;
  r.right += origin.x;
  r.top += origin.y;
  r.bottom += origin.y;
  const QFont previousFont = dc.font();
  const QPen previousPen = dc.pen();
  if (font_) dc.setFont(*font_);
  dc.setPen(utl::ToQColor(color));
  // Plain text: no mnemonics, no clipping; the background is whatever the caller set.
  dc.drawText(qvl::ui::ToQRect(r), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, qvl::ui::ToQString(text_));
  dc.setPen(previousPen);
  dc.setFont(previousFont);
}

}  // namespace layout
