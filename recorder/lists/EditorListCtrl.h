#pragma once

#include "recorder/lists/CustomListCtrl.h"

// The list of the pattern list editor: column 1 always fills the rest of the width, the
// vertical scroll bar is always shown and the horizontal one never, unless forced.
class EditorListCtrl : public CCustomListCtrl {
 public:
  explicit EditorListCtrl(QWidget* parent = nullptr);

 protected:
  void UpdateScrollBars() override;
  void resizeEvent(QResizeEvent* event) override;
};
