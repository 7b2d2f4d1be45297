/*
 * Builds one row per grid line direction from a shared lambda, so the check box, style combo and
 * colour button of both rows line up.
 */
#include "recorder/dialogs/VisualChannelGridLineDlg.h"


CVisualChannelGridLineDlg::CVisualChannelGridLineDlg(QWidget* parent) : VisualPage(parent) {
  const auto row = [this](int check, const wchar_t* text, int style, int color, int y) {
    AddCheck(check, text, 7, y + 2, 100);
    AddCombo(style, 110, y, 80);
    AddColorButton(color, 196, y);
  };
  row(kVertical, L"グリッドライン（縦）", kVerticalStyle, kVerticalColor, 7);
  row(kHorizontal, L"グリッドライン（横）", kHorizontalStyle, kHorizontalColor, 27);
}
