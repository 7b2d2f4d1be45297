/*
 * Hands elements 0 to 3 of the colour and bold arrays to the base, which builds a row for each.
 */
#pragma once

#include "player/options/DisplayResColorDlg.h"

// "配色1".
class CDisplayResColor1Dlg : public CDisplayResColorDlg {
public:
  CDisplayResColor1Dlg(sl::ResConfig& config, IResPreview& preview)
      : CDisplayResColorDlg(189, {{QStringLiteral("レス番号"), 0}, {QStringLiteral("名前"), 1}, {QStringLiteral("メール"), 2}, {QStringLiteral("日時"), 3}}, QString(), config, preview) {}
};
