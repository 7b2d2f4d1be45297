#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

namespace qvl::testing {

// A child process started from an argument vector that writes one line saying where it
// listens, then serves until it is ended (SIGTERM) with this object. An argument "{fd}" is
// replaced by the descriptor the line is to go to; without one the line is read from its
// standard output. Line() is empty when the child could not be started.
class LineDaemon {
public:
  explicit LineDaemon(std::vector<std::string> argv);
  ~LineDaemon();
  LineDaemon(const LineDaemon&) = delete;
  LineDaemon& operator=(const LineDaemon&) = delete;
  const std::string& Line() const { return line_; }

private:
  pid_t pid_ = -1;
  std::string line_;
};

}  // namespace qvl::testing
