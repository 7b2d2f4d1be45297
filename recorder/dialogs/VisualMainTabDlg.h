#pragma once

#include <string>
#include <vector>

#include "recorder/channels/MainTabTable.h"
#include "recorder/dialogs/VisualPage.h"

// "メインタブ": the captions of the main window's nine tab kinds and whether each shows its count.
class CVisualMainTabDlg : public VisualPage {
 public:
  static constexpr int kList = 1186;
  static constexpr int kDefault = 1433;
  static constexpr int kCaption = 1073;
  static constexpr int kShowCount = 1394;

  explicit CVisualMainTabDlg(QWidget* parent = nullptr);

  void OnInitDialog() override;
  void OnDefault();
  // The kind's text in the first column; empty for an unknown kind.
  static std::wstring KindText(int kind);

  CCustomListCtrl* List() const { return list_; }

  // Edited in place as the user works.
  std::vector<MainTabTable::Entry> entries;

 private:
  void OnSelectionChanged();
  int SelectedRow() const;
  void EnableFields(bool enable);

  CCustomListCtrl* list_ = nullptr;
  QLineEdit* caption_ = nullptr;
  QCheckBox* showCount_ = nullptr;
};
