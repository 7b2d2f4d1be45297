#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

namespace qvl::process {

// A pidfd on one process: signals and waits reach that process even after its id has been
// reused by another.
class ProcessHandle {
public:
  // Opens the process; with an executable given, only when the opened process still runs that
  // executable under our uid (the id may have been reused before the open).
  static std::optional<ProcessHandle> Open(pid_t pid, const std::filesystem::path& executable = {});

  ProcessHandle(ProcessHandle&& other) noexcept;
  ProcessHandle& operator=(ProcessHandle&& other) noexcept;
  ~ProcessHandle();

  pid_t Pid() const { return pid_; }
  bool Signal(int signal) const;
  // True when the process has ended within the time.
  bool WaitForExit(std::chrono::milliseconds timeout) const;

  // SIGTERM and a wait; then `between` (such as starting the program's own quit command) and a
  // second wait; then SIGKILL. True when the process ended before the kill.
  bool CloseGracefully(std::chrono::milliseconds firstWait, const std::function<void()>& between,
                       std::chrono::milliseconds secondWait) const;

private:
  ProcessHandle(int fd, pid_t pid) : fd_(fd), pid_(pid) {}
  int fd_ = -1;
  pid_t pid_ = -1;
};

}  // namespace qvl::process
