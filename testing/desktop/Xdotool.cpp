/*
 * Drives the xdotool program through the shell, one process for each command, and turns its text
 * output into ids, titles and rectangles. Run() is the base of the queries and Do() reports only
 * the exit status; both take their command from CommandLine().
 */
#include "testing/desktop/Xdotool.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "testing/desktop/CommandOutput.h"

namespace qvl::testing {

Xdotool::Xdotool() {
  if (const char* display = std::getenv("DISPLAY")) display_ = display;
}

// The arguments reach the shell unquoted, so a caller has to quote words with spaces or special
// characters itself. Errors are discarded, and a failed query therefore looks like empty output.
std::string Xdotool::CommandLine(const std::string& arguments) const {
  // A --sync that never comes true ends with the suite's deadline, not with the test's time.
  return "DISPLAY=" + display_ + " timeout 30 xdotool " + arguments + " 2>/dev/null";
}

std::string Xdotool::Run(const std::string& arguments) const {
  std::string out = CommandOutput(CommandLine(arguments));
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

bool Xdotool::Do(const std::string& arguments) const {
  return std::system((CommandLine(arguments) + " >/dev/null").c_str()) == 0;
}

std::vector<std::pair<std::string, std::string>> Xdotool::Windows(pid_t pid) const {
  std::vector<std::pair<std::string, std::string>> out;
  std::istringstream ids(Run("search --onlyvisible --pid " + std::to_string(pid)));
  // Each title takes a further xdotool run after the search, so a window closed in between is
  // listed with an empty title.
  for (std::string id; std::getline(ids, id);)
    if (!id.empty()) out.emplace_back(id, Run("getwindowname " + id));
  return out;
}

int Xdotool::CountWindows(pid_t pid, const std::string& titleStart) const {
  int count = 0;
  // rfind at position 0 is a prefix test, so an empty titleStart counts every shown window.
  for (const auto& [id, title] : Windows(pid)) count += title.rfind(titleStart, 0) == 0;
  return count;
}

std::string Xdotool::ActiveTitle() const {
  const std::string active = Run("getactivewindow");
  return active.empty() ? std::string() : Run("getwindowname " + active);
}

void Xdotool::ActivateAndClick(const std::string& window, int x, int y) const {
  // The --sync waits until the window is active; without it the click could hit another window
  // still lying above.
  Run("windowactivate --sync " + window);
  Run("mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}

Xdotool::Rect Xdotool::Geometry(const std::string& window) const {
  Rect r;
  const std::string text = Run("getwindowgeometry " + window);
  const auto position = text.find("Position: ");
  const auto size = text.find("Geometry: ");
  // Both lines must parse, or a half-filled rectangle is dropped for one of zeros.
  if (position == std::string::npos || size == std::string::npos ||
      std::sscanf(text.c_str() + position, "Position: %d,%d", &r.x, &r.y) != 2 ||
      std::sscanf(text.c_str() + size, "Geometry: %dx%d", &r.width, &r.height) != 2)
    return {};
  return r;
}

}  // namespace qvl::testing
