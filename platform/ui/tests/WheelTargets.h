#pragma once

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QScrollBar>
#include <QWidget>

#include <vector>

// The places of the scroll bars round a widget, innermost first: what a wheel turned over it
// may move.
inline std::vector<int> ScrollPlacesAround(const QWidget& w) {
  std::vector<int> places;
  for (const QWidget* up = w.parentWidget(); up && !up->isWindow(); up = up->parentWidget())
    if (auto* area = qobject_cast<const QAbstractScrollArea*>(up)) places.push_back(area->verticalScrollBar()->value());
  return places;
}

// A choice under root, enabled and in sight (its middle within the rectangle, in screen
// coordinates), with something round it that can still scroll down; null when there is none.
inline QComboBox* ScrollingChoiceInSight(QWidget& root, const QRect& sight) {
  for (QComboBox* choice : root.findChildren<QComboBox*>()) {
    if (!choice->isVisible() || !choice->isEnabled() || choice->isEditable() ||
        !sight.contains(choice->mapToGlobal(choice->rect().center())))
      continue;
    for (const QWidget* up = choice->parentWidget(); up && !up->isWindow(); up = up->parentWidget())
      if (auto* area = qobject_cast<const QAbstractScrollArea*>(up))
        if (area->verticalScrollBar()->value() < area->verticalScrollBar()->maximum()) return choice;
  }
  return nullptr;
}
