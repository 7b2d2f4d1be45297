#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qvl::process {

struct SpawnRequest {
  // A path with a slash is started as it is; a bare name is looked up in the absolute folders
  // of PATH only (FindProgramOnPath), never in the current folder. It stays the child's argv[0].
  std::string program;
  // The arguments after the program name, one entry each (UTF-8); no shell sees them.
  std::vector<std::string> arguments;
  // The child's working folder; empty keeps ours.
  std::filesystem::path workingFolder;
};

struct SpawnResult {
  pid_t pid = -1;
  int error = 0;  // errno of the failed start (ENOENT, EACCES, a bad working folder), else 0

  explicit operator bool() const { return pid > 0; }
};

// Starts the program with posix_spawn and an argument vector. The child gets our environment,
// no descriptor beyond 0-2, an empty signal mask and default SIGPIPE handling. The caller must
// reap the child (WaitForExit) unless it uses SpawnDetached.
SpawnResult Spawn(const SpawnRequest& request);

// Spawn, and reap the child in the background so no zombie is left: for players and tools
// that outlive the request.
SpawnResult SpawnDetached(const SpawnRequest& request);

// Waits for a child started by Spawn; its exit code, or 128 + signal, or nothing on error.
std::optional<int> WaitForExit(pid_t pid);

}  // namespace qvl::process
