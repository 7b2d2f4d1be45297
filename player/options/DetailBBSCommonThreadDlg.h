#pragma once

#include "common/options/BasePropDlg.h"
#include "common/boardconfig/BoardConfig.h"

// "スレッド" tab of the common BBS settings: automatic reload, thread moves, new posts, histories.
class CDetailBBSCommonThreadDlg : public CBasePropDlg {
public:
  CDetailBBSCommonThreadDlg(OptionPageState* state, sl::BoardConfig* record) : CBasePropDlg(state), record_(record) {}
  void ResetToDefault() override;

protected:
  void OnInitDialog() override;

private:
  sl::BoardConfig* record_;
};
