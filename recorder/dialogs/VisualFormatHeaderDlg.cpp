/*
 * Lays out the controls for one column's title, width, hint, stretch and three sort slots,
 * connecting no signals here.
 */
#include "recorder/dialogs/VisualFormatHeaderDlg.h"

CVisualFormatHeaderDlg::CVisualFormatHeaderDlg(QWidget* parent) : VisualPage(parent) {
  AddStatic(L"項目名", 5, 7, 40);
  AddEdit(kTitle, 80, 5, 100);
  AddStatic(L"初期幅", 190, 7, 30);
  AddNumber(kWidth, 0, kMaxWidth, 222, 5, 40);
  AddStatic(L"ツールチップの書式", 5, 23, 72);
  AddEdit(kHint, 80, 21, 222);
  AddButton(kHintEdit, L"...", 305, 21, 16, 12);
  AddCheck(kStretch, L"ウィンドウに合わせて幅を自動伸縮する（全項目中一つのみ）", 5, 37, 300);
  AddStatic(L"ソート", 5, 55, 30);
  for (int position = 0; position < 3; ++position) {
    // Slots run backwards from left to right: position 0 is slot 2 at x 40, position 2 is slot 0
    // at x 228.
    const int slot = 2 - position;
    const int x = 40 + position * 94;
    AddCombo(kTargetIds[static_cast<size_t>(slot)], x, 53, 84);
    AddCheck(kAscendingIds[static_cast<size_t>(slot)], L"昇順", x, 68, 38);
    AddCheck(kToggleIds[static_cast<size_t>(slot)], L"トグル", x + 40, 68, 42);
    if (position < 2) AddStatic(L">", x + 86, 55, 8);
  }
}
