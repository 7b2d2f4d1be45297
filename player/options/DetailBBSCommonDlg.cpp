#include "player/options/DetailBBSCommonDlg.h"

CDetailBBSCommonDlg::CDetailBBSCommonDlg(OptionPageState* states, sl::BoardConfig* board, sl::BoardFontConfig* fonts)
    : CTabHolderDlg(245),
      general(&states[0], board),
      network(&states[1], board),
      thread(&states[2], board),
      font(&states[3], fonts) {
  AddTab(&general, CBasePropDlg::kTabTemplate, L"全般");
  AddTab(&network, CBasePropDlg::kTabTemplate, L"ネットワーク");
  AddTab(&thread, CBasePropDlg::kTabTemplate, L"スレッド");
  AddTab(&font, CBasePropDlg::kTabTemplate, L"フォント");
}
