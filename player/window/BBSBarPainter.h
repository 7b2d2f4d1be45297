#pragma once

#include <string>

#include <QFont>
#include <QRect>

#include "player/settings/BBSConfig.h"

class QPainter;

// The board bar's strip, drawn by the bar and by its preview on the option page: the gradient
// with its edge lines, the reload countdown at the right, the status left of it, the post text
// at the left and the thread title centred between them. Every text is plain, one line, cut
// with an ellipsis.
class BBSBarPainter {
public:
  struct Texts {
    std::wstring title;
    std::wstring status;  // a blank goes before it
    std::wstring post;    // a blank goes after it
    std::wstring counter;
    bool counterShown = true;
    bool ended = false;  // the thread is full: the title takes the look's ended colour
  };
  // Where the texts went, for hit tests and tests.
  struct Placed {
    int counterWidth = 0;
    QRect text;
    QRect title;
    QRect status;
    QRect post;
  };

  // strip: the bar's rectangle; centreWidth: the width the title is centred in (from x = 0).
  static Placed Paint(QPainter& dc, const QRect& strip, int centreWidth, const sl::BBSConfig& look, const QFont& font,
                      const QFont& bold, const Texts& texts);
};
