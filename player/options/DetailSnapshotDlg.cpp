/*
 * Lays out the rows for saving snapshots and ties them to a record owned elsewhere; a reset
 * replaces that whole record before the rows are loaded again.
 */
#include "player/options/DetailSnapshotDlg.h"

#include "platform/ui/PropertyItem.h"

void CDetailSnapshotDlg::OnInitDialog() {
  CBasePropDlg::OnInitDialog();
  auto& op = Operator();
  auto* save = op.AddGroup(L"保存設定");
  op.AddProperty(save);
  save->AddSubItem(op.AddFolder(L"保存フォルダパス", config_->folder, L"スナップショット保存フォルダ", L""));
  auto* format = op.AddCombo(L"形式", config_->format, L"");
  // The number beside a name is the value tied to the format field, so renumbering changes what an
  // existing setting means.
  format->AddChoice(L"BMP", 0);
  format->AddChoice(L"JPEG", 1);
  format->AddChoice(L"PNG", 2);
  save->AddSubItem(format);
  auto* quality = op.AddNumber(L"JPEG品質(0-100)", config_->jpegQuality, L"");
  quality->SetRange(0, 100);
  save->AddSubItem(quality);

  auto* size = op.AddGroup(L"解像度");
  op.AddProperty(size);
  size->AddSubItem(op.AddCheck(L"表示解像度で保存する", config_->display, L""));
  size->AddSubItem(op.AddCheck(L"元の解像度より縮小しない", config_->fit, L""));
}

void CDetailSnapshotDlg::ResetToDefault() {
  *config_ = sl::DetailConfig::Snapshot();
  Operator().Load();
}
