#pragma once

#include "common/controls/SimpleEdit.h"

// The key and gesture fields of the shortcut page: mouse moves and right-button presses and
// releases go to the parent in its coordinates, so a gesture drawn over the field reaches the
// page. A left click is the edit's own.
class CShortcutEdit : public CSimpleEdit {
public:
  explicit CShortcutEdit(QWidget* parent = nullptr);

  // Where the mouse goes when the parent is not the page (a field inside a group box); the
  // parent when null.
  void SetMouseTarget(QWidget* target) { target_ = target; }

protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

private:
  void Forward(QMouseEvent* event);
  QWidget* target_ = nullptr;
};
