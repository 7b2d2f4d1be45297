/*
 * Places two plain check boxes on the left and, on the right, two rows that pair a check box with
 * its colour button.
 */
#include "recorder/dialogs/VisualChannelSelectDlg.h"


CVisualChannelSelectDlg::CVisualChannelSelectDlg(QWidget* parent) : VisualPage(parent) {
  AddCheck(kAlpha, L"選択を半透明表示", 7, 9, 120);
  AddCheck(kFocus, L"フォーカスの表示", 7, 25, 120);
  const auto colorRow = [this](int check, const wchar_t* text, int color, int y) {
    AddCheck(check, text, 150, y + 2, 50);
    AddColorButton(color, 204, y);
  };
  colorRow(kOwnText, L"文字色", kTextColor, 7);
  colorRow(kOwnBack, L"背景色", kBackColor, 23);
}
