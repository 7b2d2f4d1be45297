#pragma once

#include "player/options/DetailNetworkGeneralDlg.h"
#include "player/options/DetailNetworkPeercastDlg.h"
#include "player/options/TabHolderDlg.h"

// "ネットワーク": the general and PeerCast tabs over one network record. `states` are the view
// states of the two tabs.
class CDetailNetworkDlg : public CTabHolderDlg {
public:
  CDetailNetworkDlg(OptionPageState* states, sl::NetworkConfig* record);

  CDetailNetworkGeneralDlg general;
  CDetailNetworkPeercastDlg peercast;
};
