/*
 * Gives the range page its caption and the four bitrate members, ordered as lower switch, lower
 * value, upper switch, upper value.
 */
#pragma once

#include "recorder/dialogs/ConfigTabRange.h"

// The filter editor's "ビットレート" page (dialog 153).
class CConfigTabDetail5 : public CConfigTabRange {
public:
  explicit CConfigTabDetail5(QWidget* parent = nullptr)
      : CConfigTabRange(L"指定したビットレート(kbps)で検索を絞り込む",
                        {&CReserveList::CItem::bitrateEnableMin, &CReserveList::CItem::bitrateMin,
                         &CReserveList::CItem::bitrateEnableMax, &CReserveList::CItem::bitrateMax},
                        parent) {}
};
