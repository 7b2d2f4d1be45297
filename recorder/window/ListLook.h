#pragma once

#include "platform/types/WinTypes.h"

namespace qvl::settings {
class RecorderSettings;
}

// The look the main window pushes into its channel, download and filter lists, with the display
// settings' out-of-range values taken as the lists draw them (the stored values stay as entered).
struct ListLook {
  bool linkEnable = true;
  qvl::COLORREF linkColor = 0;
  bool linkUnder = false;
  qvl::COLORREF defaultText = 0;
  qvl::COLORREF defaultBg = 0;
  bool gradientEnable = true;
  int gradientBorder = 50;  // 0..100; anything else draws as 20
  bool gridHEnable = true;
  int gridHType = 0;  // 0..4; above 4 draws as 0
  qvl::COLORREF gridHColor = 0;
  bool gridVEnable = true;
  int gridVType = 0;
  qvl::COLORREF gridVColor = 0;
  bool selectAlpha = true;
  bool selectFocus = true;
  bool selectEnableText = false;
  qvl::COLORREF selectText = 0;
  bool selectEnableBg = false;
  qvl::COLORREF selectBg = 0;
  qvl::COLORREF downloadWait = 0;  // download list rows: waiting, connecting, recording
  qvl::COLORREF downloadConnect = 0;
  qvl::COLORREF downloadRun = 0;
  int lineSpace = 4;  // negative taken as 0
  int lineBetween = 2;

  static ListLook FromSettings(const qvl::settings::RecorderSettings& settings);
};
