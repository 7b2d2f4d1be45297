/*
 * Finds a dialog's OK button from its pixels alone and clicks it. The bottom band of the client
 * area is scanned upwards for the button row, then across that row for exactly two buttons, and
 * the left one's middle is the target. The search is repeated until it succeeds or the wait runs
 * out.
 */
#include "testing/desktop/DialogButtons.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "testing/main/WaitFor.h"

namespace qvl::testing {

std::optional<std::pair<int, int>> OkButtonOf(XcbWindows& x, const qvl::RECT& client) {
  const int width = client.Width();
  if (width < 40 || client.Height() < 40) return std::nullopt;
  const int band = std::min<int>(client.Height(), 120);
  const int top = client.bottom - band;
  const std::vector<std::uint32_t> pixels = x.Pixels(client.left, top, width, band);
  if (pixels.size() != static_cast<std::size_t>(width * band)) return std::nullopt;
  const auto at = [&](int column, int row) { return pixels[static_cast<std::size_t>(row * width + column)]; };
  // The ground colour is taken near the bottom left corner, which must therefore be empty margin;
  // the outermost columns are left out of every comparison.
  const std::uint32_t ground = at(1, band - 2);
  const auto clear = [&](int row) {
    for (int column = 1; column + 1 < width; ++column)
      if (at(column, row) != ground) return false;
    return true;
  };
  int lowest = band - 2;
  while (lowest > 0 && clear(lowest)) --lowest;
  int highest = lowest;
  while (highest > 0 && !clear(highest - 1)) --highest;
  // Content that reaches the band's top edge, or a row less than nine pixels high, is not taken
  // for buttons.
  if (lowest <= 0 || highest <= 0 || lowest - highest < 8) return std::nullopt;
  // Across the middle of that row: the runs of what is not the dialog's ground.
  const int middle = (highest + lowest) / 2;
  std::vector<std::pair<int, int>> runs;
  for (int column = 1; column + 1 < width; ++column) {
    if (at(column, middle) == ground) continue;
    // Gaps of up to two ground pixels are bridged: a run ending at column 50 goes on at 53, while
    // 54 starts a new one.
    if (!runs.empty() && column - runs.back().second <= 3) runs.back().second = column;
    else runs.emplace_back(column, column);
  }
  if (runs.size() != 2) return std::nullopt;
  return std::pair{static_cast<int>(client.left) + (runs[0].first + runs[0].second) / 2, top + middle};
}

std::string ClickOk(XcbWindows& x, const Xdotool& user, const std::string& dialog, const std::function<bool()>& ended) {
  std::optional<std::pair<int, int>> ok;
  if (!WaitFor([&] { return (ok = OkButtonOf(x, x.ClientOf(dialog))).has_value(); }))
    return "no OK and キャンセル in sight";
  user.Run("mousemove " + std::to_string(ok->first) + " " + std::to_string(ok->second) + " click 1");
  if (!WaitFor(ended))
    return "the click at " + std::to_string(ok->first) + "," + std::to_string(ok->second) + " did not end it with OK";
  return {};
}

}  // namespace qvl::testing
