/*
 * Joins two property pages over one shared network record, giving each tab its own view state.
 */
#include "player/options/DetailNetworkDlg.h"

CDetailNetworkDlg::CDetailNetworkDlg(OptionPageState* states, sl::NetworkConfig* record)
    : CTabHolderDlg(206), general(&states[0], record), peercast(&states[1], record) {
  AddTab(&general, CBasePropDlg::kTabTemplate, L"全般");
  AddTab(&peercast, CBasePropDlg::kTabTemplate, L"PeerCast");
}
