/*
 * Edits three fonts through LOGFONTW copies, because the rows work on that type and the record
 * does not. Opening and resetting convert from the record; applying converts back.
 */
#include "player/options/DetailBBSCommonFontDlg.h"

#include "common/xml/FontConfigForm.h"

qvl::LOGFONTW CDetailBBSCommonFontDlg::ToLogFont(const sl::FontConfig& font) { return sl::ToLogFont(font); }

sl::FontConfig CDetailBBSCommonFontDlg::FromLogFont(const qvl::LOGFONTW& font) { return sl::FromLogFont(font); }

void CDetailBBSCommonFontDlg::TakeFonts() {
  thread_ = ToLogFont(record_->thread);
  search_ = ToLogFont(record_->search);
  extract_ = ToLogFont(record_->extract);
}

void CDetailBBSCommonFontDlg::OnInitDialog() {
  CBasePropDlg::OnInitDialog();
  TakeFonts();
  const wchar_t* note = L"スレッド/ポップアップのフォントはスキン設定から変更できます";
  Item* group = AddGroupRow(L"フォント");
  group->AddSubItem(Operator().AddFont(L"スレッド選択ウィンドウ", thread_, note));
  group->AddSubItem(Operator().AddFont(L"検索ウィンドウ", search_, note));
  group->AddSubItem(Operator().AddFont(L"抽出ウィンドウ", extract_, note));
}

void CDetailBBSCommonFontDlg::Apply() {
  // Store must come first: it moves the rows' edits into the copies that are converted below.
  Operator().Store();
  record_->thread = FromLogFont(thread_);
  record_->search = FromLogFont(search_);
  record_->extract = FromLogFont(extract_);
}

void CDetailBBSCommonFontDlg::ResetToDefault() {
  *record_ = sl::BoardFontConfig();
  // The rows are bound to the copies, so these need refilling before Load can show the defaults.
  TakeFonts();
  Operator().Load();
}
