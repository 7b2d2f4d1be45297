#pragma once

#include "common/options/BasePropDlg.h"
#include "common/boardconfig/BoardConfig.h"

// "書き込み欄" tab of the BBS bar: the post key, what follows a post, the post log.
class CDetailBBSBarPostDlg : public CBasePropDlg {
public:
  CDetailBBSBarPostDlg(OptionPageState* state, sl::BoardConfig* record) : CBasePropDlg(state), record_(record) {}
  void ResetToDefault() override;

protected:
  void OnInitDialog() override;

private:
  sl::BoardConfig* record_;
};
