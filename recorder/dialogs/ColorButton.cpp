/*
 * Converts between COLORREF and QColor and paints the colour button by hand, in layers: fill,
 * caption, raised edge, then the marks for focus or the disabled state. Later layers cover earlier
 * ones, so the order of drawing matters.
 */
#include "recorder/dialogs/ColorButton.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <qdrawutil.h>

QColor ToQColor(qvl::COLORREF colour) {
  return QColor(qvl::GetRValue(colour), qvl::GetGValue(colour), qvl::GetBValue(colour));
}

// Alpha is dropped, as a COLORREF holds only red, green and blue.
qvl::COLORREF ToColorRef(const QColor& colour) {
  return qvl::RGB(static_cast<qvl::BYTE>(colour.red()), static_cast<qvl::BYTE>(colour.green()),
                  static_cast<qvl::BYTE>(colour.blue()));
}

CColorButton::CColorButton(QWidget* parent) : QPushButton(parent) {}

CColorButton::CColorButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {}

void CColorButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect area = rect();
  painter.fillRect(area, ToQColor(fillColor));
  const QString caption = text();
  const int flags = Qt::AlignCenter | Qt::TextSingleLine;
  if (!caption.isEmpty()) {
    painter.setPen(ToQColor(textColor));
    painter.drawText(area, flags, caption);
  }
  // A raised edge all round, as a button face has.
  qDrawWinPanel(&painter, area, palette(), false);
  if (hasFocus()) {
    // The sunken edge covers the raised one only while the button is both pressed and focused.
    if (isDown()) qDrawWinPanel(&painter, area, palette(), true);
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    // Inset by 4 on each side: a 60 x 20 button gets a 52 x 12 focus frame.
    focus.rect = area.adjusted(4, 4, -4, -4);
    focus.backgroundColor = ToQColor(fillColor);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
  } else if (!isEnabled() && !caption.isEmpty()) {
    painter.setPen(ToQColor(disabledTextColor));
    painter.drawText(area, flags, caption);
  }
}
