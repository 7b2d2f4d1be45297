#include "recorder/dialogs/TimeOfDay.h"

#include <QTimeEdit>

QTime TimeOfDay(int minutes) {
  // Negative values have no meaning here; they show as the start of the day.
  if (minutes < 0) minutes = 0;
  return QTime((minutes / 60) % 24, minutes % 60);
}

int MinutesOfDay(const QTime& time) { return time.hour() * 60 + time.minute(); }

QTimeEdit* MakeTimePicker(QWidget* parent) {
  auto* picker = new QTimeEdit(parent);
  picker->setDisplayFormat(QStringLiteral(" HH:mm "));
  picker->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  return picker;
}
