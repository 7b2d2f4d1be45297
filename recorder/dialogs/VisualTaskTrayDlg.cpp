/*
 * Loads four integer flags into check boxes in OnInitDialog and reads them back in OnDestroy; in
 * between, the members keep their old values. Any nonzero flag is shown checked and comes back as
 * 1.
 */
#include "recorder/dialogs/VisualTaskTrayDlg.h"

#include <QCheckBox>

CVisualTaskTrayDlg::CVisualTaskTrayDlg(QWidget* parent) : VisualPage(parent) {
  AddCheck(kMinimizeToTray, L"最小化ボタンでタスクトレイに入れる", 14, 14, 200);
  AddCheck(kCloseMinimizes, L"閉じるボタンで最小化する", 14, 30, 200);
  AddCheck(kCloseToTray, L"閉じるボタンでタスクトレイに入れる", 26, 44, 200);
  AddCheck(kStartInTray, L"起動時にタスクトレイに入れる", 14, 60, 200);
  // Disabled, the close-to-tray box keeps its check mark and is saved with it.
  connect(Control<QCheckBox>(kCloseMinimizes), &QCheckBox::clicked, Control<QCheckBox>(kCloseToTray),
          &QWidget::setEnabled);
}

void CVisualTaskTrayDlg::OnInitDialog() {
  Control<QCheckBox>(kMinimizeToTray)->setChecked(enable != 0);
  Control<QCheckBox>(kCloseMinimizes)->setChecked(minimize != 0);
  Control<QCheckBox>(kCloseToTray)->setChecked(close != 0);
  Control<QCheckBox>(kStartInTray)->setChecked(start != 0);
  // setChecked does not emit clicked, so the connection made in the constructor cannot set the
  // starting state of the dependent box.
  Control<QCheckBox>(kCloseToTray)->setEnabled(minimize != 0);
}

void CVisualTaskTrayDlg::OnDestroy() {
  enable = Control<QCheckBox>(kMinimizeToTray)->isChecked() ? 1 : 0;
  minimize = Control<QCheckBox>(kCloseMinimizes)->isChecked() ? 1 : 0;
  close = Control<QCheckBox>(kCloseToTray)->isChecked() ? 1 : 0;
  start = Control<QCheckBox>(kStartInTray)->isChecked() ? 1 : 0;
}
