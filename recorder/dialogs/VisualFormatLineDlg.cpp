/*
 * Builds the line list with its buttons and creates the line editor along with the page,
 * connecting no signals here.
 */
#include "recorder/dialogs/VisualFormatLineDlg.h"

#include "recorder/dialogs/LineFormatDlg.h"
#include "recorder/lists/CustomListCtrl.h"

CVisualFormatLineDlg::CVisualFormatLineDlg(QWidget* parent)
    : VisualPage(parent), lineEditor_(std::make_unique<CLineFormatDlg>(this)) {
  list_ = AddList(kList, 5, 5, 280, 72);
  list_->checkBoxes = true;
  int y = 5;
  for (auto [id, text] : {std::pair{kAdd, L"追加"}, std::pair{kEdit, L"編集"}, std::pair{kDuplicate, L"複製"},
                          std::pair{kDelete, L"削除"}}) {
    AddButton(id, text, 290, y, 40, 12);
    y += 13;
  }
  // Four steps of 13 from 5 put both arrows at y 57.
  AddButton(kUp, L"↑", 290, y, 19, 12);
  AddButton(kDown, L"↓", 311, y, 19, 12);
}

// Defined here because the header only forward-declares CLineFormatDlg, and unique_ptr needs the
// complete type to delete it.
CVisualFormatLineDlg::~CVisualFormatLineDlg() = default;
