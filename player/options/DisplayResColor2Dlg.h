/*
 * Hands elements 4 to 7 to the base, with a note shown beneath the rows for the labels marked ※.
 */
#pragma once

#include "player/options/DisplayResColorDlg.h"

// "配色2".
class CDisplayResColor2Dlg : public CDisplayResColorDlg {
public:
  CDisplayResColor2Dlg(sl::ResConfig& config, IResPreview& preview)
      : CDisplayResColorDlg(192, {{QStringLiteral("ID"), 4}, {QStringLiteral("本文"), 5}, {QStringLiteral("レス番号(※)"), 6}, {QStringLiteral("時間(※)"), 7}}, QStringLiteral("※シンプル / コンパクト"), config, preview) {}
};
