#pragma once

// The keyboard's round of a dialog as a program built for the tests writes it (the focus trail,
// testing/qt/FocusTrail.h), driven by the user's Tab and Shift+Tab.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace qvl::testing {

class Xdotool;

// One stop of the keyboard focus: the control, its class, its caption and its window's title.
struct FocusStop {
  std::string widget, kind, caption, window;
  bool operator==(const FocusStop& o) const { return widget == o.widget; }
};

std::vector<FocusStop> ReadFocusTrail(const std::filesystem::path& file);
std::string Describe(const std::vector<FocusStop>& stops);
// How many of the stops are of that class (and that caption, unless empty).
std::size_t CountStops(const std::vector<FocusStop>& stops, const std::string& kind, const std::string& caption = {});

// Tab pressed from first until the focus comes back to it, then Shift+Tab the same way back:
// the stops each went through (first last), and what went wrong, empty when nothing did: a press
// that moved the focus no more, a round that never came back, a stop outside the dialog
// (inTheDialog tells by its window's title), OK or キャンセル not once in the round, the way
// back not the exact reverse.
struct FocusRound {
  FocusStop first;
  std::vector<FocusStop> forward, backward;
  std::string fault;
};
FocusRound GoRound(const Xdotool& user, const std::filesystem::path& trail, const FocusStop& first,
                   const std::function<bool(const std::string&)>& inTheDialog);
// The same round from where the dialog of that title puts the focus once it takes it (the trail's
// last stop in its window); a fault too when it never does.
FocusRound GoRoundTheDialog(const Xdotool& user, const std::filesystem::path& trail, const std::string& title);

}  // namespace qvl::testing
