/*
 * Converts between COLORREF and QColor and paints cell frames and owner-drawn button edges on a
 * caller's painter. The edge painters lay later strokes over earlier ones, so the order of the
 * calls decides what stays visible.
 */
#include "common/controls/PaintUtility.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <qdrawutil.h>

#include "platform/ui/ScreenRect.h"

namespace utl {

QColor ToQColor(qvl::COLORREF color) {
  return QColor(qvl::GetRValue(color), qvl::GetGValue(color), qvl::GetBValue(color));
}

qvl::COLORREF ToColorRef(const QColor& color) {
  // Alpha has no place in a COLORREF and is lost.
  return qvl::RGB(static_cast<qvl::BYTE>(color.red()), static_cast<qvl::BYTE>(color.green()),
                  static_cast<qvl::BYTE>(color.blue()));
}

void FillRectWithFrame(QPainter& painter, const qvl::RECT& rect, const FrameColors& colors) {
  if (rect.Width() <= 0 || rect.Height() <= 0) return;
  const QRect area = qvl::ui::ToQRect(rect);
  // The stops sit on the first and last rows' centres, so those rows get the end colours exactly.
  QLinearGradient gradient(0, rect.top + 0.5, 0, rect.bottom - 0.5);
  gradient.setColorAt(0, ToQColor(colors[0]));
  gradient.setColorAt(1, ToQColor(colors[1]));
  painter.fillRect(area, gradient);
  // Corners belong to the line drawn last: the top line takes both upper corners, the left and
  // right lines the lower ones.
  painter.fillRect(QRect(rect.left, rect.bottom - 1, rect.Width(), 1), ToQColor(colors[5]));
  painter.fillRect(QRect(rect.right - 1, rect.top, 1, rect.Height()), ToQColor(colors[4]));
  painter.fillRect(QRect(rect.left, rect.top, 1, rect.Height()), ToQColor(colors[2]));
  painter.fillRect(QRect(rect.left, rect.top, rect.Width(), 1), ToQColor(colors[3]));
}

void DrawButtonEdges(QPainter& painter, const QPushButton& button, bool sunkenOuterOnly) {
  const QRect area = button.rect();
  qDrawWinPanel(&painter, area, button.palette(), false);
  // Without the focus a button keeps its raised edge even while pressed.
  if (!button.hasFocus()) return;
  if (button.isDown()) {
    if (sunkenOuterOnly) {
      qDrawShadeRect(&painter, area, button.palette(), true, 1);
    } else {
      qDrawWinPanel(&painter, area, button.palette(), true);
    }
  }
  QStyleOptionFocusRect focus;
  focus.initFrom(&button);
  // Four pixels in on each side: a 40 by 20 button gets a 32 by 12 focus rectangle.
  focus.rect = area.adjusted(4, 4, -4, -4);
  button.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, &button);
}

}  // namespace utl
