/*
 * Colours each row from the entry of yellowPages with the same index. Without that list, or with
 * the entry's colour disabled, the list's own colour is used.
 */
#include "recorder/lists/YPListCtrl.h"

#include "recorder/channels/YellowPage.h"

CYPListCtrl::CYPListCtrl(QWidget* parent) : CCustomListCtrl(parent) {
  SetHorizontalGrid(false, 0x3F3F3F, 2);
  SetVerticalGrid(false, 0x7F7F7F, 2);
  verticalMargin = 2;
}

qvl::COLORREF CYPListCtrl::GetTextColor(int item) {
  return yellowPages && yellowPages->GetTextColorEnabled(item) ? yellowPages->GetTextColor(item) : textColor;
}

qvl::COLORREF CYPListCtrl::GetBackColor(int item) {
  return yellowPages && yellowPages->GetBgColorEnabled(item) ? yellowPages->GetBgColor(item) : backColor;
}

// Links look like plain text: this is the list's text colour, not the row's.
qvl::COLORREF CYPListCtrl::GetLinkColor(int) { return textColor; }

bool CYPListCtrl::GetCellText(int item, int row, int column, std::wstring* out) {
  return out && CCustomListCtrl::GetCellText(item, row, column, out);
}
