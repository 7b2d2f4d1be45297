/*
 * Drives a dialog's keyboard focus with Tab and Shift+Tab and checks the way it goes against a
 * trail file that grows by a line with each focus change. Every press waits for the trail to grow
 * and takes its last line as the stop reached. The forward round is checked for its buttons and
 * windows, and its reverse is what the backward round must match. Faults gather as text; a forward
 * round that does not close ends the check at once.
 */
#include "testing/desktop/FocusRound.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "testing/desktop/Xdotool.h"
#include "testing/main/WaitFor.h"

namespace qvl::testing {

std::vector<FocusStop> ReadFocusTrail(const std::filesystem::path& file) {
  std::vector<FocusStop> stops;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    FocusStop stop;
    std::getline(fields, stop.widget, '\t');
    std::getline(fields, stop.kind, '\t');
    std::getline(fields, stop.caption, '\t');
    // The title takes the rest of the line, tabs included; a field the line lacks stays empty.
    std::getline(fields, stop.window);
    stops.push_back(stop);
  }
  return stops;
}

std::string Describe(const std::vector<FocusStop>& stops) {
  std::string text;
  for (const FocusStop& stop : stops) text += stop.kind + (stop.caption.empty() ? "" : "(" + stop.caption + ")") + " ";
  return text;
}

std::size_t CountStops(const std::vector<FocusStop>& stops, const std::string& kind, const std::string& caption) {
  return static_cast<std::size_t>(std::count_if(stops.begin(), stops.end(), [&](const FocusStop& s) {
    return s.kind == kind && (caption.empty() || s.caption == caption);
  }));
}

namespace {

// Each press moves the focus (a line more); the round ends back at the first stop.
std::vector<FocusStop> Round(const Xdotool& user, const std::filesystem::path& trail, const FocusStop& first,
                             const std::string& key, std::string& fault) {
  std::vector<FocusStop> went;
  // The bound ends a round that circles without ever meeting the first stop again.
  for (int press = 0; press < 80; ++press) {
    // Counted before the key is sent: a line written quickly would otherwise pass for an old one,
    // and the wait would run out.
    const std::size_t before = ReadFocusTrail(trail).size();
    user.Run("key --clearmodifiers " + key);
    std::vector<FocusStop> stops;
    if (!WaitFor([&] { return (stops = ReadFocusTrail(trail)).size() > before; })) {
      fault += key + " moved the focus no more after " + Describe(went) + "\n";
      return went;
    }
    went.push_back(stops.back());
    // Stops are equal when their widget is, whatever their caption or window title says.
    if (stops.back() == first) return went;
  }
  fault += key + " never came back to the first stop: " + Describe(went) + "\n";
  return went;
}

}  // namespace

FocusRound GoRound(const Xdotool& user, const std::filesystem::path& trail, const FocusStop& first,
                   const std::function<bool(const std::string&)>& inTheDialog) {
  FocusRound round;
  round.first = first;
  round.forward = Round(user, trail, first, "Tab", round.fault);
  // Past this point the forward round has at least one stop and ends with the first, which the
  // reversal below relies on.
  if (!round.fault.empty()) return round;
  for (const char* button : {"OK", "キャンセル"})
    if (CountStops(round.forward, "QPushButton", button) != 1)
      round.fault += std::string(button) + " not once in the round: " + Describe(round.forward) + "\n";
  for (const FocusStop& stop : round.forward)
    if (!inTheDialog(stop.window)) round.fault += "a stop in " + stop.window + ": " + Describe(round.forward) + "\n";
  round.backward = Round(user, trail, first, "shift+Tab", round.fault);
  // The same stops the other way round: the first stop's last, the rest reversed.
  std::vector<FocusStop> expected(round.forward.rbegin() + 1, round.forward.rend());
  // With first stop A, a forward round B, C, A gives C, B here, and A added last makes C, B, A.
  expected.push_back(first);
  if (round.backward != expected)
    round.fault += "Shift+Tab went " + Describe(round.backward) + "against " + Describe(expected) + "\n";
  return round;
}

FocusRound GoRoundTheDialog(const Xdotool& user, const std::filesystem::path& trail, const std::string& title) {
  std::vector<FocusStop> stops;
  // The newest stop has to be in the dialog; an earlier one there does not count once the focus
  // has gone elsewhere.
  if (!WaitFor([&] {
        stops = ReadFocusTrail(trail);
        return !stops.empty() && stops.back().window == title;
      })) {
    FocusRound round;
    round.fault = "the dialog never took the focus: " + Describe(stops) + (stops.empty() ? "" : stops.back().window);
    return round;
  }
  return GoRound(user, trail, stops.back(), [&](const std::string& window) { return window == title; });
}

}  // namespace qvl::testing
