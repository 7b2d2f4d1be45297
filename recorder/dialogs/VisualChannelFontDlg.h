#pragma once

#include "recorder/dialogs/VisualPage.h"
#include "recorder/settings/RecorderSettings.h"

// "フォント" of the list-look page: the list font and the column header font.
class CVisualChannelFontDlg : public VisualPage {
 public:
  static constexpr int kListFont = 1334;
  static constexpr int kListFace = 1373;
  static constexpr int kListDefault = 1365;
  static constexpr int kHeaderFont = 1364;
  static constexpr int kHeaderFace = 1141;
  static constexpr int kHeaderDefault = 1366;

  explicit CVisualChannelFontDlg(QWidget* parent = nullptr);
  void OnInitDialog() override {}

  qvl::settings::FontSetting listFont;    // font.list
  qvl::settings::FontSetting headerFont;  // font.header
};
