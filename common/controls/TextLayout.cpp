/*
 * Builds text blocks by making a TextElement for each run and appending it to the right or below.
 * Wrapping cuts the text into lines, then takes the longest fitting prefix off each line until
 * nothing is left.
 */
#include "common/controls/TextLayout.h"

#include <QFontMetrics>
#include <QPainter>

#include <memory>

#include "platform/ui/PlainText.h"
#include "common/controls/TextElement.h"
#include "utl/LineSplit.h"

namespace layout {

int TextLayout::FitCount(QPainter& dc, std::wstring_view text, int width) {
  const QFontMetrics metrics(dc.font());
  // Widths of prefixes grow with their length: search for the longest that fits.
  int fits = 0;
  // With ten characters of which six fit, mid goes 5, 8, 6, 7 and the result is 6. Empty text
  // skips the loop and gives 0.
  int lo = 1;
  int hi = static_cast<int>(text.size());
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    if (metrics.horizontalAdvance(qvl::ui::ToQString(text.substr(0, static_cast<size_t>(mid)))) <= width) {
      fits = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return fits;
}

void TextLayout::AddWrappedText(QPainter& dc, const std::wstring& text, COLORREF color, const QFont* font, int gap,
                                int width, bool lineMode) {
  utl::ForEachLine(text, lineMode, [&](const std::wstring& line) {
    // An empty line still adds a run, which has the height of one line, so blank lines stay
    // visible.
    if (line.empty() || width == 0) {
      AddTextBelow(dc, line, color, font, gap);
      return;
    }
    std::wstring_view rest(line);
    while (!rest.empty()) {
      const int fits = FitCount(dc, rest, width);
      // Removing a prefix of no characters would repeat this loop for ever.
      if (fits < 1) break;
      AddTextBelow(dc, std::wstring(rest.substr(0, static_cast<size_t>(fits))), color, font, gap);
      rest.remove_prefix(static_cast<size_t>(fits));
    }
  });
}

void TextLayout::AddTextRight(QPainter& dc, const std::wstring& text, COLORREF color, const QFont* font, int gap) {
  AppendRight(std::make_shared<TextElement>(dc, text, color, font), gap);
}

void TextLayout::AddTextBelow(QPainter& dc, const std::wstring& text, COLORREF color, const QFont* font, int gap) {
  AppendBelow(std::make_shared<TextElement>(dc, text, color, font), gap);
}

}  // namespace layout
