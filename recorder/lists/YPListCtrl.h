#pragma once

#include <string>

#include "recorder/lists/CustomListCtrl.h"

class CYellowPage;

// The list of the option dialog's YP page: each row in its YP's own colours.
class CYPListCtrl : public CCustomListCtrl {
 public:
  explicit CYPListCtrl(QWidget* parent = nullptr);

  COLORREF GetTextColor(int item) override;
  COLORREF GetBackColor(int item) override;
  COLORREF GetLinkColor(int item) override;
  bool GetCellText(int item, int row, int column, std::wstring* out) override;

  // The page's copy of the YP list whose entries the rows show.
  const CYellowPage* yellowPages = nullptr;
};
