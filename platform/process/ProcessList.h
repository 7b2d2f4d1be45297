#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <vector>

namespace qvl::process {

struct ProcessInfo {
  pid_t pid = -1;
  std::filesystem::path executable;  // /proc/<pid>/exe; empty when it cannot be read
  uid_t uid = static_cast<uid_t>(-1);
};

// The running processes whose executable can be read (others' processes usually cannot).
std::vector<ProcessInfo> ListProcesses();
std::optional<ProcessInfo> ReadProcess(pid_t pid);

// True when a running process's executable has the file name of the path, compared without
// regard to case, as the Windows programs compare them. False for an empty path.
bool IsProgramRunning(const std::filesystem::path& path);

// The first process of ours (same uid) whose executable is the path itself (after resolving
// links); the only kind of process the programs may close.
std::optional<ProcessInfo> FindOwnProcess(const std::filesystem::path& path);

}  // namespace qvl::process
