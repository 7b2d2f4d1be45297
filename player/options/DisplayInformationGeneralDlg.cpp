/*
 * Builds two groups of check boxes, one box per field in each, over the record's status and panel
 * switches; a reset restores both sets.
 */
#include "player/options/DisplayInformationGeneralDlg.h"

#include "platform/ui/PropertyItem.h"
#include "player/options/DisplayInformationDlg.h"

void CDisplayInformationGeneralDlg::OnInitDialog() {
  CBasePropDlg::OnInitDialog();
  auto& op = Operator();
  // `switches` is taken by reference so that the rows are tied to the record's own members, not to
  // a copy.
  const auto addGroup = [&](const std::wstring& name, auto& switches) {
    auto* group = op.AddGroup(name);
    op.AddProperty(group);
    for (int f = 0; f < sl::InformationConfig::kFields; ++f)
      group->AddSubItem(op.AddCheck(CDisplayInformationDlg::kFieldLabels[f], switches[f], L""));
  };
  addGroup(L"チャンネル情報置換(ステータスバー)", config_->status);
  addGroup(L"チャンネル情報置換(ポップアップ)", config_->panel);
}

void CDisplayInformationGeneralDlg::ResetToDefault() {
  const sl::InformationConfig defaults;
  config_->status = defaults.status;
  config_->panel = defaults.panel;
  Operator().Load();
}
