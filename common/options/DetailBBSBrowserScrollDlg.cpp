/*
 * Lists the automatic scrolling and jump settings as rows bound to the fields of *record_, in two
 * groups.
 */
#include "common/options/DetailBBSBrowserScrollDlg.h"

void CDetailBBSBrowserScrollDlg::OnInitDialog() {
  CBasePropDlg::OnInitDialog();
  sl::ScrollConfig& r = *record_;
  Item* automatic = AddGroupRow(L"オートスクロール");
  AddCheckRow(automatic, L"新規読み込み時に開始", r.init, L"スレッドを新しく読み込んだときにオートスクロールを開始します");
  AddCheckRow(automatic, L"新着レス取得時に開始", r.latest, L"新着レスを取得したときにオートスクロールを開始します");
  AddCheckRow(automatic, L"手動更新時に開始", r.refresh, L"手動更新したときにオートスクロールを開始します");
  AddCheckRow(automatic, L"手動スクロールで停止", r.manual, L"手動でスクロールしたときオートスクロールを停止します");
  AddCheckRow(automatic, L"末尾で停止", r.last, L"スクロールが末尾に到達したときオートスクロールを停止します");
  AddNumberRow(automatic, L"スクロール量", r.delta, 1, INT_MAX, L"一度にスクロールする量");
  AddNumberRow(automatic, L"スクロール間隔(ミリ秒)", r.interval, 0, INT_MAX, L"スクロールする時間間隔");
  Item* position = AddGroupRow(L"スクロール位置");
  AddCheckRow(position, L"新規読み込み時に末尾へジャンプ", r.positionInit, L"スレッドを新しく読み込んだときに末尾へジャンプします");
  AddCheckRow(position, L"新着レス取得時に末尾を維持", r.positionLatest,
              L"新着レスを取得したときに直前のスクロール位置が末尾だった場合は末尾へジャンプします");
}

// The record is overwritten at its old address, so the bindings from OnInitDialog still hold and
// Load can show the defaults. While the page has no window, Load does nothing and only the record
// changes.
void CDetailBBSBrowserScrollDlg::ResetToDefault() {
  *record_ = sl::ScrollConfig();
  Operator().Load();
}
