/*
 * Starts an Xvfb as a child process, learns its display number through a pipe, and ends and reaps
 * the child in the destructor. The constructor blocks until a line or end of file arrives.
 */
#include "testing/desktop/PrivateXServer.h"

#include <csignal>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace qvl::testing {

PrivateXServer::PrivateXServer(int width, int height) {
  int out[2];
  if (::pipe(out) != 0) return;
  const std::string fd = std::to_string(out[1]);
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(out[0]);
    // Xvfb writes the display number it took to the descriptor once it accepts clients.
    ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", screen.c_str(),
             nullptr);
    ::_exit(127);
  }
  ::close(out[1]);
  FILE* in = ::fdopen(out[0], "r");
  char line[64] = {};
  // End of file comes only because the parent has closed its own write end; otherwise a failed
  // exec would leave this read waiting forever.
  if (in && std::fgets(line, sizeof line, in)) {
    std::string number = line;
    while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
    // A line "99\n" becomes ":99".
    if (!number.empty()) display_ = ":" + number;
  }
  if (in) std::fclose(in);
}

PrivateXServer::~PrivateXServer() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
}

}  // namespace qvl::testing
