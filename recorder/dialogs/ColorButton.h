#pragma once

#include <QPushButton>

#include "platform/types/WinTypes.h"

// A push button that shows a colour: a bare swatch, or its caption in the text colour over the
// fill colour. It only draws; the owner handles its clicks, sets the colours and calls update().
class CColorButton : public QPushButton {
public:
  explicit CColorButton(QWidget* parent = nullptr);
  explicit CColorButton(const QString& caption, QWidget* parent = nullptr);

  qvl::COLORREF textColor = 0x000000;
  qvl::COLORREF fillColor = 0xC8C8C8;
  // Drawn over the caption once more while disabled; equal to the text colour, a disabled
  // sample looks as when enabled.
  qvl::COLORREF disabledTextColor = 0xFFFFFF;

protected:
  void paintEvent(QPaintEvent* event) override;
};

QColor ToQColor(qvl::COLORREF colour);
qvl::COLORREF ToColorRef(const QColor& colour);
