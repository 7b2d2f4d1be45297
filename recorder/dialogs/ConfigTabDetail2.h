/*
 * Supplies a caption and two rows, each tying a check box to a filter flag. The closing false
 * means the box shows the flag as it is, not inverted.
 */
#pragma once

#include "recorder/dialogs/ConfigTabFlags.h"

// The filter editor's "ダウンロード" page (dialog 150): execute, observe.
class CConfigTabDetail2 : public CConfigTabFlags {
public:
  explicit CConfigTabDetail2(QWidget* parent = nullptr)
      : CConfigTabFlags(L"「ダウンロードリストに追加」にチェックで有効",
                        {{1123, L"チャンネル更新毎にダウンロードを開始する", &CReserveList::CItem::execute, false},
                         {1175, L"チャンネル更新毎にダウンロードを開始する（監視実行中）",
                          &CReserveList::CItem::observe, false}},
                        parent) {}
};
