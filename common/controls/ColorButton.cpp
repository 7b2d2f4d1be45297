/*
 * Paints a button as a swatch of its colour and lets a click replace that colour. The click asks
 * the chooser, or the colour dialog when none is set; a cancelled choice leaves the colour as it
 * was.
 */
#include "common/controls/ColorButton.h"

#include <QColorDialog>
#include <QPainter>

#include "common/controls/PaintUtility.h"

namespace {

CColorButton::Chooser& ColorChooserHook() {
  // One hook serves every colour button in the program.
  static CColorButton::Chooser hook;
  return hook;
}

}  // namespace

void CColorButton::SetChooser(Chooser chooser) { ColorChooserHook() = std::move(chooser); }

CColorButton::CColorButton(QWidget* parent) : QPushButton(parent) {
  // Connected first, so the owner's handlers see the chosen colour.
  connect(this, &QPushButton::clicked, this, [this] { Pick(); });
}

void CColorButton::Pick() {
  std::optional<qvl::COLORREF> chosen;
  if (ColorChooserHook()) {
    chosen = ColorChooserHook()(color, this);
  } else {
    const QColor picked = QColorDialog::getColor(utl::ToQColor(color), this);
    // A cancelled dialog returns an invalid colour.
    if (picked.isValid()) chosen = utl::ToColorRef(picked);
  }
  if (!chosen) return;
  color = *chosen;
  repaint();
}

void CColorButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect area = rect();
  painter.fillRect(area, utl::ToQColor(color));
  utl::DrawButtonEdges(painter, *this, false);
}
