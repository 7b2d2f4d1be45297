/*
 * Holds how selected rows are drawn. The colours text and back each have a switch, ownText and
 * ownBack, and CVisualDlg copies all six fields in from the settings and back after OK.
 */
#pragma once

#include "platform/types/WinTypes.h"
#include "recorder/dialogs/VisualPage.h"

// "選択" of the list-look page: how selected rows are drawn.
class CVisualChannelSelectDlg : public VisualPage {
 public:
  static constexpr int kAlpha = 1232;
  static constexpr int kFocus = 1243;
  static constexpr int kOwnText = 1379;
  static constexpr int kOwnBack = 1380;
  static constexpr int kTextColor = 1381;
  static constexpr int kBackColor = 1382;

  explicit CVisualChannelSelectDlg(QWidget* parent = nullptr);
  void OnInitDialog() override {}

  int alpha = 1;
  int focus = 1;
  int ownText = 0;
  qvl::COLORREF text = 0;
  int ownBack = 0;
  qvl::COLORREF back = 0;
};
