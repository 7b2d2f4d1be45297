/*
 * Previews the seek hint: SetLook stores a look and asks for a repaint, and DrawSample builds a
 * two-line text from sampleTime and draws it in that look.
 */
#include "player/window/HintSampleView.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/format.hpp>

#include <QPainter>

#include "player/window/BarFont.h"
#include "player/window/HintBox.h"

// The time is read once here, so repaints show the same moment until sampleTime is set from
// outside.
CHintSampleView::CHintSampleView(QWidget* parent)
    : CSampleView(parent), sampleTime(boost::posix_time::second_clock::local_time()) {}

void CHintSampleView::SetLook(const sl::HintConfig& look) {
  look_ = look;
  update();
}

void CHintSampleView::DrawSample(QPainter& painter, const QRect& client) {
  const auto date = sampleTime.date();
  const auto clock = sampleTime.time_of_day();
  // as_number() gives the month as a number that %02d can pad, so March prints as 03.
  text_ = (boost::wformat(L"%04d年%02d月%02d日(%s) %02d:%02d:%02d\r\n12:34:56") % date.year() %
           date.month().as_number() % date.day() % utl::WeekdayNameJa(date.day_of_week()) % clock.hours() %
           clock.minutes() % clock.seconds())
              .str();
  utl::DrawBoxSample(painter, client, look_, utl::FontFromLogFont(look_.font), text_, 1);
}
