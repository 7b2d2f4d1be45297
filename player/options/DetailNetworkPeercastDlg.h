#pragma once

#include "common/options/BasePropDlg.h"
#include "player/settings/NetworkConfig.h"

// "PeerCast" tab of the network page: connection retries, reconnects and relays.
class CDetailNetworkPeercastDlg : public CBasePropDlg {
public:
  CDetailNetworkPeercastDlg(OptionPageState* state, sl::NetworkConfig* record) : CBasePropDlg(state), record_(record) {}
  void ResetToDefault() override;

protected:
  void OnInitDialog() override;

private:
  sl::NetworkConfig* record_;
};
