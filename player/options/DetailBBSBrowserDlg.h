#pragma once

#include "player/options/DetailBBSBrowserPopupDlg.h"
#include "player/options/DetailBBSBrowserScrollDlg.h"
#include "player/options/DetailBBSBrowserThreadDlg.h"
#include "player/options/TabHolderDlg.h"

// "内蔵BBSブラウザ" of the BBS settings. `states` are the twelve view states of the BBS tabs;
// this holder's pages take the eighth on.
class CDetailBBSBrowserDlg : public CTabHolderDlg {
public:
  CDetailBBSBrowserDlg(OptionPageState* states, sl::BoardConfig* board, sl::DetailConfig::Popup* popup,
                       sl::DetailConfig::Scroll* scroll);

  CDetailBBSBrowserThreadDlg thread;
  CDetailBBSBrowserPopupDlg popup;
  CDetailBBSBrowserScrollDlg scroll;
};
