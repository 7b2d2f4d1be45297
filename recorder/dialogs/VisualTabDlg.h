#pragma once

#include <array>

#include "recorder/dialogs/VisualPage.h"
#include "recorder/settings/RecorderSettings.h"

// "タブフォント": the fonts of the main tab strip and of the channel and favourite sub-tab strips.
class CVisualTabDlg : public VisualPage {
 public:
  // Per font: main tabs, channel sub-tabs, favourite sub-tabs.
  static constexpr std::array<int, 3> kFontIds{1367, 1368, 1369};
  static constexpr std::array<int, 3> kFaceIds{1377, 1141, 1142};
  static constexpr std::array<int, 3> kDefaultIds{1374, 1375, 1376};

  explicit CVisualTabDlg(QWidget* parent = nullptr);

  void OnInitDialog() override;
  void OnFont(int index);
  void OnDefault(int index);

  // font.main, font.channel, font.favorite
  std::array<qvl::settings::FontSetting, 3> fonts;
  qvl::settings::FontSetting defaultFont;

 private:
  void ShowFont(int index);
};
