#pragma once

#include <QColor>
#include <QRect>

#include <array>

#include "platform/types/WinTypes.h"

class QPainter;
class QPushButton;

namespace utl {

// The six colours of a framed cell: fill at the top, fill at the bottom, then the left, top,
// right and bottom edge lines.
using FrameColors = std::array<qvl::COLORREF, 6>;

QColor ToQColor(qvl::COLORREF color);
qvl::COLORREF ToColorRef(const QColor& color);

// A vertical gradient from the first colour at the top to the second at the bottom, then
// one-pixel lines: bottom row, right column, left column, top row, in that order.
void FillRectWithFrame(QPainter& painter, const qvl::RECT& rect, const FrameColors& colors);

// The edges of an owner-drawn button: raised outside; when focused, sunken too while pressed
// (the whole edge, or only its outer line) and a focus rectangle 4 pixels inside.
void DrawButtonEdges(QPainter& painter, const QPushButton& button, bool sunkenOuterOnly);

}  // namespace utl
