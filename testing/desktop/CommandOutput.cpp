/*
 * Runs a command line through the shell and gathers its standard output piece by piece until the
 * pipe ends.
 */
#include "testing/desktop/CommandOutput.h"

#include <cstdio>

namespace qvl::testing {

std::string CommandOutput(const std::string& commandLine) {
  std::string out;
  if (FILE* pipe = ::popen(commandLine.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    ::pclose(pipe);
  }
  return out;
}

}  // namespace qvl::testing
