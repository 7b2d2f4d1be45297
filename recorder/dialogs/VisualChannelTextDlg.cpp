/*
 * Places the text and link colour controls on the left and two spacing fields on the right; the
 * spacing between lines may go below zero.
 */
#include "recorder/dialogs/VisualChannelTextDlg.h"


CVisualChannelTextDlg::CVisualChannelTextDlg(QWidget* parent) : VisualPage(parent) {
  AddStatic(L"デフォルト文字色", 7, 9, 70);
  AddColorButton(kTextColor, 80, 7);
  AddCheck(kLink, L"コンタクトURLのリンク表示", 7, 27, 120);
  AddColorButton(kLinkColor, 130, 25);
  AddCheck(kUnderline, L"コンタクトURLのリンク表示（下線）", 7, 43, 160);
  AddStatic(L"列上下のスペース", 190, 9, 80);
  AddNumber(kSpace, 0, 100, 280, 7, 40);
  AddStatic(L"行間のスペース(複数行時)", 190, 27, 88);
  AddNumber(kBetween, -100, 100, 280, 25, 40);
}
