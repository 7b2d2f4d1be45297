#pragma once

#include "common/options/BasePropDlg.h"
#include "common/boardconfig/BoardConfig.h"

// "全般" tab of the common BBS settings: the Shitaraba host pattern and the contact address.
class CDetailBBSCommonGeneralDlg : public CBasePropDlg {
public:
  CDetailBBSCommonGeneralDlg(OptionPageState* state, sl::BoardConfig* record) : CBasePropDlg(state), record_(record) {}
  void ResetToDefault() override;

protected:
  void OnInitDialog() override;

private:
  sl::BoardConfig* record_;
};
