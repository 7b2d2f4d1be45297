/*
 * Binds the range page to the listener count: the member pointers go in as switch and value of the
 * lower bound, then of the upper.
 */
#pragma once

#include "recorder/dialogs/ConfigTabRange.h"

// The filter editor's "リスナー" page (dialog 154).
class CConfigTabDetail6 : public CConfigTabRange {
public:
  explicit CConfigTabDetail6(QWidget* parent = nullptr)
      : CConfigTabRange(L"指定したリスナー数で検索を絞り込む",
                        {&CReserveList::CItem::listenerEnableMin, &CReserveList::CItem::listenerMin,
                         &CReserveList::CItem::listenerEnableMax, &CReserveList::CItem::listenerMax},
                        parent) {}
};
