/*
 * Lays out a post's six frame colours over rows 0 and 1, then its margins, gap and split settings,
 * bound through the base's helpers.
 */
#include "player/options/DisplayResBoxDlg.h"

void CDisplayResBoxDlg::BuildControls() {
  AddFrame(&sl::ResConfig::boxColor, 0);
  AddNumber(QStringLiteral("横マージン"), 0, 100, &sl::ResConfig::boxMarginX, 2, 0);
  AddNumber(QStringLiteral("縦マージン"), 0, 100, &sl::ResConfig::boxMarginY, 2, 2);
  AddNumber(QStringLiteral("区間の余白"), 0, 100, &sl::ResConfig::boxSpace, 2, 4);
  AddCheck(QStringLiteral("分割表示する"), &sl::ResConfig::boxPunct, 3, 0);
  AddNumber(QStringLiteral("分割幅"), 0, 100, &sl::ResConfig::boxSeparate, 3, 2);
}
