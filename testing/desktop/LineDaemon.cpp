/*
 * Starts a child process with a pipe, keeps the first line it writes and ends it in the
 * destructor. The constructor blocks until that line or the end of the pipe; a failed exec exits
 * with 127, which leaves the line empty.
 */
#include "testing/desktop/LineDaemon.h"

#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace qvl::testing {

LineDaemon::LineDaemon(std::vector<std::string> argv) {
  int out[2];
  if (argv.empty() || ::pipe(out) != 0) return;
  bool toDescriptor = false;
  for (auto& arg : argv) {
    if (arg == "{fd}") {
      // The child inherits the descriptor under the same number, so it can be named before the
      // fork.
      arg = std::to_string(out[1]);
      toDescriptor = true;
    }
  }
  std::vector<char*> args;
  for (auto& arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(out[0]);
    if (!toDescriptor) ::dup2(out[1], 1);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  ::close(out[1]);
  FILE* in = ::fdopen(out[0], "r");
  char line[512] = {};
  if (in && std::fgets(line, sizeof line, in)) {
    line_ = line;
    while (!line_.empty() && (line_.back() == '\n' || line_.back() == ' ')) line_.pop_back();
  }
  if (in) std::fclose(in);
}

LineDaemon::~LineDaemon() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
}

}  // namespace qvl::testing
