#pragma once

#include "platform/types/WinTypes.h"
#include "recorder/dialogs/VisualPage.h"

// "文字" of the list-look page: row spacing, text and link colours.
class CVisualChannelTextDlg : public VisualPage {
 public:
  static constexpr int kTextColor = 1265;
  static constexpr int kLink = 1215;
  static constexpr int kLinkColor = 1266;
  static constexpr int kUnderline = 1378;
  static constexpr int kSpace = 1218;
  static constexpr int kBetween = 1220;

  explicit CVisualChannelTextDlg(QWidget* parent = nullptr);
  void OnInitDialog() override {}

  int space = 4;    // list.line space, 0 to 100
  int between = 2;  // list.line between, -100 to 100
  int link = 1;
  qvl::COLORREF linkColor = qvl::RGB(0, 0, 255);
  qvl::COLORREF text = qvl::RGB(0, 0, 0);
  int underline = 0;
};
