/*
 * Supplies two flags to the check box page, which shows and stores them; the null text means that
 * no label stands above the boxes.
 */
#pragma once

#include "recorder/dialogs/ConfigTabFlags.h"

// The filter editor's "オプション" page (dialog 148): icase, width.
class CConfigTabSearch3 : public CConfigTabFlags {
public:
  explicit CConfigTabSearch3(QWidget* parent = nullptr)
      : CConfigTabFlags(nullptr,
                        {{1115, L"大小文字を区別しない", &CReserveList::CItem::icase, false},
                         {1116, L"全半角を区別しない", &CReserveList::CItem::width, false}},
                        parent) {}
};
