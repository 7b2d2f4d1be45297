/*
 * Binds a host pattern and two contact address switches to the shared board record. A reset
 * touches those three fields alone, then reloads the rows.
 */
#include "player/options/DetailBBSCommonGeneralDlg.h"

void CDetailBBSCommonGeneralDlg::OnInitDialog() {
  CBasePropDlg::OnInitDialog();
  Item* general = AddGroupRow(L"全般");
  AddTextRow(general, L"したらば掲示板形式で読み込むホスト(正規表現)", record_->shitaraba);
  Item* contact = AddGroupRow(L"コンタクトURL(PeerCast)");
  AddCheckRow(contact, L"コンタクトURLを読み込む", record_->contact, L"最初のチャンネル情報読み込み時にコンタクトURLを読み込みます");
  AddCheckRow(contact, L"コンタクトURLにURL変更を反映する", record_->change,
              L"スレッドの変更や自動移動で別のURLが読み込まれた時にメインメニューのコンタクトURLに変更を反映します\r\n"
              L"スレッド選択ダイアログのメニューから変更前のコンタクトURLを操作できます");
}

void CDetailBBSCommonGeneralDlg::ResetToDefault() {
  const sl::BoardConfig defaults;
  record_->shitaraba = defaults.shitaraba;
  record_->contact = defaults.contact;
  record_->change = defaults.change;
  // Without this the open page would still show the values from before the reset.
  Operator().Load();
}
