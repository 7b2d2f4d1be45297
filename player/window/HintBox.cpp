/*
 * Measures and renders a framed text box, as an image or centred in a preview. MeasureBox gives
 * the size that RenderBox is called with, and both need the same look, font, text and format for
 * the text to fit its margins. With per-pixel opacity, RenderBox draws the text a second time into
 * a mask with the same layout, so that the opacity lines up with the glyphs.
 */
#include "player/window/HintBox.h"

#include <algorithm>

#include <QFontMetrics>
#include <QPainter>

#include "platform/ui/PlainText.h"
#include "player/window/Drawing.h"
#include "player/window/LayeredWindow.h"

namespace utl {

namespace {

QString BoxText(const std::wstring& text) {
  QString shown = qvl::ui::ToQString(text);
  // Qt breaks lines at the line feed alone, so the carriage return is dropped.
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return shown;
}

QRect TextRect(const QRect& box, const sl::ChannelConfig& look) {
  return box.adjusted(look.marginX, look.marginY, -look.marginX, -look.marginY);
}

}  // namespace

int AlignmentFromFormat(int format) {
  // When both flags of a direction are set, centring wins. Format 5 gives centred both ways, 10
  // gives right and bottom, and 0 gives left and top.
  int alignment = (format & 1) ? Qt::AlignHCenter : (format & 2) ? Qt::AlignRight : Qt::AlignLeft;
  alignment |= (format & 4) ? Qt::AlignVCenter : (format & 8) ? Qt::AlignBottom : Qt::AlignTop;
  return alignment;
}

QSize MeasureBox(const sl::ChannelConfig& look, const QFont& font, const std::wstring& text, int format) {
  if (text.empty()) return {};
  // Without a word-wrap flag the empty rectangle does not limit the text; the bounds grow to its
  // longest line. Bounds of 100 x 30 with margins 8 and 4 give a box of 116 x 38.
  const QRect bounds = QFontMetrics(font).boundingRect(QRect(0, 0, 0, 0), AlignmentFromFormat(format), BoxText(text));
  return {bounds.width() + 2 * look.marginX, bounds.height() + 2 * look.marginY};
}

void DrawBoxColour(QPainter& painter, const QRect& rect, const sl::ChannelConfig& look, const QFont& font,
                   const std::wstring& text, int format) {
  // The RECT excludes its right and bottom edges while QRect's are the last pixels inside, hence
  // the + 1.
  FillRectWithFrame(painter, {rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1}, look.color);
  painter.setFont(font);
  painter.setPen(ToQColor(look.text[0]));
  painter.drawText(TextRect(rect, look), AlignmentFromFormat(format), BoxText(text));
}

QImage RenderBox(const sl::ChannelConfig& look, const QFont& font, const std::wstring& text, int format,
                 const QSize& size) {
  LayeredWindow layered(size.width(), size.height(), font);
  if (!layered.IsReady()) return {};
  {
    // The block ends the painter before the image is used further.
    QPainter painter(&layered.Colour());
    DrawBoxColour(painter, layered.Colour().rect(), look, font, text, format);
  }
  if (!look.opaqueEnable) return layered.Image();
  // The mask pass: grey levels that become each pixel's opacity.
  const int back = std::clamp(look.opaqueBack, 0, 255);
  const int fore = std::clamp(look.opaqueText, 0, 255);
  layered.Mask().fill(QColor(back, back, back));
  {
    QPainter painter(&layered.Mask());
    painter.setFont(font);
    painter.setPen(QColor(fore, fore, fore));
    // Smoothed glyph edges get levels in between: with back 100 and fore 200, a half-covered pixel
    // comes out near 150.
    painter.drawText(TextRect(layered.Mask().rect(), look), AlignmentFromFormat(format), BoxText(text));
  }
  if (!layered.ApplyMask()) return {};
  return layered.Image();
}

void DrawBoxSample(QPainter& painter, const QRect& client, const sl::ChannelConfig& look, const QFont& font,
                   const std::wstring& text, int format) {
  const QSize size = MeasureBox(look, font, text, format);
  const QImage box = RenderBox(look, font, text, format, size);
  if (box.isNull()) return;
  const QPoint at(client.width() / 2 - size.width() / 2, client.height() / 2 - size.height() / 2);
  painter.save();
  // With opaqueEnable the pixels already carry their opacity, and setting it here too would apply
  // it twice.
  if (!look.opaqueEnable) painter.setOpacity(std::clamp(look.opaqueBack, 0, 255) / 255.0);
  painter.drawImage(at, box);
  painter.restore();
}

}  // namespace utl
