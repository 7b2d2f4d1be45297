#include "testing/media/PulseDaemon.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <vector>

#include "testing/main/WaitFor.h"

extern char** environ;

namespace qvl::testing {

namespace {

bool Answers(const std::filesystem::path& socketPath) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return connected;
}

}  // namespace

namespace {

// A socket's path has room for 107 bytes, less than a test's folder named after a long test
// takes: the sockets lie in a short folder of the process's own.
std::filesystem::path SocketPath() {
  static std::atomic<int> counter{0};
  return ProcessCacheFolder("qvl-pa") / ("native-" + std::to_string(counter++));
}

}  // namespace

PulseDaemon::PulseDaemon(bool started) : socket_(SocketPath()) {
  if (started) Start();
}

bool PulseDaemon::Start() {
  if (pid_ > 0) return true;
  const std::string home = dir_.path().string();
  std::vector<std::string> args = {"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                                   "--use-pid-file=no", "--disable-shm=yes", "--log-target=stderr",
                                   "-L", "module-null-sink",
                                   "-L", "module-native-protocol-unix socket=" + socket_.string() + " auth-anonymous=1"};
  // Its own home and runtime folder, so it neither reads nor writes the user's.
  std::vector<std::string> env = {"HOME=" + home, "XDG_RUNTIME_DIR=" + home, "XDG_CONFIG_HOME=" + home,
                                  "PATH=/usr/bin:/bin"};
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  pid_ = pid;
  // However long a loaded machine takes to start it; one that exits has failed.
  int status = 0;
  bool exited = false;
  if (WaitFor([&] { return Answers(socket_) || (exited = ::waitpid(pid, &status, WNOHANG) == pid); }) && !exited) {
    return true;
  }
  pid_ = -1;
  if (!exited) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  return false;
}

void PulseDaemon::Hold() {
  if (pid_ > 0) ::kill(pid_, SIGSTOP);
}

void PulseDaemon::Release() {
  if (pid_ > 0) ::kill(pid_, SIGCONT);
}

PulseDaemon::~PulseDaemon() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGCONT);
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
}

}  // namespace qvl::testing
