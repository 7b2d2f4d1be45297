#pragma once

#include "player/options/DetailBBSCommonFontDlg.h"
#include "player/options/DetailBBSCommonGeneralDlg.h"
#include "player/options/DetailBBSCommonNetworkDlg.h"
#include "player/options/DetailBBSCommonThreadDlg.h"
#include "common/options/HostedWidgetPage.h"
#include "player/options/TabHolderDlg.h"

// "共通" of the BBS settings: what the BBS bar and the built-in browser share. `states` are the
// twelve view states of the BBS tabs; this holder's pages take the first four.
class CDetailBBSCommonDlg : public CTabHolderDlg {
public:
  CDetailBBSCommonDlg(OptionPageState* states, sl::BoardConfig* board, sl::BoardFontConfig* font);

  CDetailBBSCommonGeneralDlg general;
  CDetailBBSCommonNetworkDlg network;
  CDetailBBSCommonThreadDlg thread;
  CDetailBBSCommonFontDlg font;
  CHostedWidgetPage urlRules;      // a CReplaceDlg on the address rules
  CHostedWidgetPage messageRules;  // and one on the message rules
};
