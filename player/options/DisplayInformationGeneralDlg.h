#pragma once

#include "common/options/BasePropDlg.h"
#include "player/settings/InformationConfig.h"

// "全般" of the channel information page: which fields the status bar and the popup show in
// their replaced form.
class CDisplayInformationGeneralDlg : public CBasePropDlg {
public:
  CDisplayInformationGeneralDlg(OptionPageState* state, sl::InformationConfig* config)
      : CBasePropDlg(state), config_(config) {}
  // The sixteen switches only; the rule lists stay.
  void ResetToDefault() override;

protected:
  void OnInitDialog() override;

private:
  sl::InformationConfig* config_;
};
