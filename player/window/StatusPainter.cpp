/*
 * Turns playback values into the status bar's texts, measures them, places them and draws them.
 * Paint runs these steps in a fixed order, since Measure needs the texts and Layout needs the
 * widths. Volume, slider, time and size are packed from the right end; name, state, bitrate and
 * fps fill what is left from the left. Bitrate and fps keep their widest width so far, so that
 * changing digits do not shift their neighbours. The rectangles stay in items_ afterwards and
 * serve the bar's mouse handling.
 */
#include "player/window/StatusPainter.h"

#include <algorithm>
#include <functional>

#include <boost/format.hpp>

#include <QFontMetrics>
#include <QPainter>

#include "platform/ui/PlainText.h"
#include "utl/DateTimeText.h"
#include "player/window/Drawing.h"

namespace {

// Positions and durations count 100 ns units, ten million to the second.
constexpr std::int64_t kHour = 3600LL * 10'000'000;

std::wstring BitrateText(int form, const StatusValues& v) {
  if (v.mode == 0 || !v.hasBitrate) return L"";
  // Every form but 0 needs the channel's own bitrate; without it the text falls back to the
  // current bitrate alone.
  if (!(v.mode == 2 && v.channelInfo && v.hasChannelBitrate)) form = 0;
  // The test avoids a division by zero. A bitrate of 450 on a channel of 500 gives 90, which form
  // 5 writes as "90 %/450/500 kbps ".
  const int percent = v.channelBitrate >= 1 ? utl::RoundHalfAwayFromZero(v.bitrate * 100.0 / v.channelBitrate) : 0;
  switch (form) {
    case 1: return (boost::wformat(L"%d kbps ") % v.channelBitrate).str();
    case 2: return (boost::wformat(L"%d/%d kbps ") % v.bitrate % v.channelBitrate).str();
    case 3: return (boost::wformat(L"%d %% ") % percent).str();
    case 4: return (boost::wformat(L"%d %%/%d kbps ") % percent % v.channelBitrate).str();
    case 5: return (boost::wformat(L"%d %%/%d/%d kbps ") % percent % v.bitrate % v.channelBitrate).str();
    default: return (boost::wformat(L"%d kbps ") % v.bitrate).str();
  }
}

std::wstring FpsText(int form, const StatusValues& v) {
  // In mode 0 the rate appears only when its switch is on and the state is 2, the one Texts labels
  // as playing.
  if (v.mode == 0 && !(v.showFps && v.state == 2)) return L"";
  if (!v.hasRates) return L"";
  const int fps = utl::RoundHalfAwayFromZero(v.fps);
  const int source = utl::RoundHalfAwayFromZero(v.sourceFps);
  switch (form) {
    case 1: return (boost::wformat(L"(%.2f) ") % v.fps).str();
    case 2: return (boost::wformat(L"(%d/%d) ") % fps % source).str();
    case 3: return (boost::wformat(L"(%.2f/%.2f) ") % v.fps % v.sourceFps).str();
    default: return (boost::wformat(L"(%d) ") % fps).str();
  }
}

std::wstring SizeText(int form, const StatusValues& v) {
  if (!v.showSize) return L"";
  if (form == 1 && v.hasSourceSize) return (boost::wformat(L"(%dx%d) ") % v.sourceWidth % v.sourceHeight).str();
  if (form == 2 && v.hasSourceSize)
    return (boost::wformat(L"(%dx%d/%dx%d) ") % v.width % v.height % v.sourceWidth % v.sourceHeight).str();
  // Also the fallback for forms 1 and 2 while the source size is unknown.
  return (boost::wformat(L"(%dx%d) ") % v.width % v.height).str();
}

std::wstring TimeText(int form, const StatusValues& v) {
  if (v.mode != 0) {
    if (!v.hasPosition) return L"";
    // The short form is asked for only below one hour, even when the switch is on.
    return utl::FormatDuration(v.position, v.shortTime && v.position < kHour) + L" ";
  }
  if (!v.hasPosition || !v.hasDuration) return L"";
  const std::wstring length = utl::FormatDuration(v.duration, false);
  // A position past the end counts as no time remaining, not as a negative one.
  if (form == 1) return L"-" + utl::FormatDuration(std::max<std::int64_t>(0, v.duration - v.position), false) + L" / " + length + L" ";
  return utl::FormatDuration(v.position, false) + L" / " + length + L" ";
}

}  // namespace

void StatusPainter::Init(const std::array<sl::PlayerConfig::Format, sl::PlayerConfig::kFormats>& format) {
  // This order is that of the format array: 0 name, 1 bitrate, 2 fps, 3 size, 4 time, with 5 for
  // the volume below. CStatusDlg writes its choices back by the same indexes.
  const int fields[] = {kName, kBitrate, kFps, kSize, kTime};
  for (int i = 0; i < 5; ++i) {
    auto& item = items_[static_cast<std::size_t>(fields[i])];
    item.enabled = format[static_cast<std::size_t>(i)].enable;
    item.form = format[static_cast<std::size_t>(i)].type;
  }
  items_[kVolume].enabled = format[5].enable;
  sliderOpen_ = false;
}

void StatusPainter::Texts(const std::wstring& title, const StatusValues& v) {
  auto& name = items_[kName];
  name.text = v.mode == 2 && v.channelInfo ? v.channelTitle : L"";
  // The window title steps in whenever no channel title is available.
  if (name.text.empty() && !title.empty()) name.text = title + L" ";
  auto& state = items_[kState];
  state.text.clear();
  if (v.hasStatusText) {
    state.text = v.statusText.empty() ? L"" : v.statusText + L" ";
    // Once a status text has been shown, bitrate and fps are measured afresh and do not return
    // with an old kept width.
    items_[kBitrate].reset = items_[kFps].reset = true;
  } else if (v.mode == 0) {
    state.text = v.state == 1 ? L"一時停止 " : v.state == 2 ? L"再生中 " : L"";
  }
  items_[kBitrate].text = BitrateText(items_[kBitrate].form, v);
  items_[kFps].text = v.mode != 0 && v.buffering ? (boost::wformat(L"バッファ中 (%d%%) ") % v.bufferPercent).str()
                                                  : FpsText(items_[kFps].form, v);
  items_[kSize].text = SizeText(items_[kSize].form, v);
  items_[kTime].text = TimeText(items_[kTime].form, v);
  items_[kVolume].text = v.mute ? L"---" : std::to_wstring(std::clamp(v.volume, 0, 100));
}

// Sets a width that only grows until the form changes or a reset is asked for; empty text drops it
// to 0. A shorter text is moved right by the difference: with 60 kept and 52 measured, the width
// stays 60 and the offset is 8. A text of 70 then widens the field to 70 with offset 0.
void StatusPainter::SetKept(Item& item, const std::function<int(const std::wstring&)>& measure) {
  if (item.text.empty()) {
    item.width = 0;
    return;
  }
  const int measured = measure(item.text);
  if (item.reset || item.form != item.lastForm) {
    item.width = measured;
    item.offset = 0;
    item.lastForm = item.form;
    item.reset = false;
    return;
  }
  const int kept = item.width;
  item.width = std::max(kept, measured);
  item.offset = std::max(0, kept - measured);
}

void StatusPainter::Measure(const std::function<int(const std::wstring&)>& measure, const StatusValues& v) {
  auto plain = [&](Item& item) { item.width = item.text.empty() ? 0 : measure(item.text); };
  plain(items_[kName]);
  plain(items_[kState]);
  // Outside mode 0 a state text takes the place of bitrate and fps: at width 0 they get empty
  // rectangles and are not drawn.
  if (v.mode != 0 && items_[kState].width != 0) {
    items_[kBitrate].width = items_[kFps].width = 0;
  } else {
    SetKept(items_[kBitrate], measure);
    if (v.mode != 0 && v.buffering) {
      items_[kFps].width = measure(items_[kFps].text);
      // The buffering text stands in the fps field only for a while, so its width must not be kept
      // for the rates that follow.
      items_[kFps].reset = true;
    } else {
      SetKept(items_[kFps], measure);
    }
  }
  plain(items_[kSize]);
  plain(items_[kTime]);
  items_[kSlider].width = SliderWidth();
  // Room for three digits whatever the text, so the fields to the left stay put as the volume goes
  // from 5 to 100.
  items_[kVolume].width = measure(L"000");
}

std::array<std::wstring, StatusPainter::kFields> StatusPainter::TextsOf(const std::wstring& title,
                                                                        const StatusValues& values) const {
  // Texts sets reset flags besides the texts, so it works on a copy; asking what would be shown
  // must not disturb the kept widths.
  StatusPainter scratch = *this;
  scratch.Texts(title, values);
  std::array<std::wstring, kFields> texts;
  for (int field = 0; field < kFields; ++field) texts[static_cast<std::size_t>(field)] = scratch[field].text;
  return texts;
}

void StatusPainter::MakeTexts(const std::wstring& title, const StatusValues& values) {
  Texts(title, values);
  // Needs no font: each character counts as 8 pixels, so three characters measure 24.
  Measure([](const std::wstring& text) { return static_cast<int>(text.size()) * 8; }, values);
}

void StatusPainter::Update(const QFontMetrics& metrics, const std::wstring& title, const StatusValues& values) {
  Texts(title, values);
  Measure([&](const std::wstring& text) { return metrics.horizontalAdvance(qvl::ui::ToQString(text)); }, values);
}

void StatusPainter::Layout(const QRect& rect, bool message, bool playFirst) {
  const int L = rect.left(), R = rect.left() + rect.width(), top = rect.top(), h = rect.height();
  // A field with no room gets width 0, which is neither drawn nor hit by the mouse.
  auto place = [&](int field, int left, int right) { items_[field].rect = QRect(left, top, std::max(0, right - left), h); };
  // Right group, from the right end leftwards.
  int x = R;
  for (int field : {kVolume, kSlider, kTime, kSize}) {
    // Each field ends where the one to its right begins, and is cut at L when space runs out. In a
    // rectangle 400 wide from 0, a volume of 24 takes 376 to 400.
    const int left = std::max(L, x - items_[field].width);
    place(field, left, x);
    x = left;
  }
  if (message) {
    // The message is drawn over this area, so the fields collapse and the mouse cannot hit them.
    for (int field : {kName, kState, kBitrate, kFps}) place(field, L, L);
    return;
  }
  const int W = items_[kSize].width + items_[kTime].width + items_[kSlider].width + items_[kVolume].width;
  const int E = std::max(L, R - W);
  if (playFirst) {
    // The name gives way so that state, bitrate and fps fit. With 400 pixels, W = 150 and 120 for
    // those three, the name may take 130; otherwise it could take up to 250.
    const int rest = items_[kState].width + items_[kBitrate].width + items_[kFps].width + W;
    place(kName, L, std::min(L + items_[kName].width, std::max(L, R - rest)));
  } else {
    place(kName, L, std::min(L + items_[kName].width, E));
  }
  // Left plus width, because QRect::right() lies one pixel short of the edge.
  int edge = items_[kName].rect.left() + items_[kName].rect.width();
  for (int field : {kState, kBitrate, kFps}) {
    place(field, edge, std::min(edge + items_[field].width, E));
    edge = items_[field].rect.left() + items_[field].rect.width();
  }
}

void StatusPainter::Paint(QPainter& painter, const QRect& rect, const std::wstring& message, const std::wstring& title,
                          const StatusValues& values) {
  const QFontMetrics metrics = painter.fontMetrics();
  Update(metrics, title, values);
  Layout(rect, !message.empty(), values.playFirst);
  const int flags = Qt::AlignVCenter | Qt::TextSingleLine;
  auto draw = [&](const QRect& r, const std::wstring& text, int align) {
    if (r.width() <= 0 || text.empty()) return;
    const QString q = qvl::ui::ToQString(text);
    // A field laid out at its measured width is drawn whole; only a cut one gets the ellipsis.
    const bool fits = metrics.horizontalAdvance(q) <= r.width();
    // The 8 extra pixels go on the side away from the alignment, so the text stays in place and
    // gains slack before the rectangle clips it.
    painter.drawText(fits ? (align == Qt::AlignRight ? r.adjusted(-8, 0, 0, 0) : r.adjusted(0, 0, 8, 0)) : r, align | flags, fits ? q : metrics.elidedText(q, Qt::ElideRight, r.width()));
  };
  // Right group.
  draw(items_[kVolume].rect, items_[kVolume].text, Qt::AlignRight);
  if (sliderOpen_) {
    const QRect& s = items_[kSlider].rect;
    // Track inset of 8 pixels at each end, the same that CStatusDlg::OnMouseMove uses to turn a
    // mouse position into a volume.
    const int left = std::min(s.left() + 8, s.left() + s.width());
    const int right = std::max(left, s.left() + s.width() - 8);
    const qvl::RECT track{left, s.top(), right, s.top() + s.height()};
    utl::DrawVolumeSlider(painter, track, static_cast<int>(track.Width() * std::clamp(values.volume, 0, 100) / 100.0));
  }
  draw(items_[kTime].rect, items_[kTime].text, Qt::AlignRight);
  draw(items_[kSize].rect, items_[kSize].text, Qt::AlignRight);
  if (!message.empty()) {
    const int W = items_[kSize].width + items_[kTime].width + items_[kSlider].width + items_[kVolume].width;
    const int right = std::max(rect.left(), rect.left() + rect.width() - W);
    draw(QRect(rect.left(), rect.top(), right - rect.left(), rect.height()), message, Qt::AlignLeft);
    return;
  }
  draw(items_[kName].rect, items_[kName].text, Qt::AlignLeft);
  for (int field : {kFps, kBitrate}) {
    QRect r = items_[field].rect;
    // The offset from SetKept pushes a shorter text to the right end of its kept width, but not
    // past the field.
    r.setLeft(std::min(r.left() + items_[field].offset, r.left() + r.width()));
    draw(r, items_[field].text, Qt::AlignLeft);
  }
  draw(items_[kState].rect, items_[kState].text, Qt::AlignLeft);
}
