/*
 * Edits a lower and an upper time limit, each with its own switch. Load and Store copy between
 * filter and fields, OnInitPage and OnDestroyPage between fields and time pickers, and the shared
 * bound rows do the enabling.
 */
#include "recorder/dialogs/ConfigTabDetail10.h"

#include <QCheckBox>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "recorder/dialogs/TimeOfDay.h"

CConfigTabDetail10::CConfigTabDetail10(QWidget* parent) : CConfigReservePage(parent) {
  auto* layout = new QVBoxLayout(this);
  AddBoundRows(layout, L"指定した配信時間で検索を絞り込む", kIdMin, MakeTimePicker(this), kIdMax, MakeTimePicker(this));
  layout->addStretch(1);
}

void CConfigTabDetail10::Load(const CReserveList::CItem& f) {
  timeEnableMin = f.timeEnableMin;
  timeMin = f.timeMin;
  timeEnableMax = f.timeEnableMax;
  timeMax = f.timeMax;
}

void CConfigTabDetail10::Store(CReserveList::CItem& f) const {
  f.timeEnableMin = timeEnableMin;
  f.timeMin = timeMin;
  f.timeEnableMax = timeEnableMax;
  f.timeMax = timeMax;
}

void CConfigTabDetail10::OnInitPage() {
  // Minutes outside the day are shown, and come back, as 00:00.
  if (timeMin < 0 || timeMin > 1439) timeMin = 0;
  // 1439 is 23 * 60 + 59, the last minute of a day, so 1440 already becomes 0.
  if (timeMax < 0 || timeMax > 1439) timeMax = 0;
  ControlAs<QTimeEdit>(kIdMin)->setTime(TimeOfDay(timeMin));
  ControlAs<QTimeEdit>(kIdMax)->setTime(TimeOfDay(timeMax));
  SetChecked(kIdEnableMin, timeEnableMin);
  SetChecked(kIdEnableMax, timeEnableMax);
  // Needs the switches set first, since EnableBounds reads them to decide which picker is enabled.
  EnableControls(true);
}

void CConfigTabDetail10::OnDestroyPage() {
  timeEnableMin = Checked(kIdEnableMin);
  timeEnableMax = Checked(kIdEnableMax);
  timeMin = MinutesOfDay(ControlAs<QTimeEdit>(kIdMin)->time());
  timeMax = MinutesOfDay(ControlAs<QTimeEdit>(kIdMax)->time());
}

void CConfigTabDetail10::EnableControls(bool on) { EnableBounds(on, kIdMin, kIdMax); }
