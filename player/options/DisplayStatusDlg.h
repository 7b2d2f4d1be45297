#pragma once

#include "player/settings/StatusConfig.h"
#include "player/window/StatusSampleView.h"
#include "player/options/DisplayLookDlg.h"

// "ステータスバー": the look of the status bar, with its preview and named presets.
class CDisplayStatusDlg : public CDisplayLookDlg<sl::StatusConfig, CStatusSampleView> {
public:
  static constexpr int kTemplateId = 157;

  CDisplayStatusDlg() : CDisplayLookDlg(157, 270, 33) {}

protected:
  sl::StatusConfig SimpleLook() const override;
  void BuildColours(QGridLayout& grid) override;
};
