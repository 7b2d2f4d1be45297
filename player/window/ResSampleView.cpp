/*
 * Builds three sample posts from the current look and draws them as the overlay would show them,
 * centred in the client rectangle. DrawSample rebuilds the grid at every call, so a change made
 * through Look() appears with the next repaint.
 */
#include "player/window/ResSampleView.h"

#include <algorithm>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/format.hpp>

#include <QPainter>

// The time is taken once, so the sample dates do not move between repaints.
CResSampleView::CResSampleView(QWidget* parent)
    : CSampleView(parent), sampleTime(boost::posix_time::second_clock::local_time()) {}

std::vector<ResLayout::Post> CResSampleView::SamplePosts() const {
  const auto date = sampleTime.date();
  const auto clock = sampleTime.time_of_day();
  const std::wstring dateText =
      (boost::wformat(L"%04d/%02d/%02d(%s) %02d:%02d:%02d") % date.year() % date.month().as_number() % date.day() %
       utl::WeekdayNameJa(date.day_of_week()) % clock.hours() % clock.minutes() % clock.seconds())
          .str();
  const std::wstring timeText =
      look_.formatSecond
          ? (boost::wformat(L"%02d:%02d:%02d") % clock.hours() % clock.minutes() % clock.seconds()).str()
          : (boost::wformat(L"%02d:%02d") % clock.hours() % clock.minutes()).str();
  const ResLayout::Mode mode = ResLayout::ModeOf(look_.formatType);
  const bool hideDefault = ResLayout::HidesDefaultName(look_.formatType);
  struct Sample {
    const wchar_t* number;
    const wchar_t* mail;
    std::wstring body;
    const sl::ResConfig::Colors11& scheme;
    const sl::ResConfig::Colors6& box;
    int total;  // 0: no count
  };
  // The third sample's total is the threshold itself, so its counter shows that number; a
  // threshold of 0 leaves the counter out.
  const Sample samples[] = {
      {L"1", L"", L"メール欄なし", look_.text, look_.boxColor, 0},
      {L"10", L"age", L"メール欄あり", look_.link, look_.boxColor, 2},
      {L"100", L"sage", L"メール欄sage / 新着\r\n012345678901234567890123456789", look_.sage, look_.boxLatest,
       look_.idThreshold},
  };
  std::vector<ResLayout::Post> posts;
  for (std::size_t i = 0; i < 3; ++i) {
    const Sample& sample = samples[i];
    const bool trip = i == 2;
    ResLayout::Post post;
    post.number = sample.number;
    post.mail = sample.mail;
    post.message = sample.body;
    post.date = dateText;
    post.time = timeText;
    post.id = L"TEST";
    post.scheme = sample.scheme;
    post.idScheme = sample.scheme;
    post.box = sample.box;
    // In the normal layout the third name runs straight on into its trip; elsewhere a blank parts
    // them. With the default name hidden, the first two posts have no name runs.
    if (!hideDefault) post.name.push_back({mode == ResLayout::kNormal && trip ? L"名無しさん" : L"名無しさん ", true});
    if (trip) post.name.push_back({L"◆TEST ", false});
    if (look_.idEnable && sample.total > 0) {
      // A total of 2 gives " [1/2]". The simple layout puts the separator right after it, hence
      // the extra blank.
      post.counter = L" [1/" + std::to_wstring(sample.total) + L"]";
      if (mode == ResLayout::kSimple) post.counter += L" ";
    }
    posts.push_back(std::move(post));
  }
  return posts;
}

void CResSampleView::DrawSample(QPainter& painter, const QRect& client) {
  // Build measures with the painter's current font, which PaintAll has set to the normal one.
  ResLayout::Build(painter, look_, SamplePosts(), normal_, bold_, grid_);
  const QSize size = ResLayout::PopupSize(look_, grid_);
  // A popup larger than the client overhangs both sides: 260 in 200 starts at 100 - 130 = -30.
  popup_ = QRect(client.width() / 2 - size.width() / 2, client.height() / 2 - size.height() / 2, size.width(),
                 size.height());
  // The overlay's own image: per-pixel opacity in its pixels, else one opacity for all of it.
  const QImage image = ResLayout::Render(look_, grid_, normal_);
  if (image.isNull()) return;
  painter.save();
  // With per-pixel opacity the image already carries its own, and a second one would fade it
  // twice. A value of 128 draws at about half strength.
  if (!look_.backOpaqueEnable) painter.setOpacity(std::clamp(look_.backOpaqueBack, 0, 255) / 255.0);
  painter.drawImage(popup_.topLeft(), image);
  painter.restore();
}
