/*
 * Shows just the six frame colours, bound to `boxLatest`.
 */
#include "player/options/DisplayResLatestDlg.h"

void CDisplayResLatestDlg::BuildControls() { AddFrame(&sl::ResConfig::boxLatest, 0); }
