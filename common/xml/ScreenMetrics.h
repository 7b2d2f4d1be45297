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

// A main window's first rectangle, centred on the desktop; at the top-left corner when the
// desktop is smaller than that. The player's is 480 by 360, the board browser's 480 by 640.
qvl::RECT DefaultWindowRect(int width = 480, int height = 360);

}  // namespace sl
