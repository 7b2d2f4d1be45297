#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <functional>
#include <string>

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

}  // namespace qvl::testing
