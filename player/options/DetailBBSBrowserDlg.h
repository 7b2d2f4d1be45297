#pragma once

#include "player/settings/DetailConfig.h"
#include "common/options/DetailBBSBrowserPopupDlg.h"
#include "common/options/DetailBBSBrowserScrollDlg.h"
#include "player/options/DetailBBSBrowserThreadDlg.h"
#include "common/options/HostedWidgetPage.h"
#include "player/options/TabHolderDlg.h"

// "内蔵BBSブラウザ" of the BBS settings. `states` are the twelve view states of the BBS tabs;
// this holder's pages take the eighth on.
class CDetailBBSBrowserDlg : public CTabHolderDlg {
public:
  // The skin tabs edit `detail`'s two skins and its splitter; `skinNames` are their folder choices.
  CDetailBBSBrowserDlg(OptionPageState* states, sl::DetailConfig* detail, const std::vector<std::wstring>* skinNames);

  CDetailBBSBrowserThreadDlg thread;
  CDetailBBSBrowserPopupDlg popup;
  CDetailBBSBrowserScrollDlg scroll;
  CHostedWidgetPage threadSkin;  // CSkinConfigDlg pages
  CHostedWidgetPage popupSkin;
};
