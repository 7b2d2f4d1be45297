#pragma once

#include "common/options/BasePropDlg.h"
#include "player/settings/OperationConfig.h"

// "ウィンドウ": the resizing border while the frame is hidden and the snap distances.
class COperationWindowDlg : public CBasePropDlg {
public:
  COperationWindowDlg(OptionPageState* state, sl::OperationConfig* config) : CBasePropDlg(state), config_(config) {}
  void ResetToDefault() override;

protected:
  void OnInitDialog() override;

private:
  sl::OperationConfig* config_;
};
