/*
 * Manages named column templates and exchanges their columns with the column-format page. Adding
 * and applying work in opposite directions: one assigns the page's format to a new item, the other
 * assigns the selected item's columns to the page. Both do nothing while formatPage is null.
 */
#include "recorder/dialogs/VisualTemplateDlg.h"

#include "recorder/dialogs/VisualFormatDlg.h"
#include "recorder/settings/RecorderSettings.h"

CVisualTemplateDlg::CVisualTemplateDlg(QWidget* parent) : VisualNamedListPage<TemplateItem>(parent) {
  // As wide as their captions, up to the list buttons at 214.
  AddButton(kAddDefaults, L"デフォルト追加", 7, 152, 58);
  AddButton(kApply, L"リストの項目に適用", 67, 152, 69);
  AddButton(kAddFromFormat, L"リストの項目から追加", 138, 152, 74);
  AddGroup(L"テンプレートの設定", 7, 168, 341, 32);
  Connect(kAddDefaults, [this] { OnAddDefaults(); });
  Connect(kApply, [this] { OnApply(); });
  Connect(kAddFromFormat, [this] { OnAddFromFormat(); });
}

void CVisualTemplateDlg::OnInitDialog() { SetUpList(L"リストの項目", CCustomListCtrl::kAlignLeft); }

std::wstring CVisualTemplateDlg::ColumnTitles(const ColumnFormatList& columns) {
  std::wstring titles;
  std::lock_guard lock(columns.Mutex());
  for (const auto& column : columns.columns) {
    // Tests the text so far, not the column's position: titles "" and "A" give "A", while "A" and
    // "" give "A, ".
    if (!titles.empty()) titles += L", ";
    titles += column.title;
  }
  return titles;
}

void CVisualTemplateDlg::OnAddDefaults() {
  qvl::settings::RecorderSettings::AddDefaultTemplates(items);
  // One call is enough for several additions, since it takes the new count and selects the last
  // row.
  AfterAppend();
}

void CVisualTemplateDlg::OnAddFromFormat() {
  if (!formatPage) return;
  TemplateItem item;
  item.check = 1;
  item.name = L"テンプレート";
  item.columns.Assign(formatPage->format);
  Append(item);
}

void CVisualTemplateDlg::OnApply() {
  TemplateItem item;
  if (!formatPage || !items.GetAt(SelectedRow(), item)) return;
  formatPage->format.Assign(item.columns);
  // Comes after Assign, so the page is told only once its format has been given the new columns.
  formatPage->OnColumnsReplaced();
}
