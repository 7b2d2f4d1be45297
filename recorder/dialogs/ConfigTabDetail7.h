/*
 * Binds the range page to the relay count, passing each bound's switch ahead of its value, the
 * lower bound first.
 */
#pragma once

#include "recorder/dialogs/ConfigTabRange.h"

// The filter editor's "リレー" page (dialog 155).
class CConfigTabDetail7 : public CConfigTabRange {
public:
  explicit CConfigTabDetail7(QWidget* parent = nullptr)
      : CConfigTabRange(L"指定したリレー数で検索を絞り込む",
                        {&CReserveList::CItem::relayEnableMin, &CReserveList::CItem::relayMin,
                         &CReserveList::CItem::relayEnableMax, &CReserveList::CItem::relayMax},
                        parent) {}
};
