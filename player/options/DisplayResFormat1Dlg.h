#pragma once

#include "player/options/DisplayResSubDlg.h"

// "書式1": the name display mode, the font, the line gap and the body width.
class CDisplayResFormat1Dlg : public CDisplayResSubDlg {
public:
  CDisplayResFormat1Dlg(sl::ResConfig& config, IResPreview& preview) : CDisplayResSubDlg(188, config, preview) {}

protected:
  void BuildControls() override;
};
