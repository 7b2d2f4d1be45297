/*
 * Draws a sample status bar in the given look: a band centred vertically in the preview, with time
 * and volume at the right and bitrate and frame rate at the left. SetLook stores the look before
 * setting the font, because SetSampleFont adds the stored vertical margin to the text height.
 */
#include "player/window/StatusSampleView.h"

#include <algorithm>

#include <QPainter>

#include "player/window/Drawing.h"

void CStatusSampleView::SetSampleFont(const qvl::LOGFONTW& font) {
  CSampleView::SetSampleFont(font);
  barHeight_ = GetTextHeight() + 2 * look_.marginY;
}

void CStatusSampleView::SetLook(const sl::StatusConfig& look) {
  look_ = look;
  SetSampleFont(look_.font);
  update();
}

void CStatusSampleView::DrawSample(QPainter& painter, const QRect& client) {
  const int top = client.height() / 2 - barHeight_ / 2;
  // QRect::right() is the last pixel inside, hence the + 1 before the 10-pixel inset.
  const qvl::RECT band{client.left() + 10, top, client.right() + 1 - 10, top + barHeight_};
  utl::FillRectWithBottomLine(painter, band, look_.color[0], look_.color[1], look_.color[2], look_.color[3]);
  const QRect text(band.left + look_.marginX, band.top, band.Width() - 2 * look_.marginX, barHeight_);
  const int flags = Qt::AlignVCenter | Qt::TextSingleLine;
  painter.setPen(utl::ToQColor(look_.text[0]));
  const QString right = QStringLiteral("00:00:00 / 12:34:56 100");
  const QFontMetrics metrics(painter.font());
  painter.drawText(text, Qt::AlignRight | flags, right);
  QRect left = text;
  left.setRight(std::max(text.left(), text.right() - metrics.horizontalAdvance(right)));
  painter.drawText(left, Qt::AlignLeft | flags,
                   metrics.elidedText(QStringLiteral("1000kbps (60)"), Qt::ElideRight, left.width()));
}
