/*
 * Fills a property page whose rows are bound to fields of the shared board record, and resets the
 * same fields on request.
 */
#include "player/options/DetailBBSBarPopupDlg.h"

#include "platform/ui/PropertyItem.h"

void CDetailBBSBarPopupDlg::OnInitDialog() {
  CBasePropDlg::OnInitDialog();
  sl::BoardConfig& r = *record_;
  Item* general = AddGroupRow(L"全般");
  AddNumberRow(general, L"表示レス数", r.res, 1, 100);
  AddNumberRow(general, L"ポップアップするまでの時間", r.delay, 0, 1000);
  Item* place = AddGroupRow(L"表示位置");
  Item* position = Operator().AddCombo(L"ポップアップ位置", r.position, L"");
  // The number is what ends up in position, so choices may be reordered, but renumbering one
  // changes what a stored value means.
  position->AddChoice(L"カーソル中央に表示", 0);
  position->AddChoice(L"カーソル左に表示", 1);
  position->AddChoice(L"カーソル右に表示", 2);
  position->AddChoice(L"ウィンドウ中央でカーソル左右を切り替え", 3);
  place->AddSubItem(position);
  AddCheckRow(place, L"バーの下に配置する", r.under);
  AddCheckRow(place, L"モニタースクリーンからはみ出さないように表示する", r.align,
              L"ポップアップがモニタースクリーンからはみ出さないように表示します\r\n"
              L"ポップアップがモニタースクリーンより大きい場合ははみ出ます");
  Item* reverse = AddGroupRow(L"反転");
  AddCheckRow(reverse, L"レス順序反転", r.order);
  AddCheckRow(reverse, L"スレッドスクロール反転", r.scroll);
}

void CDetailBBSBarPopupDlg::ResetToDefault() {
  const sl::BoardConfig d;
  sl::BoardConfig& r = *record_;
  r.res = d.res;
  r.delay = d.delay;
  r.position = d.position;
  r.under = d.under;
  r.align = d.align;
  r.order = d.order;
  r.scroll = d.scroll;
  // The fields have changed behind the rows, which go on showing the old values until Load reads
  // them again.
  Operator().Load();
}
