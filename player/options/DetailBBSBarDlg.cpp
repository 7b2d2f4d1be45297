/*
 * Builds three tabs that edit the same board record, giving each its own view state from the
 * shared array.
 */
#include "player/options/DetailBBSBarDlg.h"

CDetailBBSBarDlg::CDetailBBSBarDlg(OptionPageState* states, sl::BoardConfig* board)
    : CTabHolderDlg(245), thread(&states[4], board), popup(&states[5], board), post(&states[6], board) {
  AddTab(&thread, CBasePropDlg::kTabTemplate, L"スレッド");
  AddTab(&popup, CBasePropDlg::kTabTemplate, L"ポップアップ");
  AddTab(&post, CBasePropDlg::kTabTemplate, L"書き込み欄");
}
