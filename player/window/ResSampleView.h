#pragma once

#include <vector>

#include "common/controls/GridLayout.h"
#include "player/settings/ResConfig.h"
#include "utl/DateTimeText.h"
#include "player/window/ResLayout.h"
#include "player/window/SampleView.h"

// The post overlay's preview on the res popup page: three sample posts laid out and painted by
// the overlay's own code, centred over the pattern.
class CResSampleView : public CSampleView {
public:
  explicit CResSampleView(QWidget* parent = nullptr);

  void DrawSample(QPainter& painter, const QRect& client) override;

  sl::ResConfig& Look() { return look_; }
  // The sample posts for the look's mode.
  std::vector<ResLayout::Post> SamplePosts() const;
  const layout::GridLayout& Grid() const { return grid_; }
  const QRect& PopupRect() const { return popup_; }
  utl::DateTime sampleTime;

private:
  sl::ResConfig look_;
  layout::GridLayout grid_;
  QRect popup_;
};
