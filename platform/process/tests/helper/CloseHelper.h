#pragma once

// Test support: starts the close helper in a mode and waits until it is ready for signals.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/process/Spawn.h"
#include "testing/main/WaitFor.h"

namespace qvl::process::test_support {

inline std::string CloseHelperPath() { return QVL_CLOSE_HELPER; }

inline std::filesystem::path CloseHelperPidFile() {
  return std::filesystem::temp_directory_path() / ("qvl-close-helper-" + std::to_string(::getpid()) + ".pid");
}

// Sets the mode for this process's children (a "-kill" copy inherits it too).
inline void SetCloseHelperMode(const char* mode) {
  ::setenv("QVL_CLOSE_MODE", mode, 1);
  ::setenv("QVL_CLOSE_PIDFILE", CloseHelperPidFile().c_str(), 1);
}

// Waits (bounded) until a started helper has written its pid file, so its signal handling is set.
inline bool WaitCloseHelperReady(pid_t pid) {
  return qvl::testing::WaitFor([pid] {
    std::ifstream in(CloseHelperPidFile());
    long written = 0;
    return in >> written && written == pid;
  });
}

}  // namespace qvl::process::test_support
