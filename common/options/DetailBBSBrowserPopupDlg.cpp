/*
 * Fills the popup page with rows bound directly to the fields of *record_, so edits reach the
 * record when the rows are stored. The record must outlive the page's window.
 */
#include "common/options/DetailBBSBrowserPopupDlg.h"

#include "platform/ui/PropertyItem.h"

void CDetailBBSBrowserPopupDlg::OnInitDialog() {
  CBasePropDlg::OnInitDialog();
  sl::PopupConfig& r = *record_;
  Item* general = AddGroupRow(L"全般");
  AddNumberRow(general, L"ポップアップするまでの時間(ミリ秒)", r.delay, 0, 60000);
  Item* border = AddGroupRow(L"ボーダーライン");
  Item* edge = AddCheckRow(border, L"3Dエッジ", r.edge);
  Item* color = Operator().AddColor(L"ボーダーカラー", r.border, L"");
  border->AddSubItem(color);
  edge->AddDependent(color, true);  // a flat border has a colour, a 3D edge has none
  struct Kind {
    const wchar_t* group;
    const wchar_t* popup;
    sl::PopupTrigger* trigger;
  };
  // The three triggers get identical rows. Each Kind holds a pointer into the record, not a copy,
  // so the rows bind to the real enable, limit and head fields.
  for (const Kind& k : {Kind{L"レス番号", L"レス番号のリンクで参照元のレスをポップアップ表示します", &r.ref},
                        Kind{L"アンカー", L"アンカーのリンクで参照先のレスをポップアップ表示します", &r.anchor},
                        Kind{L"ID", L"IDのリンクで同じIDのレスをポップアップ表示します", &r.id}}) {
    Item* group = AddGroupRow(k.group);
    AddCheckRow(group, L"ポップアップ表示", k.trigger->enable, k.popup);
    AddNumberRow(group, L"表示レス数(0で無制限)", k.trigger->limit, 0, INT_MAX, L"ポップアップで表示するレス数の上限");
    AddCheckRow(group, L"新しいレスを優先表示する", k.trigger->head, L"上限を超えたとき古いレスから削除して新しいレスを残します");
  }
}

// Assigning in place keeps the bound addresses valid for Load.
void CDetailBBSBrowserPopupDlg::ResetToDefault() {
  *record_ = sl::PopupConfig();
  Operator().Load();
}
