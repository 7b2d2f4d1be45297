#pragma once

#include "player/options/DisplayResSubDlg.h"

// "ID": the post count beside the ID and the count from which an ID posts much.
class CDisplayResIDDlg : public CDisplayResSubDlg {
public:
  CDisplayResIDDlg(sl::ResConfig& config, IResPreview& preview) : CDisplayResSubDlg(216, config, preview) {}

protected:
  void BuildControls() override;
};
