#include "player/window/HintBox.h"

#include <algorithm>

#include <QFontMetrics>
#include <QPainter>

#include "platform/ui/PlainText.h"
#include "player/window/Drawing.h"

namespace utl {

namespace {

QString BoxText(const std::wstring& text) {
  QString shown = qvl::ui::ToQString(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return shown;
}

QRect TextRect(const QRect& box, const sl::ChannelConfig& look) {
  return box.adjusted(look.marginX, look.marginY, -look.marginX, -look.marginY);
}

}  // namespace

int AlignmentFromFormat(int format) {
  int alignment = (format & 1) ? Qt::AlignHCenter : (format & 2) ? Qt::AlignRight : Qt::AlignLeft;
  alignment |= (format & 4) ? Qt::AlignVCenter : (format & 8) ? Qt::AlignBottom : Qt::AlignTop;
  return alignment;
}

QSize MeasureBox(const sl::ChannelConfig& look, const QFont& font, const std::wstring& text, int format) {
  if (text.empty()) return {};
  const QRect bounds = QFontMetrics(font).boundingRect(QRect(0, 0, 0, 0), AlignmentFromFormat(format), BoxText(text));
  return {bounds.width() + 2 * look.marginX, bounds.height() + 2 * look.marginY};
}

void DrawBoxColour(QPainter& painter, const QRect& rect, const sl::ChannelConfig& look, const QFont& font,
                   const std::wstring& text, int format) {
  FillRectWithFrame(painter, {rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1}, look.color);
  painter.setFont(font);
  painter.setPen(ToQColor(look.text[0]));
  painter.drawText(TextRect(rect, look), AlignmentFromFormat(format), BoxText(text));
}

QImage RenderBox(const sl::ChannelConfig& look, const QFont& font, const std::wstring& text, int format,
                 const QSize& size) {
  QImage colour(size, QImage::Format_ARGB32);
  colour.fill(Qt::black);
  {
    QPainter painter(&colour);
    DrawBoxColour(painter, colour.rect(), look, font, text, format);
  }
  if (!look.opaqueEnable) return colour;
  // The mask pass: grey levels that become each pixel's opacity.
  QImage mask(size, QImage::Format_RGB32);
  const int back = std::clamp(look.opaqueBack, 0, 255);
  const int fore = std::clamp(look.opaqueText, 0, 255);
  mask.fill(QColor(back, back, back));
  {
    QPainter painter(&mask);
    painter.setFont(font);
    painter.setPen(QColor(fore, fore, fore));
    painter.drawText(TextRect(mask.rect(), look), AlignmentFromFormat(format), BoxText(text));
  }
  for (int y = 0; y < size.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(colour.scanLine(y));
    const auto* alpha = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
    for (int x = 0; x < size.width(); ++x) line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), qRed(alpha[x]));
  }
  return colour;
}

}  // namespace utl
