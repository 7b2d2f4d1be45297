#pragma once

#include "player/options/DisplayResSubDlg.h"

// "レス": the frame, margins and split of a post.
class CDisplayResBoxDlg : public CDisplayResSubDlg {
public:
  CDisplayResBoxDlg(sl::ResConfig& config, IResPreview& preview) : CDisplayResSubDlg(191, config, preview) {}

protected:
  void BuildControls() override;
};
