#pragma once

#include <string>

#include "recorder/dialogs/VisualNamedListPage.h"
#include "recorder/settings/TemplateItem.h"

class CVisualFormatDlg;

// "テンプレート": the named column formats the main window's template menu offers, with the
// built-in ones and the exchange with the column-format page.
class CVisualTemplateDlg : public VisualNamedListPage<TemplateItem> {
 public:
  static constexpr int kAddDefaults = 1433;
  static constexpr int kApply = 1330;
  static constexpr int kAddFromFormat = 1055;

  explicit CVisualTemplateDlg(QWidget* parent = nullptr);

  void OnInitDialog() override;
  void OnAddDefaults();
  // "リストの項目から追加" and "リストの項目に適用": nothing without the column-format page.
  void OnAddFromFormat();
  void OnApply();
  // The titles of the template's columns, joined by ", ".
  static std::wstring ColumnTitles(const ColumnFormatList& columns);

  // The column-format page of the same display dialog; none outside it.
  CVisualFormatDlg* formatPage = nullptr;

 protected:
  std::wstring Summary(const TemplateItem& item) const override { return ColumnTitles(item.columns); }
};
