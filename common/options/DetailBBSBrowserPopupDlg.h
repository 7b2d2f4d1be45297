#pragma once

#include "common/options/BasePropDlg.h"
#include "common/boardconfig/PopupConfig.h"
#include "common/boardconfig/ScrollConfig.h"

// "ポップアップ" tab of the built-in browser: its res popups.
class CDetailBBSBrowserPopupDlg : public CBasePropDlg {
public:
  CDetailBBSBrowserPopupDlg(OptionPageState* state, sl::PopupConfig* record) : CBasePropDlg(state), record_(record) {}
  void ResetToDefault() override;

protected:
  void OnInitDialog() override;

private:
  sl::PopupConfig* record_;
};
