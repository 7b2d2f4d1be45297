#pragma once

#include <array>
#include <functional>
#include <string>

#include <QRect>

#include "player/settings/PlayerConfig.h"
#include "player/window/StatusValues.h"

class QFontMetrics;
class QPainter;

// Lays out and draws the status bar's fields: name, state, bitrate and frame rate from the left,
// size, time, volume slider and volume from the right end. The bitrate and frame-rate fields
// keep their widest width so the fields after them do not jump while the numbers change length.
class StatusPainter {
public:
  enum Field { kName = 0, kState = 1, kBitrate = 2, kFps = 3, kSize = 4, kTime = 5, kSlider = 6, kVolume = 7, kFields = 8 };
  static constexpr int kSliderWidth = 66;

  struct Item {
    std::wstring text;
    int width = 0;    // pixels reserved for the text
    int offset = 0;   // free pixels before the text when the kept width is wider
    bool reset = false;
    bool enabled = true;  // the switch: name popup, slider shown, volume slider on hover
    int form = 0;         // display type
    int lastForm = 0;
    QRect rect;
  };

  // The status-field block of the settings: name, bitrate, fps, size, time, volume.
  void Init(const std::array<sl::PlayerConfig::Format, sl::PlayerConfig::kFormats>& format);
  void Paint(QPainter& painter, const QRect& rect, const std::wstring& message, const std::wstring& title,
             const StatusValues& values);

  // The texts and widths the fields would have now.
  void Update(const QFontMetrics& metrics, const std::wstring& title, const StatusValues& values);
  // The texts only, measured with a fixed width per character (tests of the texts).
  void MakeTexts(const std::wstring& title, const StatusValues& values);
  // Lays the fields out in the rectangle; with a message only the right group.
  void Layout(const QRect& rect, bool message, bool playFirst);

  Item& operator[](int field) { return items_[static_cast<std::size_t>(field)]; }
  const Item& operator[](int field) const { return items_[static_cast<std::size_t>(field)]; }
  bool SliderOpen() const { return sliderOpen_; }
  void SetSliderOpen(bool open) { sliderOpen_ = open; }
  int SliderWidth() const { return sliderOpen_ ? kSliderWidth : 0; }
  // The texts a paint with these values would show, this painter left as it is.
  std::array<std::wstring, kFields> TextsOf(const std::wstring& title, const StatusValues& values) const;

private:
  void Texts(const std::wstring& title, const StatusValues& values);
  void Measure(const std::function<int(const std::wstring&)>& measure, const StatusValues& values);
  void SetKept(Item& item, const std::function<int(const std::wstring&)>& measure);

  std::array<Item, kFields> items_;
  bool sliderOpen_ = false;
};
