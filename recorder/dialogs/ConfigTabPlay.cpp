/*
 * Supplies the flag table for the play, listener and relay conditions; the base class does the
 * loading, showing and storing.
 */
#include "recorder/dialogs/ConfigTabPlay.h"

#include <QLabel>
#include <QLayout>

CConfigTabPlay::CConfigTabPlay(QWidget* parent)
    : CConfigTabFlags(L"指定した条件で検索を絞り込む",
                      {{1394, L"再生", &CReserveList::CItem::requirePlay, false},
                       {1453, L"非再生", &CReserveList::CItem::requireNotPlay, false},
                       {1454, L"リスナーあり", &CReserveList::CItem::requireListener, false},
                       {1455, L"リスナーなし", &CReserveList::CItem::requireNotListener, false},
                       {1456, L"リレーあり", &CReserveList::CItem::requireRelay, false},
                       {1457, L"リレーなし", &CReserveList::CItem::requireNotRelay, false}},
                      parent) {
  // The pairs go by the ids in the table above, so an id must change in both places.
  MakeExclusivePair(1394, 1453);
  MakeExclusivePair(1454, 1455);
  MakeExclusivePair(1456, 1457);
  // Added after the base's stretch, which keeps the note at the bottom of the page.
  layout()->addWidget(MakeLabel(L"※「リスナーあり／リレーあり」は接続情報を取得した場合のみ有効"));
}
