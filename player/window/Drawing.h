#pragma once

#include <array>

#include "platform/types/WinTypes.h"
#include "common/controls/PaintUtility.h"

class QPainter;

// The bars, boxes and previews of the player are drawn with these. Rectangles exclude their
// right and bottom edges; a line from P to Q leaves Q undrawn.
namespace utl {

void GradientFillV(QPainter& painter, const qvl::RECT& rect, qvl::COLORREF top, qvl::COLORREF bottom);

// Gradient, then the bottom, right, left and top edges; later edges cover earlier ones at the corners.
void FillRectWithFrame(QPainter& painter, const qvl::RECT& rect, qvl::COLORREF top, qvl::COLORREF bottom,
                       qvl::COLORREF left, qvl::COLORREF topEdge, qvl::COLORREF right, qvl::COLORREF bottomEdge);

void FillRectWithBottomLine(QPainter& painter, const qvl::RECT& rect, qvl::COLORREF top, qvl::COLORREF bottom,
                            qvl::COLORREF topLine, qvl::COLORREF bottomLine);

// Played part, rest and knob split at rect.left + split; colours: played top/bottom, rest
// top/bottom, knob top/bottom, played top line, rest top line, played bottom line, rest bottom line.
void DrawProgressBar(QPainter& painter, const qvl::RECT& rect, int split, int knob,
                     const std::array<qvl::COLORREF, 10>& colours);

// The volume slider's track, level and knob; knob is the offset from rect.left. The centre line
// is half the height from y = 0, as the status bar's fields start there.
void DrawVolumeSlider(QPainter& painter, const qvl::RECT& rect, int knob);

}  // namespace utl
