/*
 * Fills a property page with rows bound to the posting fields of the shared board record. A reset
 * writes defaults to those same fields and reloads the rows.
 */
#include "player/options/DetailBBSBarPostDlg.h"

#include "platform/ui/PropertyItem.h"

void CDetailBBSBarPostDlg::OnInitDialog() {
  CBasePropDlg::OnInitDialog();
  sl::BoardConfig& r = *record_;
  Item* operation = AddGroupRow(L"操作");
  Item* shortcut = Operator().AddCombo(L"書き込みショートカットキー", r.shortcut, L"");
  shortcut->AddChoice(L"Shift + Enter", 0);
  shortcut->AddChoice(L"Ctrl + Enter", 1);
  shortcut->AddChoice(L"Alt + Enter", 2);
  operation->AddSubItem(shortcut);
  Item* success = AddGroupRow(L"書き込み成功時");
  AddCheckRow(success, L"スレッドを更新する", r.write);
  AddCheckRow(success, L"書き込み欄を非表示にする", r.hide);
  Item* log = AddCheckRow(success, L"書き込みログを作成する", r.log,
                          L"書き込んだ内容を保存するログファイルを作成します\r\n"
                          L"ログファイルがすでにある場合はログの最後に追記します");
  Item* path = Operator().AddFileWithFilter(L"書き込みログファイルパス", r.logPath, L"", L"すべてのファイル (*.*)|*.*||", L"");
  success->AddSubItem(path);
  // The path row sits in the group beside the log check, not under it, so this call is what ties
  // the two together.
  log->AddDependent(path, false);
  Item* focus = AddGroupRow(L"フォーカス(内蔵BBSブラウザにフォーカスがある場合は無効)");
  AddCheckRow(focus, L"書き込み欄表示中は書き込み欄にフォーカスを固定する", r.focus);
}

void CDetailBBSBarPostDlg::ResetToDefault() {
  // Fields are copied one by one because the record also holds settings of other tabs, which a
  // whole assignment would reset.
  const sl::BoardConfig d;
  sl::BoardConfig& r = *record_;
  r.shortcut = d.shortcut;
  r.write = d.write;
  r.hide = d.hide;
  r.log = d.log;
  r.logPath = d.logPath;
  r.focus = d.focus;
  Operator().Load();
}
