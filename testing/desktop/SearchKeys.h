#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "testing/desktop/XcbWindows.h"
#include "testing/desktop/Xdotool.h"

namespace qvl::testing {

// "ページ内検索" opened as a user opens it from a program's thread view: the main window brought
// forward, a click into the view at (x, y) of the window, Ctrl+F. The search window must then be
// the active one, and a word typed into it with Enter must open an extraction window (closing
// the search). Three openings: the first, one after the window was closed, and one while it was
// still open behind the main window (Ctrl+F twice). waitFor is the test's own wait on a condition.
inline ::testing::AssertionResult SearchesByKeysAtEveryOpening(
    const Xdotool& user, pid_t pid, const std::string& main, int x, int y,
    const std::function<bool(const std::function<bool()>&)>& waitFor) {
  const struct {
    const char* name;
    int presses;
  } openings[] = {{"the first opening", 1}, {"an opening after closing", 1}, {"an opening while open", 2}};
  int extractions = 0;
  for (const auto& opening : openings) {
    for (int press = 0; press < opening.presses; ++press) {
      user.ActivateAndClick(main, x, y);
      user.Run("key --clearmodifiers ctrl+f");
      if (!waitFor([&] { return user.ActiveTitle() == "ページ内検索"; }))
        return ::testing::AssertionFailure() << opening.name << ": the active window is " << user.ActiveTitle()
                                             << "; search windows shown: " << user.CountWindows(pid, "ページ内検索");
    }
    user.Run("type --delay 30 qvl");
    user.Run("key Return");
    ++extractions;
    if (!waitFor([&] { return user.CountWindows(pid, "抽出") == extractions; }))
      return ::testing::AssertionFailure() << opening.name << ": the word went to " << user.ActiveTitle();
  }
  return ::testing::AssertionSuccess();
}

// The extraction windows of a process, once framed, lie apart (each new one cascaded from those
// before it: no two at one place, none hiding another) and each whole on a screen of that size.
inline ::testing::AssertionResult ExtractionWindowsLieApart(
    const Xdotool& user, XcbWindows& x, pid_t pid, int width, int height,
    const std::function<bool(const std::function<bool()>&)>& waitFor) {
  std::string seen;
  const auto apart = [&] {
    seen.clear();
    std::set<std::pair<int, int>> corners;
    int count = 0;
    for (const auto& [id, title] : user.Windows(pid)) {
      if (title.rfind("抽出", 0) != 0) continue;
      const std::optional<qvl::RECT> frame = x.FrameOf(id);
      if (!frame) return false;
      ++count;
      corners.emplace(frame->left, frame->top);
      seen += " " + std::to_string(frame->left) + "," + std::to_string(frame->top) + "-" + std::to_string(frame->right) +
              "," + std::to_string(frame->bottom);
      if (frame->left < 0 || frame->top < 0 || frame->right > width || frame->bottom > height) return false;
    }
    return count > 1 && static_cast<int>(corners.size()) == count;
  };
  if (waitFor(apart)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the extraction windows lie at" << seen;
}

}  // namespace qvl::testing
