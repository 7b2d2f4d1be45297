/*
 * Binds a check and a bounded count to the look, above a plain caption.
 */
#include "player/options/DisplayResIDDlg.h"

#include <QGridLayout>
#include <QLabel>

#include <climits>

void CDisplayResIDDlg::BuildControls() {
  AddCheck(QStringLiteral("IDの横に発言回数を表示"), &sl::ResConfig::idEnable, 0, 0);
  // Starts at 3, which keeps the threshold above the "2 or more" group named in the caption.
  AddNumber(QStringLiteral("発言が多いIDのしきい値"), 3, INT_MAX, &sl::ResConfig::idThreshold, 1, 0);
  Grid()->addWidget(new QLabel(QStringLiteral("配色のID/IDヘッダ (左から発言1回/2回以上/しきい値以上)"), Window()), 2, 0, 1, 2);
}
