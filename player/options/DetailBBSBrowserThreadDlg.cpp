/*
 * Binds number rows to the record's post counts and anchor range, and resets those three fields
 * without touching the rest of the shared record.
 */
#include "player/options/DetailBBSBrowserThreadDlg.h"

void CDetailBBSBrowserThreadDlg::OnInitDialog() {
  CBasePropDlg::OnInitDialog();
  sl::BoardConfig& r = *record_;
  Item* res = AddGroupRow(L"レス");
  // Zero has to stay inside the range, as the label gives it the meaning "no limit"; the same
  // holds for the next row.
  AddNumberRow(res, L"新規表示レス数(0で無制限)", r.def, 0, INT_MAX,
               L"スレッドを新しく読み込んだときに表示するレス数\r\n"
               L"レス数が多いとき読み込みに時間がかかる場合少なく設定してください");
  AddNumberRow(res, L"分割読み込みレス数(0で無制限)", r.partial, 0, INT_MAX,
               L"スレッドをこのレス数ごとに分割して読み込みます\r\n"
               L"レス数が多いときすべて一度に読み込むと読み込み終わるまで操作を受け付けなくなります");
  Item* anchor = AddGroupRow(L"アンカー");
  AddNumberRow(anchor, L"有効な範囲", r.range, 0, INT_MAX,
               L"この値より広い範囲を持つアンカーを参照数の集計から除外します\r\n"
               L"範囲が広すぎるアンカー(>>1-1000など)に対処する設定です");
}

void CDetailBBSBrowserThreadDlg::ResetToDefault() {
  const sl::BoardConfig d;
  record_->def = d.def;
  record_->partial = d.partial;
  record_->range = d.range;
  Operator().Load();
}
