/*
 * Paints a mock seek bar, half filled, with a sample time at the right and a sample file name at
 * the left. The look comes in through SetLook, which also sets the font and so the bar height that
 * DrawSample centres on. Both texts are built from the one sampleTime, taken at construction.
 */
#include "player/window/SeekSampleView.h"

#include <algorithm>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/format.hpp>

#include <QPainter>

#include "platform/ui/PlainText.h"
#include "player/window/Drawing.h"

CSeekSampleView::CSeekSampleView(QWidget* parent)
    : CSampleView(parent), sampleTime(boost::posix_time::second_clock::local_time()) {}

void CSeekSampleView::SetSampleFont(const qvl::LOGFONTW& font) {
  CSampleView::SetSampleFont(font);
  // Reads look_.marginY, so SetLook has to store the new look before it calls this.
  barHeight_ = GetTextHeight() + 2 * look_.marginY;
}

void CSeekSampleView::SetLook(const sl::SeekConfig& look) {
  look_ = look;
  SetSampleFont(look_.font);
  update();
}

void CSeekSampleView::DrawSample(QPainter& painter, const QRect& client) {
  const int top = client.height() / 2 - barHeight_ / 2;
  // QRect::right() is the last pixel inside, hence the + 1. A client 200 wide from 0 gives a bar
  // from 10 to 190, and split is 90.
  const qvl::RECT bar{client.left() + 10, top, client.right() + 1 - 10, top + barHeight_};
  const int split = bar.Width() / 2;
  utl::DrawProgressBar(painter, bar, split, look_.knob, look_.color);

  const QRect textRect(bar.left + look_.marginX, bar.top, bar.Width() - 2 * look_.marginX, barHeight_);
  const auto date = sampleTime.date();
  const auto clock = sampleTime.time_of_day();
  const int weekday = date.day_of_week();
  const std::wstring dateText =
      (boost::wformat(L"%04d年%02d月%02d日(%s) %02d:%02d:%02d") % date.year() % date.month().as_number() %
       date.day() % utl::WeekdayNameJa(weekday) % clock.hours() % clock.minutes() % clock.seconds())
          .str();
  const std::wstring nameText =
      (boost::wformat(L"ファイル名 %04d%02d%02d%s%02d%02d%02d.wmv") % date.year() % date.month().as_number() %
       date.day() % utl::WeekdayNameEn(weekday) % clock.hours() % clock.minutes() % clock.seconds())
          .str();
  const QFontMetrics metrics(painter.font());
  const QString time = qvl::ui::ToQString(dateText);
  QRect nameRect = textRect;
  // The name gets what the time leaves over and is elided to that width.
  nameRect.setRight(std::max(textRect.left(), textRect.right() - metrics.horizontalAdvance(time)));
  const QString name = metrics.elidedText(qvl::ui::ToQString(nameText), Qt::ElideRight, nameRect.width());
  const int cut = bar.left + split;
  // The same texts are drawn twice, clipped left and right of the fill edge, so the colour can
  // change in the middle of a letter.
  for (int pass = 0; pass < 2; ++pass) {
    painter.save();
    painter.setClipRect(pass == 0 ? QRect(client.left(), client.top(), cut - client.left(), client.height())
                                  : QRect(cut, bar.top, bar.right - cut, barHeight_));
    painter.setPen(utl::ToQColor(look_.text[pass]));
    painter.drawText(textRect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, time);
    painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
    painter.restore();
  }
}
