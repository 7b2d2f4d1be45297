#pragma once

#include "common/options/BasePropDlg.h"
#include "common/boardconfig/BrowserConfig.h"

// "ブラウザ": the web browser that opens addresses and the board browser the player starts.
class CDetailBrowserDlg : public CBasePropDlg {
public:
  CDetailBrowserDlg(OptionPageState* state, sl::BrowserConfig* config) : CBasePropDlg(state), config_(config) {}
  void ResetToDefault() override;

protected:
  void OnInitDialog() override;

private:
  sl::BrowserConfig* config_;
};
