/*
 * Sets up the four favourites flags and adds one dependency to the flag page: box 1393 can be used
 * only while box 1124 is checked.
 */
#include "recorder/dialogs/ConfigTabDetail1.h"

#include <QCheckBox>

CConfigTabDetail1::CConfigTabDetail1(QWidget* parent)
    : CConfigTabFlags(L"「お気に入りリストに追加」にチェックで有効",
                      {{1124, L"お気に入りリストにタブを表示", &CReserveList::CItem::noTab, true},
                       {1187, L"『「すべて」タブ』に表示", &CReserveList::CItem::noAll, true},
                       {1393, L"タブに他のフィルタを表示しない", &CReserveList::CItem::exclusive, false},
                       {1164, L"新着時にプレイヤーで再生", &CReserveList::CItem::player, false}},
                      parent) {
  connect(ControlAs<QCheckBox>(1124), &QCheckBox::clicked, this, [this](bool checked) { Enable(1393, checked); });
}

void CConfigTabDetail1::EnableControls(bool on) {
  CConfigTabFlags::EnableControls(on);
  // Must follow the base call, so that the state of box 1124 has the last word on 1393.
  if (on) Enable(1393, Checked(1124));
}
