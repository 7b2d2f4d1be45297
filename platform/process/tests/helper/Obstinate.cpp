// A program to close: QVL_CLOSE_MODE=term exits on SIGTERM; "kill-arg" ignores SIGTERM and
// exits when a second copy is started with "-kill"; "none" ignores both. It writes its pid to
// QVL_CLOSE_PIDFILE and runs at most 60 s: longer than a test waits for it to end.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  const char* mode = std::getenv("QVL_CLOSE_MODE");
  const char* pidFile = std::getenv("QVL_CLOSE_PIDFILE");
  const std::string m = mode ? mode : "term";
  if (argc > 1 && std::strcmp(argv[1], "-kill") == 0) {
    if (m != "kill-arg" || !pidFile) return 0;
    std::ifstream in(pidFile);
    long pid = 0;
    if (in >> pid && pid > 0) ::kill(static_cast<pid_t>(pid), SIGUSR1);
    return 0;
  }
  if (m != "term") ::signal(SIGTERM, SIG_IGN);
  if (m == "none") ::signal(SIGUSR1, SIG_IGN);
  if (pidFile) {
    std::ofstream out(pidFile);
    out << ::getpid() << "\n";
  }
  for (int i = 0; i < 6000; ++i) ::usleep(10000);
  return 3;
}
