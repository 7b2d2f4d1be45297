#pragma once

#include "common/options/BasePropDlg.h"
#include "player/settings/OperationConfig.h"

// "ホイール変化量": the normal, small (Shift) and large (Ctrl) steps of the volume, seek, thread
// scroll and window zoom.
class COperationVariationDlg : public CBasePropDlg {
public:
  COperationVariationDlg(OptionPageState* state, sl::OperationConfig* config)
      : CBasePropDlg(state), config_(config) {}
  void ResetToDefault() override;

protected:
  void OnInitDialog() override;

private:
  void AddStepItems(qvl::ui::PropertyItem* group, sl::OperationConfig::Steps& steps, int maximum);

  sl::OperationConfig* config_;
};
