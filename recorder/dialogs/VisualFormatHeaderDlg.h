#pragma once

#include <array>

#include "recorder/dialogs/VisualPage.h"

// "項目": the selected column's own values on the column-format page, which handles them.
class CVisualFormatHeaderDlg : public VisualPage {
 public:
  static constexpr int kTitle = 1306;
  static constexpr int kHint = 1295;
  static constexpr int kHintEdit = 1320;
  static constexpr int kWidth = 1297;
  static constexpr int kStretch = 1299;
  // Per sort slot 0, 1, 2 (slot 2 is the leftmost, the primary key).
  static constexpr std::array<int, 3> kTargetIds{1304, 1302, 1300};
  static constexpr std::array<int, 3> kAscendingIds{1394, 1395, 1396};
  static constexpr std::array<int, 3> kToggleIds{1444, 1445, 1446};
  static constexpr int kMaxWidth = 10000;

  explicit CVisualFormatHeaderDlg(QWidget* parent = nullptr);

  void OnInitDialog() override {}
};
