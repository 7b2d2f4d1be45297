#pragma once

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QWidget>

#include <vector>

#include "testing/qt/ServeEventsUntil.h"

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

// The wheel turned a notch down over the choice, with the pointer where the user sees it: true
// when something round it scrolled; the choice must keep its value and stay without the focus.
template <class TurnWheelAt>
bool WheelLeavesTheChoice(QComboBox& choice, TurnWheelAt&& turnWheelAt) {
  const QPoint middle = choice.mapToGlobal(choice.rect().center());
  EXPECT_TRUE(qvl::testing::ServeEventsUntil([&] {
    QWidget* at = QApplication::widgetAt(middle);
    return at && (at == &choice || choice.isAncestorOf(at));
  })) << "the choice is not where it shows";
  const int chosen = choice.currentIndex();
  const std::vector<int> places = ScrollPlacesAround(choice);
  turnWheelAt(middle);
  const bool moved = qvl::testing::ServeEventsUntil([&] { return ScrollPlacesAround(choice) != places; });
  EXPECT_TRUE(moved) << "the wheel moved nothing round the choice";
  EXPECT_EQ(choice.currentIndex(), chosen) << "the choice under the pointer took the wheel";
  EXPECT_FALSE(choice.hasFocus()) << "the wheel gave the choice the focus";
  return moved;
}
