#pragma once

#include "common/options/BasePropDlg.h"
#include "common/boardconfig/BoardConfig.h"

// "ポップアップ" tab of the BBS bar: the res popup's count, delay and position.
class CDetailBBSBarPopupDlg : public CBasePropDlg {
public:
  CDetailBBSBarPopupDlg(OptionPageState* state, sl::BoardConfig* record) : CBasePropDlg(state), record_(record) {}
  void ResetToDefault() override;

protected:
  void OnInitDialog() override;

private:
  sl::BoardConfig* record_;
};
