#pragma once

#include "common/options/BasePropDlg.h"
#include "common/boardconfig/BoardConfig.h"

// "スレッド" tab of the built-in browser: posts shown and loaded at a time, anchor range.
class CDetailBBSBrowserThreadDlg : public CBasePropDlg {
public:
  CDetailBBSBrowserThreadDlg(OptionPageState* state, sl::BoardConfig* record) : CBasePropDlg(state), record_(record) {}
  void ResetToDefault() override;

protected:
  void OnInitDialog() override;

private:
  sl::BoardConfig* record_;
};
