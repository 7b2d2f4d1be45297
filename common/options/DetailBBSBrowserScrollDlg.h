/*
 * Declares a page that edits a ScrollConfig through a pointer it keeps but does not own, so the
 * record must outlive the page's window.
 */
#pragma once

#include "common/options/BasePropDlg.h"
#include "common/boardconfig/PopupConfig.h"
#include "common/boardconfig/ScrollConfig.h"

// "スクロール" tab of the built-in browser: automatic scrolling.
class CDetailBBSBrowserScrollDlg : public CBasePropDlg {
public:
  CDetailBBSBrowserScrollDlg(OptionPageState* state, sl::ScrollConfig* record) : CBasePropDlg(state), record_(record) {}
  void ResetToDefault() override;

protected:
  void OnInitDialog() override;

private:
  sl::ScrollConfig* record_;
};
