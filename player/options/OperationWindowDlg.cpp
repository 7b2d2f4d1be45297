/*
 * Builds an option page of three number rows, one for the resizing border and two for the snap
 * distances, from fields of the operation settings behind config_.
 */
#include "player/options/OperationWindowDlg.h"

#include "platform/ui/PropertyItem.h"

void COperationWindowDlg::OnInitDialog() {
  CBasePropDlg::OnInitDialog();
  auto* frame = Operator().AddGroup(L"サイズ変更枠(幅)");
  Operator().AddProperty(frame);
  frame->AddSubItem(Operator().AddNumber(L"フレーム非表示時", config_->frame, L""));
  auto* snap = Operator().AddGroup(L"スクリーンスナップ/ウィンドウスナップ(距離)");
  Operator().AddProperty(snap);
  snap->AddSubItem(Operator().AddNumber(L"スクリーン", config_->snapScreen, L""));
  snap->AddSubItem(Operator().AddNumber(L"ウィンドウ", config_->snapWindow, L""));
}

void COperationWindowDlg::ResetToDefault() {
  const sl::OperationConfig defaults;
  // Copied field by field, since the same config also holds the wheel steps of another page.
  // Load() comes last, when the defaults are in place.
  config_->frame = defaults.frame;
  config_->snapScreen = defaults.snapScreen;
  config_->snapWindow = defaults.snapWindow;
  Operator().Load();
}
