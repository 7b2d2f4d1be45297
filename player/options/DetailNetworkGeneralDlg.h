#pragma once

#include "common/options/BasePropDlg.h"
#include "player/settings/NetworkConfig.h"

// "全般" tab of the network page: the rebuild wait and the stream loader.
class CDetailNetworkGeneralDlg : public CBasePropDlg {
public:
  CDetailNetworkGeneralDlg(OptionPageState* state, sl::NetworkConfig* record) : CBasePropDlg(state), record_(record) {}
  void ResetToDefault() override;

protected:
  void OnInitDialog() override;

private:
  sl::NetworkConfig* record_;
};
