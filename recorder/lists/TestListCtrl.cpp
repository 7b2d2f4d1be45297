/*
 * Supplies the colours and sample text of a preview list. The row number alone picks the back
 * colour: previewColors for 1 to 3, the fixed table from 4 on, and the list's own colour
 * elsewhere.
 */
#include "recorder/lists/TestListCtrl.h"

namespace {

// Rows 4 to 26: white, then red, green and blue at falling levels over white and over black,
// then black.
constexpr qvl::COLORREF kPreviewRows[] = {
    0xFFFFFF, 0xBFBFFF, 0xBFFFBF, 0xFFBFBF, 0x7F7FFF, 0x7FFF7F, 0xFF7F7F, 0x3F3FFF, 0x3FFF3F, 0xFF3F3F,
    0x0000FF, 0x00FF00, 0xFF0000, 0x0000BF, 0x00BF00, 0xBF0000, 0x00007F, 0x007F00, 0x7F0000, 0x00003F,
    0x003F00, 0x3F0000, 0x000000};

}  // namespace

CTestListCtrl::CTestListCtrl(QWidget* parent) : CCustomListCtrl(parent) {}

qvl::COLORREF CTestListCtrl::GetBackColor(int item) {
  if (item >= 1 && item <= 3) return previewColors[static_cast<size_t>(item - 1)];
  // Row 4 is entry 0 and row 26 entry 22, the last; row 0 gives -4 and row 27 gives 23, so both
  // fall through to backColor.
  const int table = item - 4;
  if (table >= 0 && table < static_cast<int>(std::size(kPreviewRows))) return kPreviewRows[table];
  return backColor;
}

qvl::COLORREF CTestListCtrl::GetLinkColor(int) {
  rowHasLink = true;
  return linkColor;
}

bool CTestListCtrl::GetCellText(int item, int row, int column, std::wstring* out) {
  if (!out) return false;
  if (column == kDetailColumn) {
    *out = L"[ジャンル - 詳細]\n「コメント」\nアーティスト / タイトル / アルバム";
    return true;
  }
  return CCustomListCtrl::GetCellText(item, row, column, out);
}
