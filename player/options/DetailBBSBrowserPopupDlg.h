#pragma once

#include "player/options/BasePropDlg.h"
#include "player/settings/DetailConfig.h"

// "ポップアップ" tab of the built-in browser: its res popups.
class CDetailBBSBrowserPopupDlg : public CBasePropDlg {
public:
  CDetailBBSBrowserPopupDlg(OptionPageState* state, sl::DetailConfig::Popup* record) : CBasePropDlg(state), record_(record) {}
  void ResetToDefault() override;

protected:
  void OnInitDialog() override;

private:
  sl::DetailConfig::Popup* record_;
};
