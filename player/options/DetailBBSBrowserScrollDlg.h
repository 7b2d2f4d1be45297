/*
 * Declares a property page over a caller's Scroll record, held as a bare pointer, so the record
 * has to outlive the page.
 */
#pragma once

#include "player/options/BasePropDlg.h"
#include "player/settings/DetailConfig.h"

// "スクロール" tab of the built-in browser: automatic scrolling.
class CDetailBBSBrowserScrollDlg : public CBasePropDlg {
public:
  CDetailBBSBrowserScrollDlg(OptionPageState* state, sl::DetailConfig::Scroll* record) : CBasePropDlg(state), record_(record) {}
  void ResetToDefault() override;

protected:
  void OnInitDialog() override;

private:
  sl::DetailConfig::Scroll* record_;
};
