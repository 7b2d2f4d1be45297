/*
 * Turns stored font records into Qt fonts and derives line and row heights from their metrics.
 */
#include "player/window/BarFont.h"

#include <cstdlib>

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>

#include "platform/ui/DialogUnits.h"
#include "platform/ui/LogFont.h"

namespace utl {

QFont FontFromLogFont(const qvl::LOGFONTW& font) {
  // 9 pt at 96 dpi when the record gives no height.
  const int pixels = font.lfHeight == 0 ? 12 : std::abs(font.lfHeight);
  return qvl::ui::ToQFont(font, pixels, QApplication::font());
}

int GetFontLineHeight(const QFont& font) {
  const QFontMetrics metrics(font);
  return metrics.height() + metrics.leading();
}

int ListItemHeight(const QWidget& widget, const QFont& font) {
  const int line = GetFontLineHeight(font);
  // A 16 pixel line gives a 26 pixel row, rounded down.
  if (line > 0) return line * 65 / 40;
  return qvl::ui::DialogUnits(widget.font()).Y(14);
}

}  // namespace utl
