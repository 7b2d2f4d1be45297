#pragma once

#include "common/controls/SimpleEdit.h"

// An edit whose first click selects all of its text; the next click places the caret.
class CCustomEdit : public CSimpleEdit {
public:
  explicit CCustomEdit(QWidget* parent = nullptr) : CSimpleEdit(parent) {}

  bool IsSelected() const { return selected_; }

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  bool selected_ = false;
};
