#pragma once

#include "player/settings/SeekConfig.h"
#include "player/window/SeekSampleView.h"
#include "player/options/DisplayLookDlg.h"

// "シークバー": the look of the seek bar, with its preview and named presets.
class CDisplaySeekDlg : public CDisplayLookDlg<sl::SeekConfig, CSeekSampleView> {
public:
  static constexpr int kTemplateId = 158;

  CDisplaySeekDlg() : CDisplayLookDlg(158, 255, 33) {}

protected:
  sl::SeekConfig SimpleLook() const override;
  void BuildColours(QGridLayout& grid) override;
  void BuildFurther(QGridLayout& grid) override;
};
