/*
 * Starts child programs, keeps a record of each, and ends them on request. Launch adds a record,
 * ReapFinished collects children that ended by themselves, and CloseAll ends the rest. A pid of -1
 * marks a finished record; records are not erased, so Pids still lists it. Nothing locks
 * children_, so calls must not overlap.
 */
#include "utl/ProcessManager.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/process/Spawn.h"
#include "utl/TextUtility.h"

namespace utl {
namespace {

int PidfdOpen(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

bool PidfdSignal(int pidfd, int sig) {
  return syscall(SYS_pidfd_send_signal, pidfd, sig, nullptr, 0) == 0;
}

// True when the process behind the pidfd has ended (the pidfd turns readable).
bool WaitEnded(int pidfd, int ms) {
  pollfd p{pidfd, POLLIN, 0};
  for (;;) {
    const int r = poll(&p, 1, ms);
    if (r > 0) return true;
    if (r == 0) return false;
    // A signal caught during the wait restarts it with the full time.
    if (errno != EINTR) return true;
  }
}

}  // namespace

ProcessManager::~ProcessManager() {
  for (auto& c : children_) {
    if (c.pidfd >= 0) close(c.pidfd);
  }
}

bool ProcessManager::Launch(const std::wstring& program, const std::wstring& argument) {
  if (program.empty() || (!argument.empty() && argument.front() == L'-')) return false;
  ReapFinished();
  qvl::process::SpawnRequest request;
  request.program = ToNarrow(program);
  request.arguments.push_back(ToNarrow(argument));
  const std::filesystem::path path(request.program);
  if (path.has_parent_path()) request.workingFolder = path.parent_path();
  const auto result = qvl::process::Spawn(request);
  if (!result) return false;
  Child child;
  child.pid = result.pid;
  child.pidfd = PidfdOpen(result.pid);  // the child is ours and unreaped: the pid is still it
  children_.push_back(child);
  return true;
}

void ProcessManager::ReapFinished() {
  for (auto& c : children_) {
    if (c.pid > 0 && waitpid(c.pid, nullptr, WNOHANG) == c.pid) {
      // Once reaped, the number may go to another process, so the record must forget it.
      c.pid = -1;
      if (c.pidfd >= 0) close(c.pidfd);
      c.pidfd = -1;
    }
  }
}

void ProcessManager::CloseAll() {
  ReapFinished();
  for (auto& c : children_) {
    if (c.pid <= 0) continue;
    if (c.pidfd >= 0) {
      PidfdSignal(c.pidfd, SIGTERM);
      // Programs are closed one after another, so three that ignore SIGTERM take about 1.5 seconds
      // at the default 500 ms.
      if (!WaitEnded(c.pidfd, closeWaitMs_)) PidfdSignal(c.pidfd, SIGKILL);
    }
    // A readable pidfd only tells that the child ended; this call removes its zombie.
    waitpid(c.pid, nullptr, 0);
    if (c.pidfd >= 0) close(c.pidfd);
    c.pidfd = -1;
    c.pid = -1;
  }
}

std::vector<pid_t> ProcessManager::Pids() const {
  std::vector<pid_t> pids;
  for (const auto& c : children_) pids.push_back(c.pid);
  return pids;
}

}  // namespace utl
