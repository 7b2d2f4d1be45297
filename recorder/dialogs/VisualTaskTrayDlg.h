#pragma once

#include "recorder/dialogs/VisualPage.h"

// "タスクトレイ": when the main window goes to the tray instead of the task bar.
class CVisualTaskTrayDlg : public VisualPage {
 public:
  static constexpr int kMinimizeToTray = 1355;
  static constexpr int kCloseMinimizes = 1395;
  static constexpr int kCloseToTray = 1394;
  static constexpr int kStartInTray = 1356;

  explicit CVisualTaskTrayDlg(QWidget* parent = nullptr);

  void OnInitDialog() override;
  void OnDestroy() override;

  int enable = 0;    // tasktray enable
  int minimize = 0;  // tasktray minimize
  int close = 0;     // tasktray close
  int start = 0;     // tasktray start
};
