/*
 * Hands elements 8 to 10 to the base; the empty note means no line is added beneath them.
 */
#pragma once

#include "player/options/DisplayResColorDlg.h"

// "配色3".
class CDisplayResColor3Dlg : public CDisplayResColorDlg {
public:
  CDisplayResColor3Dlg(sl::ResConfig& config, IResPreview& preview)
      : CDisplayResColorDlg(205, {{QStringLiteral("区切り文字"), 8}, {QStringLiteral("メール欄括弧"), 9}, {QStringLiteral("IDヘッダ"), 10}}, QString(), config, preview) {}
};
