#pragma once

#include "recorder/dialogs/ConfigTabFlags.h"

// The filter editor's "無視" page (dialog 151): not hide.
class CConfigTabDetail3 : public CConfigTabFlags {
public:
  explicit CConfigTabDetail3(QWidget* parent = nullptr)
      : CConfigTabFlags(L"「無視」にチェックで有効",
                        {{1126, L"無視リストに表示", &CReserveList::CItem::hide, true}}, parent) {}
};
