#pragma once

#include <string>

#include "player/settings/HintConfig.h"
#include "utl/DateTimeText.h"
#include "player/window/SampleView.h"

// The seek hint's preview on the hint page: the box over the patterned background, with the
// look's opacity.
class CHintSampleView : public CSampleView {
public:
  explicit CHintSampleView(QWidget* parent = nullptr);

  void DrawSample(QPainter& painter, const QRect& client) override;

  void SetLook(const sl::HintConfig& look);
  const std::wstring& Text() const { return text_; }
  utl::DateTime sampleTime;

private:
  sl::HintConfig look_;
  std::wstring text_;
};
