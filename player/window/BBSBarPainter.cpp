/*
 * Lays out and draws the bar's strip in one stateless pass. Widths are measured from the right
 * edge inwards, counter then status, then the post text from the left, and the title gets what
 * remains between them. The resulting rectangles go back to the caller, so hit tests use the same
 * geometry as the drawing.
 */
#include "player/window/BBSBarPainter.h"

#include <algorithm>

#include <QFontMetrics>
#include <QPainter>

#include "platform/ui/PlainText.h"
#include "player/window/Drawing.h"

namespace {

void DrawLine(QPainter& dc, const QRect& rect, const QFont& font, const std::wstring& text, int alignment) {
  if (rect.width() <= 0 || text.empty()) return;
  dc.setFont(font);
  const QFontMetrics metrics(font);
  const QString shown = metrics.elidedText(qvl::ui::ToQString(text), Qt::ElideRight, rect.width());
  dc.drawText(rect, alignment | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

int Width(const QFont& font, const std::wstring& text) {
  return QFontMetrics(font).horizontalAdvance(qvl::ui::ToQString(text));
}

}  // namespace

BBSBarPainter::Placed BBSBarPainter::Paint(QPainter& dc, const QRect& strip, int centreWidth, const sl::BBSConfig& look,
                                           const QFont& font, const QFont& bold, const Texts& texts) {
  Placed placed;
  // QRect::right() is left + width - 1, so the + 1 gives the exclusive edge here and in the layout
  // below.
  utl::FillRectWithBottomLine(dc, {strip.left(), strip.top(), strip.right() + 1, strip.bottom() + 1}, look.color[0],
                              look.color[1], look.color[2], look.color[3]);
  const QRect text = strip.adjusted(look.marginX, 0, -look.marginX, 0);
  placed.text = text;
  const int left = text.left();
  const int right = text.right() + 1;
  dc.setPen(utl::ToQColor(look.text[0]));
  if (texts.counterShown) {
    // Room for four digits whatever the counter shows, so the status does not shift as the number
    // changes; a hidden counter leaves the width 0.
    placed.counterWidth = Width(font, L"0000");
    DrawLine(dc, text, font, texts.counter, Qt::AlignRight);
  }
  const std::wstring status = texts.status.empty() ? std::wstring() : L" " + texts.status;
  const std::wstring post = texts.post.empty() ? std::wstring() : texts.post + L" ";
  const QFont& titleFont = look.titleBold ? bold : font;
  const int titleWidth = Width(titleFont, texts.title);
  const int statusLeft = std::max(right - placed.counterWidth - Width(font, status), left);
  const int statusRight = std::max(right - placed.counterWidth, left);
  const int postRight = std::min(left + Width(font, post), statusLeft);
  // With left 4, right 396, counter 28 and status 60, statusLeft is 308. A title 100 wide in 400
  // would start at 150, but a post text 200 wide pushes it to 204 and leaves it 104. A post text
  // reaching the status leaves the title no width, and DrawLine skips it.
  const int titleLeft = std::max({left, (centreWidth - titleWidth) / 2, postRight});
  placed.status = QRect(statusLeft, text.top(), statusRight - statusLeft, text.height());
  placed.post = QRect(left, text.top(), postRight - left, text.height());
  placed.title = QRect(titleLeft, text.top(), std::max(0, statusLeft - titleLeft), text.height());
  dc.setPen(utl::ToQColor(texts.ended ? look.titleText[0] : look.text[0]));
  DrawLine(dc, placed.title, titleFont, texts.title, Qt::AlignLeft);
  dc.setPen(utl::ToQColor(look.text[0]));
  DrawLine(dc, placed.status, font, status, Qt::AlignLeft);
  DrawLine(dc, placed.post, font, post, Qt::AlignLeft);
  return placed;
}
