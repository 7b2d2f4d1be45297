#pragma once

#include <memory>

#include "recorder/dialogs/VisualPage.h"

class CLineFormatDlg;

// "列の書式/フォント": the lines of the selected column on the column-format page, which handles
// them; the line editor lives here between showings.
class CVisualFormatLineDlg : public VisualPage {
 public:
  static constexpr int kList = 1186;
  static constexpr int kAdd = 1055;
  static constexpr int kEdit = 1056;
  static constexpr int kDuplicate = 1074;
  static constexpr int kDelete = 1057;
  static constexpr int kUp = 1058;
  static constexpr int kDown = 1059;

  explicit CVisualFormatLineDlg(QWidget* parent = nullptr);
  ~CVisualFormatLineDlg() override;

  void OnInitDialog() override {}

  CCustomListCtrl* List() const { return list_; }
  CLineFormatDlg& LineEditor() { return *lineEditor_; }

 private:
  CCustomListCtrl* list_ = nullptr;
  std::unique_ptr<CLineFormatDlg> lineEditor_;
};
