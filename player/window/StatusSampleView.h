/*
 * A sample view holding its own copy of the status settings, with a bar height that follows from
 * the font and margin.
 */
#pragma once

#include "player/settings/StatusConfig.h"
#include "player/window/SampleView.h"

// The status bar's preview on the status-bar page.
class CStatusSampleView : public CSampleView {
public:
  explicit CStatusSampleView(QWidget* parent = nullptr) : CSampleView(parent) {}

  void SetSampleFont(const qvl::LOGFONTW& font) override;
  void DrawSample(QPainter& painter, const QRect& client) override;

  void SetLook(const sl::StatusConfig& look);
  int BarHeight() const { return barHeight_; }

private:
  // Stands until SetSampleFont first computes the height.
  int barHeight_ = 16;
  sl::StatusConfig look_;
};
