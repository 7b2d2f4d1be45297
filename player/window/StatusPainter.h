#pragma once

#include <array>
#include <string>

#include <QRect>

#include "player/settings/PlayerConfig.h"
#include "player/window/StatusValues.h"

class QPainter;

// Lays out and draws the status bar's fields: the channel name from the left, the volume at the
// right end and the bitrate, frame rate, size and time right to left before it.
class StatusPainter {
public:
  enum Field { kName = 0, kBitrate = 2, kFps = 3, kSize = 4, kTime = 5, kSlider = 6, kVolume = 7, kFields = 8 };
  static constexpr int kSliderWidth = 66;

  struct Item {
    std::wstring text;
    bool enabled = false;
    int form = 0;
    QRect rect;
  };

  // The status-field block of the settings: name, bitrate, fps, size, time, volume.
  void Init(const std::array<sl::PlayerConfig::Format, sl::PlayerConfig::kFormats>& format);
  void Paint(QPainter& painter, const QRect& rect, const std::wstring& gesture, const std::wstring& title,
             const StatusValues& values);

  // The texts the fields would show now.
  void MakeTexts(const std::wstring& title, const StatusValues& values);

  Item& operator[](int field) { return items_[static_cast<std::size_t>(field)]; }
  const Item& operator[](int field) const { return items_[static_cast<std::size_t>(field)]; }
  bool SliderOpen() const { return items_[kSlider].enabled; }
  void SetSliderOpen(bool open) { items_[kSlider].enabled = open; }
  int SliderWidth() const { return SliderOpen() ? kSliderWidth : 0; }

private:
  std::array<Item, kFields> items_;
};
