#pragma once

#include <span>
#include <string>
#include <vector>

#include "recorder/dialogs/VisualPage.h"
#include "recorder/settings/ColumnSettingTable.h"

// The pages of the download list's and the filter list's columns: caption, alignment and
// initial width per column kind, and whether the list's stretch column stretches.
class VisualColumnPage : public VisualPage {
 public:
  static constexpr int kList = 1186;
  static constexpr int kDefault = 1433;
  static constexpr int kCaption = 1073;
  static constexpr int kAlign = 1434;
  static constexpr int kWidth = 1297;
  static constexpr int kStretch = 1299;
  static constexpr int kMinWidth = 1;
  static constexpr int kMaxWidth = 1000;

  void OnInitDialog() override;
  void OnDestroy() override;
  void OnDefault();
  std::wstring KindText(int kind) const;

  CCustomListCtrl* List() const { return list_; }

  std::vector<ColumnSetting> columns;  // edited in place
  int stretch = 0;                     // taken from the check box as the page closes

 protected:
  // kindTexts: the first column's text per kind; defaults: what "デフォルト" restores per position.
  VisualColumnPage(QWidget* parent, std::span<const wchar_t* const> kindTexts,
                   std::span<const ColumnSettingTable::Default> defaults, const wchar_t* stretchText);

 private:
  void OnSelectionChanged();
  int SelectedRow() const;
  void EnableFields(bool enable);
  template <class Edit>
  void EditSelected(Edit edit);

  std::span<const wchar_t* const> kindTexts_;
  std::span<const ColumnSettingTable::Default> defaults_;
  CCustomListCtrl* list_ = nullptr;
  QLineEdit* caption_ = nullptr;
  QComboBox* align_ = nullptr;
  QSpinBox* width_ = nullptr;
  QCheckBox* stretch_ = nullptr;
};
