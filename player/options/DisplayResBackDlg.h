#pragma once

#include "player/options/DisplayResSubDlg.h"

// "背景": the popup's background frame, margins and opacity.
class CDisplayResBackDlg : public CDisplayResSubDlg {
public:
  CDisplayResBackDlg(sl::ResConfig& config, IResPreview& preview) : CDisplayResSubDlg(190, config, preview) {}

protected:
  void BuildControls() override;
};
