#pragma once

#include <QTime>

class QTimeEdit;
class QWidget;

// Minutes of the day on the time pickers of the filter editor and the filter tab.
QTime TimeOfDay(int minutes);  // hour (v / 60) mod 24, minute v mod 60
int MinutesOfDay(const QTime& time);
// A picker showing " HH:mm " with spin buttons.
QTimeEdit* MakeTimePicker(QWidget* parent);
