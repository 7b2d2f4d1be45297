/*
 * Creates the background page's controls and reads two of them back; the colours live in the
 * members, which CVisualChannelDlg edits and shows.
 */
#include "recorder/dialogs/VisualChannelBGDlg.h"

#include <QCheckBox>
#include <QSpinBox>


CVisualChannelBGDlg::CVisualChannelBGDlg(QWidget* parent) : VisualPage(parent) {
  AddStatic(L"デフォルト背景色", 7, 9, 70);
  AddColorButton(kBackColor, 80, 7);
  AddStatic(L"ダウンロード待機中", 7, 27, 70);
  AddColorButton(kWait, 80, 25);
  AddStatic(L"接続中", 7, 45, 70);
  AddColorButton(kConnect, 80, 43);
  AddStatic(L"実行中", 130, 45, 30);
  AddColorButton(kRun, 162, 43);
  AddCheck(kGradient, L"グラデーション表示", 190, 9, 100);
  AddStatic(L"グラデーション境界（%）", 190, 27, 90);
  AddNumber(kBorder, 0, 100, 282, 25, 40);
}

// Overwrites both members, so the controls must have been filled from them before
// (CVisualChannelDlg::ShowAll does it).
void CVisualChannelBGDlg::OnDestroy() {
  gradient = Control<QCheckBox>(kGradient)->isChecked() ? 1 : 0;
  border = Control<QSpinBox>(kBorder)->value();
}
