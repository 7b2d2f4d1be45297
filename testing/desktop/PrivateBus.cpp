/*
 * Starts a D-Bus session daemon with its standard output on a pipe and takes the address from the
 * first line it prints. The destructor ends the daemon and reaps it.
 */
#include "testing/desktop/PrivateBus.h"

#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace qvl::testing {

PrivateBus::PrivateBus() {
  int out[2];
  if (::pipe(out) != 0) return;
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    ::execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--print-address=1", nullptr);
    ::_exit(127);
  }
  ::close(out[1]);
  // With the parent's write end closed, a daemon that exits without printing gives end of file
  // here.
  FILE* in = ::fdopen(out[0], "r");
  char line[512] = {};
  if (in && std::fgets(line, sizeof line, in)) {
    address_ = line;
    while (!address_.empty() && (address_.back() == '\n' || address_.back() == ' ')) address_.pop_back();
  }
  if (in) std::fclose(in);
}

PrivateBus::~PrivateBus() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
}

}  // namespace qvl::testing
