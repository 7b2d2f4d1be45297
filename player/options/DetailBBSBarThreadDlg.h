#pragma once

#include "common/options/BasePropDlg.h"
#include "common/boardconfig/BoardConfig.h"

// "スレッド" tab of the BBS bar: when the bar updates its thread.
class CDetailBBSBarThreadDlg : public CBasePropDlg {
public:
  CDetailBBSBarThreadDlg(OptionPageState* state, sl::BoardConfig* record) : CBasePropDlg(state), record_(record) {}
  void ResetToDefault() override;

protected:
  void OnInitDialog() override;

private:
  sl::BoardConfig* record_;
};
