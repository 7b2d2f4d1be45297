#pragma once

#include <array>
#include <string>

#include "recorder/lists/CustomListCtrl.h"

// The preview of the display dialog's channel-look page: fixed rows in a table of back
// colours, every row with a link.
class CTestListCtrl : public CCustomListCtrl {
 public:
  static constexpr int kDetailColumn = 1;

  explicit CTestListCtrl(QWidget* parent = nullptr);

  COLORREF GetBackColor(int item) override;
  COLORREF GetLinkColor(int item) override;
  bool GetCellText(int item, int row, int column, std::wstring* out) override;

  // The back colours of rows 1 to 3, set by the page.
  std::array<COLORREF, 3> previewColors{0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
};
