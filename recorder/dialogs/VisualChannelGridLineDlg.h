/*
 * Holds a switch, a style and a colour for each grid line direction, with the ids of the controls
 * for them. CVisualDlg overwrites these starting values from the settings before a showing and
 * reads the fields back after OK.
 */
#pragma once

#include "platform/types/WinTypes.h"
#include "recorder/dialogs/VisualPage.h"

// "グリッドライン" of the list-look page: horizontal and vertical grid lines.
class CVisualChannelGridLineDlg : public VisualPage {
 public:
  static constexpr int kVertical = 1229;
  static constexpr int kVerticalStyle = 1230;
  static constexpr int kVerticalColor = 1231;
  static constexpr int kHorizontal = 1224;
  static constexpr int kHorizontalStyle = 1227;
  static constexpr int kHorizontalColor = 1228;

  explicit CVisualChannelGridLineDlg(QWidget* parent = nullptr);
  void OnInitDialog() override {}

  int horizontal = 1;
  int vertical = 1;
  int horizontalStyle = 0;  // 0 solid ... 4 dash-dot-dot
  int verticalStyle = 2;
  qvl::COLORREF horizontalColor = qvl::RGB(191, 191, 191);
  qvl::COLORREF verticalColor = qvl::RGB(191, 191, 191);
};
