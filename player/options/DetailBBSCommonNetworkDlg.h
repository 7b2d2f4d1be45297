#pragma once

#include "common/options/BasePropDlg.h"
#include "common/boardconfig/BoardConfig.h"

// "ネットワーク" tab of the common BBS settings: the user agent, the time-out and the proxies.
class CDetailBBSCommonNetworkDlg : public CBasePropDlg {
public:
  CDetailBBSCommonNetworkDlg(OptionPageState* state, sl::BoardConfig* record) : CBasePropDlg(state), record_(record) {}
  void ResetToDefault() override;

protected:
  void OnInitDialog() override;

private:
  sl::BoardConfig* record_;
};
