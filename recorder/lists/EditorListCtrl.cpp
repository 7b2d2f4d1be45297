/*
 * Sets the scroll-bar rules at construction and stretches column 1 after the base has handled each
 * resize.
 */
#include "recorder/lists/EditorListCtrl.h"

EditorListCtrl::EditorListCtrl(QWidget* parent) : CCustomListCtrl(parent) { UpdateScrollBars(); }

void EditorListCtrl::UpdateScrollBars() { ApplyScrollBarRules(true, true); }

void EditorListCtrl::resizeEvent(QResizeEvent* event) {
  CCustomListCtrl::resizeEvent(event);
  StretchColumnToFit(1);
}
