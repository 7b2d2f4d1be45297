#pragma once

#include "player/settings/HintConfig.h"
#include "player/window/HintSampleView.h"
#include "player/options/DisplayLookDlg.h"

// "シークヒント": the look of the seek hint, with its preview and named presets.
class CDisplayHintDlg : public CDisplayLookDlg<sl::HintConfig, CHintSampleView> {
public:
  static constexpr int kTemplateId = 162;

  CDisplayHintDlg() : CDisplayLookDlg(162, 255, 50) {}

protected:
  sl::HintConfig SimpleLook() const override;
  void BuildColours(QGridLayout& grid) override;
  void BuildFurther(QGridLayout& grid) override;
};
