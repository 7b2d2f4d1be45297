#pragma once

#include "player/options/DisplayResSubDlg.h"

// "新着レス": the frame of a new post.
class CDisplayResLatestDlg : public CDisplayResSubDlg {
public:
  CDisplayResLatestDlg(sl::ResConfig& config, IResPreview& preview) : CDisplayResSubDlg(248, config, preview) {}

protected:
  void BuildControls() override;
};
