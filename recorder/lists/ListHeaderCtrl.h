#pragma once

#include "recorder/lists/ElidingHeaderView.h"

#include <functional>

// The header of the download and filter lists: a right click on it goes to the list, which
// shows its header menu, and never opens a menu of the header's own.
class CListHeaderCtrl : public ElidingHeaderView {
 public:
  explicit CListHeaderCtrl(QWidget* parent = nullptr);

  std::function<void()> onRightButton;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
};
