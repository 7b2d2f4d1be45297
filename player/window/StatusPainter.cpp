#include "player/window/StatusPainter.h"

#include <algorithm>

#include <boost/format.hpp>

#include <QFontMetrics>
#include <QPainter>

#include "platform/ui/PlainText.h"
#include "common/utl/DateTimeText.h"
#include "player/window/Drawing.h"

namespace {

std::wstring BitrateText(int form, const StatusValues& v) {
  const bool channel = v.mode == 2 && v.channelInfo;
  if (!channel) form = 0;
  const int percent = v.channelBitrate > 0 ? utl::RoundHalfAwayFromZero(v.bitrate * 100.0 / v.channelBitrate) : 0;
  switch (form) {
    case 1:
      return (boost::wformat(L"%d kbps ") % v.channelBitrate).str();
    case 2:
      return (boost::wformat(L"%d/%d kbps ") % v.bitrate % v.channelBitrate).str();
    case 3:
      return (boost::wformat(L"%d %% ") % percent).str();
    case 4:
      return (boost::wformat(L"%d %%/%d kbps ") % percent % v.channelBitrate).str();
    case 5:
      return (boost::wformat(L"%d %%/%d/%d kbps ") % percent % v.bitrate % v.channelBitrate).str();
    default:
      return (boost::wformat(L"%d kbps ") % v.bitrate).str();
  }
}

std::wstring FpsText(int form, const StatusValues& v) {
  if (v.buffering) return (boost::wformat(L"バッファ中 (%d%%) ") % v.bufferPercent).str();
  const int fps = static_cast<int>(v.fps);
  const int source = static_cast<int>(v.sourceFps);
  switch (form) {
    case 1:
      return (boost::wformat(L"(%.2f) ") % v.fps).str();
    case 2:
      return (boost::wformat(L"(%d/%d) ") % fps % source).str();
    case 3:
      return (boost::wformat(L"(%.2f/%.2f) ") % v.fps % v.sourceFps).str();
    default:
      return (boost::wformat(L"(%d) ") % fps).str();
  }
}

std::wstring SizeText(int form, const StatusValues& v) {
  switch (form) {
    case 1:
      return (boost::wformat(L"(%dx%d) ") % v.sourceWidth % v.sourceHeight).str();
    case 2:
      return (boost::wformat(L"(%dx%d/%dx%d) ") % v.width % v.height % v.sourceWidth % v.sourceHeight).str();
    default:
      return (boost::wformat(L"(%dx%d) ") % v.width % v.height).str();
  }
}

}  // namespace

void StatusPainter::Init(const std::array<sl::PlayerConfig::Format, sl::PlayerConfig::kFormats>& format) {
  const int fields[] = {kName, kBitrate, kFps, kSize, kTime};
  for (int i = 0; i < 5; ++i) {
    items_[static_cast<std::size_t>(fields[i])].enabled = format[static_cast<std::size_t>(i)].enable;
    items_[static_cast<std::size_t>(fields[i])].form = format[static_cast<std::size_t>(i)].type;
  }
  items_[kVolume].enabled = format[5].enable;
  items_[kSlider].enabled = false;
}

void StatusPainter::MakeTexts(const std::wstring& title, const StatusValues& v) {
  items_[kName].text = v.mode == 2 && v.channelInfo ? v.channelTitle : title + L" ";
  items_[kBitrate].text = BitrateText(items_[kBitrate].form, v);
  items_[kFps].text = FpsText(items_[kFps].form, v);
  items_[kSize].text = SizeText(items_[kSize].form, v);
  const std::int64_t time = items_[kTime].form == 1 ? std::max<std::int64_t>(0, v.duration - v.position) : v.position;
  items_[kTime].text = utl::FormatDuration(time, false) + L" ";
  items_[kVolume].text = v.mute ? L"---" : std::to_wstring(std::clamp(v.volume, 0, 100));
}

void StatusPainter::Paint(QPainter& painter, const QRect& rect, const std::wstring& gesture,
                          const std::wstring& title, const StatusValues& values) {
  MakeTexts(title, values);
  const QFontMetrics metrics(painter.font());
  const int flags = Qt::AlignVCenter | Qt::TextSingleLine;
  int right = rect.right() + 1;
  // the volume, measured against its widest text so the bar does not move
  const int volumeWidth = std::max(metrics.horizontalAdvance(QStringLiteral("000")),
                                   metrics.horizontalAdvance(qvl::ui::ToQString(items_[kVolume].text)));
  items_[kVolume].rect = QRect(right - volumeWidth, rect.top(), volumeWidth, rect.height());
  painter.drawText(items_[kVolume].rect, Qt::AlignRight | flags, qvl::ui::ToQString(items_[kVolume].text));
  right -= volumeWidth;
  items_[kSlider].rect = QRect(right - SliderWidth(), 0, SliderWidth(), rect.height());
  if (SliderOpen()) {
    const qvl::RECT track{items_[kSlider].rect.left() + 8, 0, items_[kSlider].rect.right() + 1 - 8, rect.height()};
    utl::DrawVolumeSlider(painter, track, track.Width() * std::clamp(values.volume, 0, 100) / 100);
  }
  right -= SliderWidth();
  for (int field : {kTime, kSize, kFps, kBitrate}) {
    auto& item = items_[static_cast<std::size_t>(field)];
    if (!item.enabled) {
      item.rect = QRect(right, rect.top(), 0, rect.height());
      continue;
    }
    const QString text = qvl::ui::ToQString(item.text);
    const int width = metrics.horizontalAdvance(text);
    item.rect = QRect(right - width, rect.top(), width, rect.height());
    painter.drawText(item.rect, Qt::AlignLeft | flags, text);
    right -= width;
  }
  const QRect left(rect.left(), rect.top(), std::max(0, right - rect.left()), rect.height());
  if (!gesture.empty()) {
    items_[kName].rect = QRect(rect.left(), rect.top(), 0, rect.height());
    painter.drawText(left, Qt::AlignLeft | flags,
                     metrics.elidedText(qvl::ui::ToQString(gesture), Qt::ElideRight, left.width()));
    return;
  }
  const QString name = metrics.elidedText(qvl::ui::ToQString(items_[kName].text), Qt::ElideRight, left.width());
  items_[kName].rect = QRect(left.left(), left.top(), std::min(left.width(), metrics.horizontalAdvance(name)), left.height());
  painter.drawText(left, Qt::AlignLeft | flags, name);
}
