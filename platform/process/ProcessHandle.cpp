/*
 * Ties signals and waits to one process through a Linux pidfd. Open gets the descriptor and can
 * check whose process it is; Signal and WaitForExit then work on the descriptor alone, and
 * CloseGracefully combines them into steps of rising force. The object owns the descriptor, and -1
 * marks one that was moved from.
 */
#include "platform/process/ProcessHandle.h"

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/process/ProcessList.h"

namespace qvl::process {

std::optional<ProcessHandle> ProcessHandle::Open(pid_t pid, const std::filesystem::path& executable) {
  if (pid <= 0) return std::nullopt;
  const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (fd < 0) return std::nullopt;
  ProcessHandle handle(fd, pid);
  if (!executable.empty()) {
    // Checked after the open: from here on the fd names this process whatever happens to the id.
    auto info = ReadProcess(pid);
    std::error_code error;
    auto wanted = std::filesystem::canonical(executable, error);
    // A path that cannot be resolved, such as a deleted file, is compared as given.
    if (error) wanted = executable;
    // Returning here closes the descriptor through the handle's destructor.
    if (!info || info->uid != ::getuid() || info->executable != wanted) return std::nullopt;
  }
  return handle;
}

ProcessHandle::ProcessHandle(ProcessHandle&& other) noexcept : fd_(other.fd_), pid_(other.pid_) {
  other.fd_ = -1;
}

ProcessHandle& ProcessHandle::operator=(ProcessHandle&& other) noexcept {
  if (this != &other) {
    // Closes the descriptor held so far, which would otherwise leak.
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    pid_ = other.pid_;
    other.fd_ = -1;
  }
  return *this;
}

ProcessHandle::~ProcessHandle() {
  if (fd_ >= 0) ::close(fd_);
}

bool ProcessHandle::Signal(int signal) const {
  return ::syscall(SYS_pidfd_send_signal, fd_, signal, nullptr, 0) == 0;
}

bool ProcessHandle::WaitForExit(std::chrono::milliseconds timeout) const {
  // A pidfd becomes readable when its process ends.
  pollfd entry{fd_, POLLIN, 0};
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Worked out anew on each turn, so interrupting signals do not lengthen the wait. It is held
    // at 0 or more because poll takes a negative timeout as no limit.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    const int result = ::poll(&entry, 1, static_cast<int>(std::max<long long>(0, left.count())));
    if (result > 0) return true;
    if (result == 0) return false;
    if (errno != EINTR) return false;
  }
}

bool ProcessHandle::CloseGracefully(std::chrono::milliseconds firstWait, const std::function<void()>& between,
                                    std::chrono::milliseconds secondWait) const {
  // SIGTERM stands in for the close message a Windows program gets.
  if (!Signal(SIGTERM)) return true;  // already gone
  if (WaitForExit(firstWait)) return true;
  if (between) between();
  if (WaitForExit(secondWait)) return true;
  Signal(SIGKILL);
  // Gives the kill up to a second to take effect; the answer is false either way, because the
  // process did not end before it.
  WaitForExit(std::chrono::milliseconds(1000));
  return false;
}

}  // namespace qvl::process
