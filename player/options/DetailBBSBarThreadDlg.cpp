/*
 * Binds one check row to the record's block flag; a reset copies that flag alone from a temporary
 * BoardConfig.
 */
#include "player/options/DetailBBSBarThreadDlg.h"

void CDetailBBSBarThreadDlg::OnInitDialog() {
  CBasePropDlg::OnInitDialog();
  Item* update = AddGroupRow(L"更新(内蔵BBSブラウザ表示中は無効)");
  AddCheckRow(update, L"ポップアップを表示しているときだけ更新する", record_->block);
}

void CDetailBBSBarThreadDlg::ResetToDefault() {
  record_->block = sl::BoardConfig().block;
  Operator().Load();
}
