#pragma once

#include "player/options/DisplayResSubDlg.h"

// "書式2": the separator after the post number and the seconds of the short forms.
class CDisplayResFormat2Dlg : public CDisplayResSubDlg {
public:
  CDisplayResFormat2Dlg(sl::ResConfig& config, IResPreview& preview) : CDisplayResSubDlg(217, config, preview) {}

protected:
  void BuildControls() override;
};
