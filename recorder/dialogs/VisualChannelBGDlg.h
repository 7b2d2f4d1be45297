#pragma once

#include "platform/types/WinTypes.h"
#include "recorder/dialogs/VisualPage.h"

// "背景" of the list-look page: the back colours, the recordings' row colours and the gradient.
class CVisualChannelBGDlg : public VisualPage {
 public:
  static constexpr int kBackColor = 1267;
  static constexpr int kWait = 1269;
  static constexpr int kConnect = 1270;
  static constexpr int kRun = 1271;
  static constexpr int kGradient = 1212;
  static constexpr int kBorder = 1222;

  explicit CVisualChannelBGDlg(QWidget* parent = nullptr);
  void OnInitDialog() override {}
  // The gradient flag and border as the controls hold them.
  void OnDestroy() override;

  int gradient = 1;
  int border = 50;  // per cent, 0 to 100
  qvl::COLORREF back = qvl::RGB(255, 255, 255);
  qvl::COLORREF wait = qvl::RGB(255, 191, 191);
  qvl::COLORREF connect = qvl::RGB(255, 255, 127);
  qvl::COLORREF run = qvl::RGB(191, 191, 255);
};
