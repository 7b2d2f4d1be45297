#pragma once

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <optional>

#include "platform/process/ProcessHandle.h"
#include "platform/process/Spawn.h"
#include "testing/main/WaitFor.h"

namespace qvl::testing {

// Waits for a child started by process::Spawn to end, within the deadline: its exit code as
// process::WaitForExit gives it. Nothing when it still ran then: it is killed and reaped, so that
// a hang fails the check at its line rather than reaching ctest's time-out. (Links
// platform_process.)
inline std::optional<int> ExitWithin(pid_t pid, std::chrono::milliseconds deadline = kWaitDeadline) {
  const auto handle = process::ProcessHandle::Open(pid);
  if (handle && !handle->WaitForExit(deadline)) {
    handle->Signal(SIGKILL);
    process::WaitForExit(pid);
    return std::nullopt;
  }
  return process::WaitForExit(pid);
}

}  // namespace qvl::testing
