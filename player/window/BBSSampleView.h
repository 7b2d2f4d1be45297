#pragma once

#include "player/settings/BBSConfig.h"
#include "player/window/BBSBarPainter.h"
#include "player/window/SampleView.h"

// The board bar's preview on its look page: the bar's strip with sample texts, its title in the
// ended-thread colour.
class CBBSSampleView : public CSampleView {
public:
  explicit CBBSSampleView(QWidget* parent = nullptr) : CSampleView(parent) {}

  void SetSampleFont(const qvl::LOGFONTW& font) override;
  void DrawSample(QPainter& painter, const QRect& client) override;

  void SetConfig(const sl::BBSConfig& look);
  sl::BBSConfig& Look() { return look_; }
  int BarHeight() const { return barHeight_; }
  const BBSBarPainter::Placed& Placed() const { return placed_; }
  static BBSBarPainter::Texts SampleTexts();

private:
  int barHeight_ = 16;
  sl::BBSConfig look_;
  BBSBarPainter::Placed placed_;
};
