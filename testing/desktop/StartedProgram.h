#pragma once

#include <signal.h>

#include <string>
#include <vector>

#include "platform/process/Spawn.h"
#include "platform/types/WinTypes.h"

namespace qvl::testing {

// A program started through env (its variables first, "NAME=value", then the program and its
// arguments), ended with the test whatever becomes of it.
struct StartedProgram {
  explicit StartedProgram(const std::vector<std::string>& command) : child(qvl::process::Spawn({"env", command})) {}
  ~StartedProgram() {
    if (child.pid <= 0) return;
    ::kill(child.pid, SIGKILL);
    qvl::process::WaitForExit(child.pid);
  }
  StartedProgram(StartedProgram&& other) noexcept : child(other.child) { other.child.pid = -1; }
  // Ended as a user's session ends it: its exit code (-1 when it could not be read).
  int End() {
    ::kill(child.pid, SIGTERM);
    const auto code = qvl::process::WaitForExit(child.pid);
    child.pid = -1;
    return code.value_or(-1);
  }
  qvl::process::SpawnResult child;
};

// "left,top-right,bottom", as a check shows a rectangle.
inline std::string RectText(const qvl::RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," + std::to_string(r.bottom);
}

}  // namespace qvl::testing
