#include "player/options/DetailBBSBrowserDlg.h"

CDetailBBSBrowserDlg::CDetailBBSBrowserDlg(OptionPageState* states, sl::BoardConfig* board,
                                           sl::DetailConfig::Popup* popupRecord, sl::DetailConfig::Scroll* scrollRecord)
    : CTabHolderDlg(245), thread(&states[7], board), popup(&states[8], popupRecord), scroll(&states[9], scrollRecord) {
  AddTab(&thread, CBasePropDlg::kTabTemplate, L"スレッド");
  AddTab(&popup, CBasePropDlg::kTabTemplate, L"ポップアップ");
  AddTab(&scroll, CBasePropDlg::kTabTemplate, L"スクロール");
}
