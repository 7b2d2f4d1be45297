#pragma once

#include "recorder/dialogs/VisualColumnPage.h"

// "フィルタ": the filter list's columns; its stretch column is the base search.
class CVisualFilterDlg : public VisualColumnPage {
 public:
  explicit CVisualFilterDlg(QWidget* parent = nullptr);
};
