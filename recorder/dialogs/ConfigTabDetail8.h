#pragma once

#include "recorder/dialogs/ConfigTabFlags.h"

// The filter editor's "新着" page (dialog 157): requireNew, requireNotNew, exclusive of each other.
class CConfigTabDetail8 : public CConfigTabFlags {
public:
  explicit CConfigTabDetail8(QWidget* parent = nullptr)
      : CConfigTabFlags(L"指定した条件で検索を絞り込む",
                        {{1452, L"新着", &CReserveList::CItem::requireNew, false},
                         {1394, L"非新着", &CReserveList::CItem::requireNotNew, false}},
                        parent) {
    MakeExclusivePair(1452, 1394);
  }
};
