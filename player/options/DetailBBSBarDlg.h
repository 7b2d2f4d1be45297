#pragma once

#include "player/options/DetailBBSBarPopupDlg.h"
#include "player/options/DetailBBSBarPostDlg.h"
#include "player/options/DetailBBSBarThreadDlg.h"
#include "player/options/TabHolderDlg.h"

// "BBSバー" of the BBS settings. `states` are the twelve view states of the BBS tabs; this
// holder's pages take the fifth to seventh.
class CDetailBBSBarDlg : public CTabHolderDlg {
public:
  CDetailBBSBarDlg(OptionPageState* states, sl::BoardConfig* board);

  CDetailBBSBarThreadDlg thread;
  CDetailBBSBarPopupDlg popup;
  CDetailBBSBarPostDlg post;
};
