#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace qvl::testing {

// xdotool on one X server (a display ":N"): the keys and the pointer of a user, and the windows
// as the window manager has them. Each call runs xdotool once and returns when it has ended;
// nothing waits for what the programs do about it.
class Xdotool {
public:
  explicit Xdotool(std::string display) : display_(std::move(display)) {}
  // On the X server the environment names (DISPLAY), as a test run by xvfb-run has it.
  Xdotool();

  // xdotool with these arguments (a shell's words); its output without the last line feeds.
  std::string Run(const std::string& arguments) const;
  // xdotool with these arguments for what it does (keys, the pointer): whether it ended well.
  bool Do(const std::string& arguments) const;
  // The shown windows of a process: their ids and titles (UTF-8).
  std::vector<std::pair<std::string, std::string>> Windows(pid_t pid) const;
  // The shown windows of the process whose titles begin so.
  int CountWindows(pid_t pid, const std::string& titleStart) const;
  // The title of the active window; empty with none.
  std::string ActiveTitle() const;
  // The window brought forward by the manager, then a click at a point of it (its own
  // coordinates), as a user brings a window back to work in it.
  void ActivateAndClick(const std::string& window, int x, int y) const;
  // Where the window is on the screen and its size; all 0 when it cannot be read.
  struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
  };
  Rect Geometry(const std::string& window) const;

private:
  std::string CommandLine(const std::string& arguments) const;

  std::string display_;
};

}  // namespace qvl::testing
