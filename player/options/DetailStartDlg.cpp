/*
 * Shows one check row over a bool owned elsewhere; a reset sets it to true and reloads the row.
 */
#include "player/options/DetailStartDlg.h"

#include "platform/ui/PropertyItem.h"

void CDetailStartDlg::OnInitDialog() {
  CBasePropDlg::OnInitDialog();
  auto* play = Operator().AddGroup(L"再生");
  Operator().AddProperty(play);
  play->AddSubItem(Operator().AddCheck(L"最後に再生したファイル/URLを再生する", *recent_, L""));
}

void CDetailStartDlg::ResetToDefault() {
  *recent_ = true;
  Operator().Load();
}
