#pragma once

#include "common/controls/SimpleEdit.h"

// The key and gesture fields of the shortcut page: mouse moves and right-button presses and
// releases go to the parent in its coordinates, so a gesture drawn over the field reaches the
// page. A left click is the edit's own.
class CShortcutEdit : public CSimpleEdit {
public:
  explicit CShortcutEdit(QWidget* parent = nullptr);

protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

private:
  void Forward(QMouseEvent* event);
};
