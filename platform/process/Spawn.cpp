#include "platform/process/Spawn.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <thread>

#include "platform/process/ProgramSearch.h"

extern char** environ;

namespace qvl::process {
namespace {

// Owns the posix_spawn attribute objects for one start.
class SpawnSetup {
 public:
  SpawnSetup() {
    ok_ = posix_spawn_file_actions_init(&actions_) == 0;
    if (!ok_) return;
    ok_ = posix_spawnattr_init(&attr_) == 0;
    if (!ok_) {
      posix_spawn_file_actions_destroy(&actions_);
    }
  }
  ~SpawnSetup() {
    if (!ok_) return;
    posix_spawnattr_destroy(&attr_);
    posix_spawn_file_actions_destroy(&actions_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  int Prepare(const std::filesystem::path& folder) {
    if (!ok_) return ENOMEM;
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    if (int e = posix_spawnattr_setsigmask(&attr_, &none)) return e;
    if (int e = posix_spawnattr_setsigdefault(&attr_, &defaults)) return e;
    if (int e = posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF))
      return e;
    if (int e = posix_spawn_file_actions_addclosefrom_np(&actions_, 3)) return e;
    if (!folder.empty()) {
      if (int e = posix_spawn_file_actions_addchdir_np(&actions_, folder.c_str())) return e;
    }
    return 0;
  }

  const posix_spawn_file_actions_t* actions() const { return &actions_; }
  const posix_spawnattr_t* attr() const { return &attr_; }

 private:
  bool ok_ = false;
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attr_;
};

}  // namespace

SpawnResult Spawn(const SpawnRequest& request) {
  SpawnResult result;
  if (request.program.empty()) {
    result.error = ENOENT;
    return result;
  }
  SpawnSetup setup;
  if (int e = setup.Prepare(request.workingFolder)) {
    result.error = e;
    return result;
  }
  std::vector<char*> argv;
  argv.reserve(request.arguments.size() + 2);
  argv.push_back(const_cast<char*>(request.program.c_str()));
  for (const auto& argument : request.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  // A bare name is the program of that name in an absolute PATH folder: posix_spawnp would take
  // an empty or "." entry for our current folder, wherever we were started from.
  std::string path = request.program;
  if (path.find('/') == std::string::npos) {
    auto found = FindProgramOnPath(path);
    if (!found) {
      result.error = ENOENT;
      return result;
    }
    path = found->string();
  }
  pid_t pid = -1;
  const int e = posix_spawn(&pid, path.c_str(), setup.actions(), setup.attr(), argv.data(), environ);
  if (e != 0) {
    result.error = e;
    return result;
  }
  result.pid = pid;
  return result;
}

SpawnResult SpawnDetached(const SpawnRequest& request) {
  SpawnResult result = Spawn(request);
  if (result) {
    std::thread([pid = result.pid] { WaitForExit(pid); }).detach();
  }
  return result;
}

std::optional<int> WaitForExit(pid_t pid) {
  int status = 0;
  for (;;) {
    const pid_t r = waitpid(pid, &status, 0);
    if (r == pid) break;
    if (r < 0 && errno == EINTR) continue;
    return std::nullopt;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return std::nullopt;
}

}  // namespace qvl::process
