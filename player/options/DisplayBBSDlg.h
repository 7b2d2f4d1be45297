#pragma once

#include "player/settings/BBSConfig.h"
#include "player/window/BBSSampleView.h"
#include "player/options/DisplayLookDlg.h"

// "BBSバー": the look of the board bar, with its preview and named presets.
class CDisplayBBSDlg : public CDisplayLookDlg<sl::BBSConfig, CBBSSampleView> {
public:
  static constexpr int kTemplateId = 172;

  CDisplayBBSDlg() : CDisplayLookDlg(172, 270, 33) {}

protected:
  sl::BBSConfig SimpleLook() const override;
  void BuildColours(QGridLayout& grid) override;
  void BuildFurther(QGridLayout& grid) override;
};
