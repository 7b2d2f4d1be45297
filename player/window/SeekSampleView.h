/*
 * Keeps a seek-bar look and paints a sample bar from it. BarHeight answers 16 until SetLook or
 * SetSampleFont has worked out the height from a font.
 */
#pragma once

#include "player/settings/SeekConfig.h"
#include "utl/DateTimeText.h"
#include "player/window/SampleView.h"

// The seek bar's preview on the seek-bar page.
class CSeekSampleView : public CSampleView {
public:
  explicit CSeekSampleView(QWidget* parent = nullptr);

  void SetSampleFont(const qvl::LOGFONTW& font) override;
  void DrawSample(QPainter& painter, const QRect& client) override;

  void SetLook(const sl::SeekConfig& look);
  int BarHeight() const { return barHeight_; }
  utl::DateTime sampleTime;

private:
  int barHeight_ = 16;
  sl::SeekConfig look_;
};
