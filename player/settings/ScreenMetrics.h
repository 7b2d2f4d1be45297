#pragma once

#include "platform/types/WinTypes.h"

namespace sl {

// What the settings need of the screen: the vertical resolution that turns font points into
// heights, and the desktop rectangle the default window is centred on. The window layer sets it
// once at start-up; until then 96 dots per inch and an empty desktop are used.
struct ScreenMetrics {
  int dpiY = 96;
  qvl::RECT desktop;
};

void SetScreenMetrics(const ScreenMetrics& metrics);
ScreenMetrics GetScreenMetrics();

// a * b / c rounded half away from zero; -1 when c is 0.
int MulDiv(int a, int b, int c);

// The LOGFONT of a face at a point size on the screen (negative character height).
qvl::LOGFONTW MakeLogFont(const wchar_t* face, int point, int weight = 400);

// 480 by 360 centred on the desktop; 0, 0, 480, 360 when the desktop is smaller than that.
qvl::RECT DefaultWindowRect();

}  // namespace sl
