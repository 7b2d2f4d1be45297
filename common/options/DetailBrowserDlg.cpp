/*
 * Binds the paths and switches of *config_ to two groups of rows, calling the operator directly
 * because file rows have no helper in the base page.
 */
#include "common/options/DetailBrowserDlg.h"

#include "platform/ui/PropertyItem.h"

void CDetailBrowserDlg::OnInitDialog() {
  CBasePropDlg::OnInitDialog();
  auto& op = Operator();
  auto* web = op.AddGroup(L"URLを開くWebブラウザ");
  op.AddProperty(web);
  auto* path = op.AddFileWithFilter(L"Webブラウザパス", config_->web, L"",
                                    L"Webブラウザ (*.exe)|*.exe|すべてのファイル (*.*)|*.*||", L"");
  web->AddSubItem(path);
  auto* def = op.AddCheck(L"既定のWebブラウザを使う", config_->def, L"");
  web->AddSubItem(def);
  // Set once both rows exist, which lets the path stand above the check it depends on.
  def->AddDependent(path, true);

  auto* bbs = op.AddGroup(L"BBSブラウザ");
  op.AddProperty(bbs);
  bbs->AddSubItem(op.AddFileWithFilter(L"BBSブラウザパス", config_->bbs, L"",
                                       L"BBSブラウザ (*.exe)|*.exe|すべてのファイル (*.*)|*.*||", L""));
  bbs->AddSubItem(op.AddCheck(L"終了時にBBSブラウザを終了する", config_->close, L""));
}

void CDetailBrowserDlg::ResetToDefault() {
  *config_ = sl::BrowserConfig();
  Operator().Load();
}
